// The registrations of the integration page: what each check box writes and
// removes, what the start finds, the two buttons' entries, Opera's file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FakeRegistry.h"
#include "TestFiles.h"

#include "platform/core/IniFile.h"
#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "settings/Integration.h"

using namespace pw;
using Root = Registry::Root;

namespace {

// The blank in the path is deliberate: an entry that lacks its quotes shows up in the comparisons.
const QString kProgram = QStringLiteral("/opt/Velmora Pagewright/Pagewrite");
// Written out by hand instead of calling programCommand(), so the expectations do not depend on
// the code under test.
const QString kCommand = QStringLiteral("\"/opt/Velmora Pagewright/Pagewrite\" \"%1\"");
const QString kOther = QStringLiteral("/usr/bin/other-editor");

const QString kViewSource = QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name");
const QString kEditorCommand =
    QStringLiteral("Software\\Microsoft\\Internet Explorer\\Default HTML Editor\\shell\\edit\\command");
const QString kEditor = QStringLiteral("Software\\Microsoft\\Internet Explorer\\Default HTML Editor");
const QString kHtmlEdit = QStringLiteral("htmlfile\\shell\\edit\\command");
const QString kExtensions = QStringLiteral("Software\\Microsoft\\Internet Explorer\\Extensions");
// This key belongs to the program alone. Its presence is enough to count as registered, while the
// other entries are compared with the program's path.
const QString kButton = kExtensions + QStringLiteral("\\{10954C80-4F0F-11d3-B17C-00C0DFE39736}");

// The marks stand in this order: the source viewer, the edit commands, the toolbar button, Opera's
// viewer. The tests that give four values in braces rely on it.
IntegrationMarks all(bool on)
{
    return {on, on, on, on};
}

// Pairs a registry held in memory, which logs each change as text, with an Opera file in a
// temporary folder. The file and its folder are absent until a test writes them.
class Integration : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString operaFile() const { return dir.filePath(QStringLiteral(".opera/opera6.ini")); }
    IniFile opera() const { return IniFile(operaFile()); }
    // Opens Opera's file anew on each call, so bytes that a test wrote just before are what the
    // code sees.
    void apply(const IntegrationMarks& wanted, const QString& program = kProgram)
    {
        IniFile o = opera();
        applyIntegration(registry, o, wanted, program);
    }
    // This program's registrations, as a check of every box writes them.
    void seedOwn()
    {
        // The empty file brings the .opera folder with it. Without the folder, checking Opera's
        // box ends in a PwError.
        writeBytes(operaFile(), "");
        apply(all(true));
        // The log starts empty after seeding, so a test sees only the changes it causes itself.
        registry.changes.clear();
    }

    QTemporaryDir dir;
    FakeRegistry registry;
};

} // namespace

TEST_F(Integration, CheckingEveryBoxWritesEachEntryExactlyInOrder)
{
    // The second section is there to show that the new key goes to the end of [User Prefs] and not
    // to the end of the file.
    writeBytes(operaFile(), "[User Prefs]\r\nLanguage=ru\r\n[Other]\r\nk=v\r\n");
    apply(all(true));
    const QString lm = QStringLiteral("HKEY_LOCAL_MACHINE\\");
    const QString cu = QStringLiteral("HKEY_CURRENT_USER\\");
    const QString cr = QStringLiteral("HKEY_CLASSES_ROOT\\");
    // In the log "@" is a key's default value. The three commands differ on purpose: the source
    // viewer is the bare path, Internet Explorer's editor the quoted path, and htmlfile's command
    // the quoted path with "%1". The editor key has no create line of its own, because creating
    // its command key below it already made it.
    EXPECT_EQ(registry.changes,
              QStringList({
                  "create " + lm + kViewSource,
                  "write " + lm + kViewSource + " @=" + kProgram,
                  "create " + cu + kEditorCommand,
                  "write " + cu + kEditorCommand + " @=\"" + kProgram + "\"",
                  "write " + cu + kEditor + " Description=Velmora Pagewright 2006",
                  "create " + cr + kHtmlEdit,
                  "write " + cr + kHtmlEdit + " @=" + kCommand,
                  "create " + lm + kButton,
                  "write " + lm + kButton + " ButtonText=Velmora Pagewright 2006",
                  "write " + lm + kButton + " MenuText=Velmora Pagewright 2006",
                  "write " + lm + kButton + " MenuStatusBar=Запустить Velmora Pagewright 2006",
                  "write " + lm + kButton + " ClSid={1FBA04EE-3024-11d2-8F1F-0000F87ABD16}",
                  "write " + lm + kButton + " Default Visible=Yes",
                  "write " + lm + kButton + " Exec=" + kProgram,
                  "write " + lm + kButton + " HotIcon=,4",
                  "write " + lm + kButton + " Icon=,4",
              }));
    // Opera's key goes to the end of its section; the rest of the file stays.
    EXPECT_EQ(readBytes(operaFile()), QByteArray("[User Prefs]\r\nLanguage=ru\r\nSource Viewer=") + kProgram.toUtf8()
                                          + "\r\n[Other]\r\nk=v\r\n");
    // Checked again: the same values once more, nothing new.
    registry.changes.clear();
    apply(all(true));
    for (const QString& c : registry.changes)
        EXPECT_TRUE(c.startsWith("write ")) << c.toStdString();
}

