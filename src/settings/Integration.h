#pragma once
// The program's registrations with the browsers and the file manager: the
// registry entries and Opera's settings key that the integration page of the
// options window shows and applies, and the entries of its two buttons.
#include <QString>
#include <QStringList>

namespace pw {

class IniFile;
class Registry;

// The registrations of the page's four check boxes.
struct IntegrationMarks {
    bool viewSource = false;    // CheckBox2: Internet Explorer's view-source editor
    bool editPages = false;     // CheckBox3: Internet Explorer's HTML editor, the Edit verb of htmlfile
    bool toolbarButton = false; // CheckBox4: the button on Internet Explorer's toolbar
    bool operaViewer = false;   // CheckBox7: Opera's source viewer

    friend bool operator==(const IntegrationMarks& a, const IntegrationMarks& b)
    {
        return a.viewSource == b.viewSource && a.editPages == b.editPages && a.toolbarButton == b.toolbarButton
            && a.operaViewer == b.operaViewer;
    }
};

// The program file as the registrations name it: the program directory
// followed by the program's own file name.
QString integrationProgramPath();
// The path in double quotes.
QString quotedPath(const QString& programPath);
// What a verb runs: the quoted path, a blank, and "%1" in double quotes.
QString programCommand(const QString& programPath);

// Opera's settings file on this platform: ~/.opera/opera6.ini.
QString operaSettingsFile();

// The state found at start: CheckBox2 and CheckBox3 when their first entry
// names this program, CheckBox4 when the button's key exists, CheckBox7 when
// Opera's source viewer is exactly the program path. Creates and changes
// nothing.
IntegrationMarks readIntegration(Registry& registry, const IniFile& opera, const QString& programPath);

// Writes each wanted registration and removes each unwanted one, in the
// order of the boxes. Removal touches only entries that name this program
// (the toolbar button's key is this program's own and goes whole). A key
// that cannot be opened or created is skipped without a word. A refused
// write of Opera's file throws PwError("Unable to write to <file>") after
// the registry steps have taken effect; so does a registry store another
// process keeps locked, at the first step that would change it.
void applyIntegration(Registry& registry, IniFile& opera, const IntegrationMarks& wanted,
                      const QString& programPath);

// The extensions whose "<ext>file" type gets the verb of addExplorerVerbs,
// and the types whose Edit verb makeDefaultHtmlEditor sets, in order.
const QStringList& explorerVerbExtensions();
const QStringList& editVerbTypes();
// "Править с Velmora Pagewright 2006"
QString explorerVerb();

// Button3's registry entries: the program command as the verb of the
// eight "<ext>file" types.
void addExplorerVerbs(Registry& registry, const QString& programPath);
// Button4's: the program command as the Edit verb of the eight types.
void makeDefaultHtmlEditor(Registry& registry, const QString& programPath);

} // namespace pw
