/*
 * Registers the program as page editor and source viewer in the registry and in Opera's settings
 * file, and reads back which of these registrations are in place. readIntegration and
 * applyIntegration work on the same four marks and must agree on the exact text of each entry,
 * since an entry counts as the program's own only when it matches. The toolbar button is the
 * exception and goes by its key alone. The last two functions add file type commands on their own
 * and have no counterpart here that removes them all.
 */
#include "settings/Integration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/core/IniFile.h"
#include "platform/core/ProgramDir.h"
#include "platform/services/Registry.h"
#include "shell/StatusTexts.h"

namespace pw {

namespace {

using Root = Registry::Root;

const QString kDefault;   // the default value of a key

const QString kViewSourceKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name");
const QString kEditorCommandKey =
    QStringLiteral("Software\\Microsoft\\Internet Explorer\\Default HTML Editor\\shell\\edit\\command\\");
const QString kEditorKey = QStringLiteral("Software\\Microsoft\\Internet Explorer\\Default HTML Editor\\");
const QString kHtmlEditKey = QStringLiteral("htmlfile\\shell\\edit\\command");
const QString kButtonKey = QStringLiteral("Software\\Microsoft\\Internet Explorer\\Extensions")
    + QStringLiteral("\\{10954C80-4F0F-11d3-B17C-00C0DFE39736}\\");
const QString kDescription = QStringLiteral("Description");

const QString kOperaSection = QStringLiteral("User Prefs");
const QString kOperaKey = QStringLiteral("Source Viewer");

// The data is a function, not a string, so that Exec can take the path given at the time of
// writing; the other entries ignore the argument.
struct ButtonValue {
    const char* name;
    QString (*data)(const QString& programPath);
};

const ButtonValue kButtonValues[] = {
    {"ButtonText", [](const QString&) { return kAppTitle; }},
    {"MenuText", [](const QString&) { return kAppTitle; }},
    {"MenuStatusBar", [](const QString&) { return QStringLiteral("Запустить Velmora Pagewright 2006"); }},
    {"ClSid", [](const QString&) { return QStringLiteral("{1FBA04EE-3024-11d2-8F1F-0000F87ABD16}"); }},
    {"Default Visible", [](const QString&) { return QStringLiteral("Yes"); }},
    {"Exec", [](const QString& path) { return path; }},
    {"HotIcon", [](const QString&) { return QStringLiteral(",4"); }},
    {"Icon", [](const QString&) { return QStringLiteral(",4"); }},
};

// Opens the key from its root, creating it where missing, and writes the
// value; a key that cannot be had is skipped.
void put(Registry& r, Root root, const QString& key, const QString& name, const QString& data)
{
    if (r.openKey(root, key, true))
        r.writeString(root, key, name, data);
}

bool holds(Registry& r, Root root, const QString& key, const QString& data)
{
    // The comparison is exact, including case and quotes. An entry pointing to another copy of the
    // program counts as foreign.
    return r.readString(root, key, kDefault) == data;
}

void putCommands(Registry& r, const QStringList& keys, const QString& programPath)
{
    // Every key gets the same command. A key that cannot be opened is skipped by put and does not
    // stop the ones after it.
    const QString command = programCommand(programPath);
    for (const QString& key : keys)
        put(r, Root::ClassesRoot, key, kDefault, command);
}

} // namespace

QString integrationProgramPath()
{
    // The folder comes from programInstallDir and only the file name from the running executable.
    return QDir(programInstallDir()).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

QString quotedPath(const QString& programPath)
{
    return QLatin1Char('"') + programPath + QLatin1Char('"');
}

QString programCommand(const QString& programPath)
{
    // For C:\PW\pw.exe the result is "C:\PW\pw.exe" "%1". The shell puts the file in place of %1,
    // and the quotes keep paths with spaces together as one argument.
    return quotedPath(programPath) + QStringLiteral(" \"%1\"");
}

QString operaSettingsFile()
{
    return QDir::homePath() + QStringLiteral("/.opera/opera6.ini");
}

IntegrationMarks readIntegration(Registry& registry, const IniFile& opera, const QString& programPath)
{
    IntegrationMarks m;
    // The entries hold the path in different forms: bare for the source viewer and Opera, quoted
    // for the page editor. Changing a form in applyIntegration means changing it here too, or the
    // mark reads as off.
    m.viewSource = holds(registry, Root::LocalMachine, kViewSourceKey, programPath);
    m.editPages = holds(registry, Root::CurrentUser, kEditorCommandKey, quotedPath(programPath));
    // Passing false keeps this check from creating the key it looks for.
    m.toolbarButton = registry.openKey(Root::LocalMachine, kButtonKey, false);
    // A missing Opera entry reads as an empty string, which would equal an empty program path; the
    // second test keeps that from setting the mark.
    m.operaViewer = opera.readString(kOperaSection, kOperaKey, QString()) == programPath && !programPath.isEmpty();
    return m;
}

void applyIntegration(Registry& registry, IniFile& opera, const IntegrationMarks& wanted,
                      const QString& programPath)
{
    // Clearing a mark removes the entry only while it still names this program, so a viewer that
    // another program has registered since then stays.
    if (wanted.viewSource)
        put(registry, Root::LocalMachine, kViewSourceKey, kDefault, programPath);
    else if (holds(registry, Root::LocalMachine, kViewSourceKey, programPath))
        registry.deleteKey(Root::LocalMachine, kViewSourceKey);

    const QString command = programCommand(programPath);
    if (wanted.editPages) {
        put(registry, Root::CurrentUser, kEditorCommandKey, kDefault, quotedPath(programPath));
        put(registry, Root::CurrentUser, kEditorKey, kDescription, kAppTitle);
        put(registry, Root::ClassesRoot, kHtmlEditKey, kDefault, command);
    } else {
        // The command decides for both values: the description carries no path and could not show
        // by itself whose it is.
        if (holds(registry, Root::CurrentUser, kEditorCommandKey, quotedPath(programPath))) {
            registry.deleteValue(Root::CurrentUser, kEditorCommandKey, kDefault);
            registry.deleteValue(Root::CurrentUser, kEditorKey, kDescription);
        }
        // This key is tested separately, because another program may have taken over one of the
        // two commands and not the other. readIntegration does not look at it.
        if (holds(registry, Root::ClassesRoot, kHtmlEditKey, command))
            registry.deleteKey(Root::ClassesRoot, kHtmlEditKey);
    }

    if (wanted.toolbarButton) {
        // The key is opened once for all eight values; if that fails, none of them is written.
        if (registry.openKey(Root::LocalMachine, kButtonKey, true))
            for (const ButtonValue& v : kButtonValues)
                registry.writeString(Root::LocalMachine, kButtonKey, QLatin1String(v.name), v.data(programPath));
    } else {
        registry.deleteKey(Root::LocalMachine, kButtonKey);
    }

    if (wanted.operaViewer)
        opera.writeString(kOperaSection, kOperaKey, programPath);
    else if (opera.readString(kOperaSection, kOperaKey, QString()) == programPath)
        opera.deleteKey(kOperaSection, kOperaKey);
}

const QStringList& explorerVerbExtensions()
{
    static const QStringList list = {"htm", "html", "phtml", "shtml", "pl", "php", "xml", "css"};
    return list;
}

const QStringList& editVerbTypes()
{
    static const QStringList list = {"htmlfile", "htmfile", "shtmlfile", "phtmlfile",
                                     "xmlfile", "plfile", "phpfile", "cssfile"};
    return list;
}

QString explorerVerb()
{
    // This text is part of the registry key names, not just a caption. After a change, keys
    // written under the old text would stay beside the new ones.
    return QStringLiteral("Править с Velmora Pagewright 2006");
}

void addExplorerVerbs(Registry& registry, const QString& programPath)
{
    QStringList keys;
    // Each extension becomes a type name by adding "file": "htm" gives htmfile\shell\, then the
    // verb and \command.
    for (const QString& ext : explorerVerbExtensions())
        keys << ext + QStringLiteral("file\\shell\\") + explorerVerb() + QStringLiteral("\\command");
    putCommands(registry, keys, programPath);
}

void makeDefaultHtmlEditor(Registry& registry, const QString& programPath)
{
    // Existing edit commands of these types are overwritten without a check. The first key,
    // htmlfile\shell\edit\command, is the one applyIntegration also handles, with the same command
    // text, so clearing editPages there removes it and leaves the other seven.
    QStringList keys;
    for (const QString& type : editVerbTypes())
        keys << type + QStringLiteral("\\shell\\edit\\command");
    putCommands(registry, keys, programPath);
}

} // namespace pw