TEST_F(Integration, APathWithBlanksIsQuotedInEveryCommand)
{
    // Checks the second box alone, which gives one command under the classes root; each of the two
    // buttons adds eight.
    apply({false, true, false, false});
    addExplorerVerbs(registry, kProgram);
    makeDefaultHtmlEditor(registry, kProgram);
    int commands = 0;
    for (const QString& c : registry.changes) {
        // Leaves out the create lines and Internet Explorer's editor command, which takes no "%1"
        // and is checked separately below.
        if (!c.startsWith("write HKEY_CLASSES_ROOT\\"))
            continue;
        ++commands;
        EXPECT_TRUE(c.endsWith(" @=" + kCommand)) << c.toStdString();
    }
    // Writes are counted, not keys: htmlfile's edit command is written by the box and again by the
    // second button, and counts both times.
    EXPECT_EQ(commands, 1 + 8 + 8);
    EXPECT_EQ(registry.value(Root::CurrentUser, kEditorCommand, ""), "\"" + kProgram + "\"");
    EXPECT_EQ(programCommand(QStringLiteral("/a/Pagewrite")), QStringLiteral("\"/a/Pagewrite\" \"%1\""));
}

TEST_F(Integration, TheButtonsWriteOneKeyPerTypeDirectlyUnderTheClassesRoot)
{
    addExplorerVerbs(registry, kProgram);
    QStringList expected;
    // The class name is the extension followed by "file", so htm gives htmfile and pl gives
    // plfile. The order is part of the expectation.
    for (const char* ext : {"htm", "html", "phtml", "shtml", "pl", "php", "xml", "css"}) {
        const QString key = QStringLiteral("HKEY_CLASSES_ROOT\\%1file\\shell\\Править с Velmora Pagewright 2006\\command")
                                .arg(QLatin1String(ext));
        // The command is joined on after arg() has filled the key, because it holds a "%1" of its
        // own that must stay as it is.
        expected << "create " + key << "write " + key + " @=" + kCommand;
    }
    EXPECT_EQ(registry.changes, expected);

    registry.changes.clear();
    expected.clear();
    makeDefaultHtmlEditor(registry, kProgram);
    // The same eight classes as for the first button, but in another order and with htmlfile in
    // front.
    for (const char* type : {"htmlfile", "htmfile", "shtmlfile", "phtmlfile", "xmlfile", "plfile", "phpfile", "cssfile"}) {
        const QString key = QStringLiteral("HKEY_CLASSES_ROOT\\%1\\shell\\edit\\command").arg(QLatin1String(type));
        // htmfile's shell key is there from the first button: only the new keys are created.
        expected << "create " + key << "write " + key + " @=" + kCommand;
    }
    EXPECT_EQ(registry.changes, expected);
    // The first button's own verb must survive the second button, which only touches "edit".
    EXPECT_TRUE(registry.hasKey(Root::ClassesRoot, "htmfile\\shell\\Править с Velmora Pagewright 2006\\command"));
    // The buttons write nothing to the other roots.
    for (const QString& c : registry.changes)
        EXPECT_TRUE(c.contains("HKEY_CLASSES_ROOT\\")) << c.toStdString();
}

TEST_F(Integration, UncheckingRemovesThisProgramsEntriesAndNothingElse)
{
    seedOwn();
    // Foreign entries are placed right beside this program's: another button under Extensions and
    // another verb under htmlfile. Removing a parent key would take them along and fail the checks
    // below.
    registry.set(Root::LocalMachine, kExtensions + "\\{other}", "Exec", kOther);
    registry.set(Root::ClassesRoot, "htmlfile\\shell\\open\\command", "", kOther);
    // Puts the viewer's line in the middle of the section, so its removal has to leave the lines
    // on both sides intact.
    writeBytes(operaFile(), "[User Prefs]\r\nSource Viewer=" + kProgram.toUtf8() + "\r\nLanguage=ru\r\n");
    apply(all(false));
    const QString lm = QStringLiteral("HKEY_LOCAL_MACHINE\\");
    // Two kinds of removal: the source viewer, htmlfile's command and the button lose their whole
    // key, while Internet Explorer's editor loses only the two values and keeps its keys.
    EXPECT_EQ(registry.changes, QStringList({
                                    "delete " + lm + kViewSource,
                                    "delete HKEY_CURRENT_USER\\" + kEditorCommand + " @",
                                    "delete HKEY_CURRENT_USER\\" + kEditor + " Description",
                                    "delete HKEY_CLASSES_ROOT\\" + kHtmlEdit,
                                    "delete " + lm + kButton,
                                }));
    // The keys above what went stay, and so do the other programs' entries.
    EXPECT_TRUE(registry.hasKey(Root::LocalMachine, "SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor"));
    EXPECT_TRUE(registry.hasKey(Root::CurrentUser, kEditorCommand));
    EXPECT_TRUE(registry.hasKey(Root::ClassesRoot, "htmlfile\\shell\\edit"));
    EXPECT_EQ(registry.value(Root::ClassesRoot, "htmlfile\\shell\\open\\command", ""), kOther);
    EXPECT_EQ(registry.value(Root::LocalMachine, kExtensions + "\\{other}", "Exec"), kOther);
    EXPECT_EQ(readBytes(operaFile()), QByteArray("[User Prefs]\r\nLanguage=ru\r\n"));

    // Unchecked again: nothing left to remove.
    registry.changes.clear();
    apply(all(false));
    EXPECT_TRUE(registry.changes.isEmpty()) << registry.changes.join('\n').toStdString();
}

TEST_F(Integration, AnotherProgramsRegistrationsStayWhenTheBoxesAreOff)
{
    // Every place the boxes write to is taken by another program, except the toolbar button.
    registry.set(Root::LocalMachine, kViewSource, "", kOther);
    registry.set(Root::CurrentUser, kEditorCommand, "", "\"" + kOther + "\"");
    registry.set(Root::CurrentUser, kEditor, "Description", "Other editor");
    registry.set(Root::ClassesRoot, kHtmlEdit, "", "\"" + kOther + "\" \"%1\"");
    // This local name hides the fixture's opera() within the test; apply() still calls the method.
    const QByteArray opera = "[User Prefs]\r\nSource Viewer=" + kOther.toUtf8() + "\r\n";
    writeBytes(operaFile(), opera);
    apply({false, false, true, false});
    // Only the toolbar button, which is this program's own key, is written.
    for (const QString& c : registry.changes)
        EXPECT_TRUE(c.contains(kButton)) << c.toStdString();
    EXPECT_EQ(registry.value(Root::LocalMachine, kViewSource, ""), kOther);
    EXPECT_EQ(registry.value(Root::CurrentUser, kEditorCommand, ""), "\"" + kOther + "\"");
    EXPECT_EQ(registry.value(Root::CurrentUser, kEditor, "Description"), QStringLiteral("Other editor"));
    EXPECT_EQ(registry.value(Root::ClassesRoot, kHtmlEdit, ""), "\"" + kOther + "\" \"%1\"");
    EXPECT_EQ(readBytes(operaFile()), opera);

    // The Edit command of htmlfile is this program's while Internet
    // Explorer's editor is another's: only the command goes.
    registry.set(Root::ClassesRoot, kHtmlEdit, "", kCommand);
    // The button's key from the call above is still there, which is why its removal appears in the
    // log below.
    registry.changes.clear();
    apply(all(false));
    // Each entry is judged by its own value. The command under htmlfile names this program and
    // goes, although the same box also stands for an editor entry that belongs to another.
    EXPECT_EQ(registry.changes, QStringList({"delete HKEY_CLASSES_ROOT\\" + kHtmlEdit,
                                             "delete HKEY_LOCAL_MACHINE\\" + kButton}));
}

TEST_F(Integration, TheStartFindsOnlyThisProgramsRegistrationsAndChangesNothing)
{
    // An empty registry and a missing Opera file give four marks that are off, without an error.
    EXPECT_EQ(readIntegration(registry, opera(), kProgram), all(false));

    seedOwn();
    EXPECT_EQ(readIntegration(registry, opera(), kProgram), all(true));
    // Another program file: none of the entries names it, but the button's key is there.
    EXPECT_EQ(readIntegration(registry, opera(), kOther), IntegrationMarks({false, false, true, false}));

    // Opera's value must be the program path byte for byte, with its case.
    writeBytes(operaFile(), "[user prefs]\r\nsource viewer=" + kProgram.toUtf8() + "\r\n");
    // The section and the key were written in lower case and are still found; only the value is
    // compared with its case.
    EXPECT_TRUE(readIntegration(registry, opera(), kProgram).operaViewer);
    writeBytes(operaFile(), "[User Prefs]\r\nSource Viewer=" + kProgram.toLower().toUtf8() + "\r\n");
    // The path differs from the program's only in its capital letters, and that is enough for it
    // not to count.
    EXPECT_FALSE(readIntegration(registry, opera(), kProgram).operaViewer);

    // For an ordinary user the machine's keys count as absent.
    registry.closed.insert(Root::LocalMachine);
    // The source viewer and the button lie under the closed root and drop out. Opera's mark is off
    // for another reason: its file still holds the lower-case path written above.
    EXPECT_EQ(readIntegration(registry, opera(), kProgram), IntegrationMarks({false, true, false, false}));
    EXPECT_TRUE(registry.changes.isEmpty()) << registry.changes.join('\n').toStdString();
    // Looking must leave no new file or folder behind, hidden ones included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({".opera"}));
}

TEST_F(Integration, AnOrdinaryUsersMachineEntriesFailSilently)
{
    registry.closed.insert(Root::LocalMachine);
    writeBytes(operaFile(), "");
    // The refused entries must not throw, nor keep the later steps from running: htmlfile's
    // command and Opera's line are still written, as the checks below show.
    apply(all(true));
    for (const QString& c : registry.changes)
        EXPECT_FALSE(c.contains("HKEY_LOCAL_MACHINE")) << c.toStdString();
    EXPECT_EQ(registry.value(Root::ClassesRoot, kHtmlEdit, ""), kCommand);
    EXPECT_EQ(opera().readString("User Prefs", "Source Viewer", ""), kProgram);
    // Unchecking meets the same closed root and must also pass without an exception, which would
    // fail the test.
    apply(all(false));
}

TEST_F(Integration, AnOperaFileThatCannotBeWrittenStopsAfterTheRegistrySteps)
{
    // No Opera profile folder.
    try {
        // No file was written first, so the .opera folder is missing and the write to Opera's file
        // fails.
        apply(all(true));
        ADD_FAILURE() << "no error";
    } catch (const PwError& e) {
        // The message names the absolute path of the file, so the user can see which one is meant.
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to %1").arg(QFileInfo(operaFile()).absoluteFilePath()));
    }
    // Opera's file comes after the registry, and a failure there takes nothing back: what was
    // registered stays registered.
    EXPECT_EQ(registry.value(Root::LocalMachine, kViewSource, ""), kProgram);
    EXPECT_EQ(registry.value(Root::ClassesRoot, kHtmlEdit, ""), kCommand);
    // Icon is the last value written for the button, so finding it shows that the registry steps
    // ran to their end.
    EXPECT_EQ(registry.value(Root::LocalMachine, kButton, "Icon"), QStringLiteral(",4"));
    // The failed write must not have created the profile folder as a side effect.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(operaFile()).absolutePath()));
    // Unchecked, a missing file is no error.
    apply(all(false));
}

TEST_F(Integration, TheProgramAndOperasFileOnThisPlatform)
{
    // The install folder replaces only the folder of the path; the file name is still that of the
    // running program, here the test itself.
    setProgramInstallDir(dir.filePath(QStringLiteral("Program Files")));
    EXPECT_EQ(integrationProgramPath(),
              dir.filePath(QStringLiteral("Program Files/")) + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // An empty string clears the setting, which is shared by the whole process. The path then
    // falls back to the running program's own.
    setProgramInstallDir(QString());
    EXPECT_EQ(integrationProgramPath(), QCoreApplication::applicationFilePath());

    // Opera's file is found through HOME, so the variable points to the temporary folder for one
    // check and is put back for the tests that follow.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(operaSettingsFile(), operaFile());
    qputenv("HOME", home);
}
