// The program as a choice of the desktop's file managers: an installed copy
// leaves the system's entry in charge; a copy without one gets the install
// step's entry filled for it, written for the user under a name that hides
// no system entry, valid, and offering the page types; the user's default
// applications untouched.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "EnvGuard.h"
#include "TestFiles.h"

#include "platform/services/Services.h"
#include "settings/DesktopEntry.h"

#include <functional>
#include <utility>

using namespace pw;

namespace {

// Records the programs started; starts none.
class RecordingLauncher : public Launcher {
public:
    // One string for each start, "name arg arg", in the order of the calls, so a whole run can be
    // compared with a list. It is cleared by hand between two installs of one test.
    QStringList started;
    void startDetached(const QString& program, const QStringList& args) override
    {
        // The folder of the program is dropped, so an expectation reads the same wherever the
        // machine keeps its tools.
        started << QFileInfo(program).fileName() + QLatin1Char(' ') + args.join(QLatin1Char(' '));
    }
    bool runAndWait(const QString&, const QStringList&, int, const std::function<void()>&) override
    {
        // The failure is not fatal: the caller goes on with the false below, and the test is
        // marked failed all the same.
        ADD_FAILURE() << "nothing is waited for";
        return false;
    }
};

struct ToolRun {
    // -1 stays when the tool did not start, ran out of time or crashed, so a comparison with 0
    // fails in each of these cases.
    int exitCode = -1;
    QByteArray output;
};

ToolRun runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    // Both streams go into one output, so a message is found whichever of them the tool uses.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ToolRun r;
    // False both when the program could not be started and after 30 seconds; the result then keeps
    // -1 and an empty output.
    if (!p.waitForFinished(30000))
        return r;
    // The exit code of a crashed process means nothing, so it is not passed on.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = p.readAll();
    return r;
}

// The value of a key of the entry's group.
QString keyOf(const QByteArray& entry, const char* key)
{
    // The first line that starts with "key=" wins. The equals sign is part of the match, so
    // "Comment" does not find "Comment[ru]=". A missing key ends in a null string, which compares
    // equal to an empty value.
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith(QByteArray(key) + '='))
            return QString::fromUtf8(line.mid(qstrlen(key) + 1));
    return QString();
}

// Points the user's data folder into a temporary one, so the install step writes there and not
// into the real home. The member order matters: dataHome is built from dir, and being declared
// later it is destroyed before the folder is removed.
class DesktopEntry : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The "share/" here has to agree with the folder that dataHome names.
    QString data(const QString& name) const { return dir.filePath(QStringLiteral("share/") + name); }

    QTemporaryDir dir;
    EnvGuard dataHome{"XDG_DATA_HOME", QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("share")))};
    RecordingLauncher launcher;
};

} // namespace

// Three rules stack up. A percent sign is doubled, with or without quotes. A path with a reserved
// character is put in quotes, where quote, backtick, dollar and backslash get a backslash. Then
// the escaping of string values doubles each backslash: a dollar ends up behind two, and a single
// backslash becomes four.
TEST(DesktopExec, AProgramPathIsQuotedAndEscapedAsTheFormatAsks)
{
    // The right side is C++ source, which doubles backslashes once more: the eight in the
    // backslash row are four in the entry. An apostrophe asks for quotes but no escape, and a line
    // break becomes a backslash and an n.
    const std::pair<QString, QString> cases[] = {
        {"/opt/pw/Pagewrite", "/opt/pw/Pagewrite"},
        {"/opt/Velmora Pagewright/Pagewrite", "\"/opt/Velmora Pagewright/Pagewrite\""},
        {"/opt/100%/Pagewrite", "/opt/100%%/Pagewrite"},
        {"/opt/100% sure/Pagewrite", "\"/opt/100%% sure/Pagewrite\""},
        {"/opt/it's/Pagewrite", "\"/opt/it's/Pagewrite\""},
        {"/opt/$HOME/Pagewrite", "\"/opt/\\\\$HOME/Pagewrite\""},
        {"/opt/`x`/Pagewrite", "\"/opt/\\\\`x\\\\`/Pagewrite\""},
        {"/opt/say \"hi\"/Pagewrite", "\"/opt/say \\\\\"hi\\\\\"/Pagewrite\""},
        {"/opt/back\\slash/Pagewrite", "\"/opt/back\\\\\\\\slash/Pagewrite\""},
        {"/opt/two\nlines/Pagewrite", "\"/opt/two\\nlines/Pagewrite\""},
        {"/opt/Страницы/Pagewrite", "/opt/Страницы/Pagewrite"},
    };
    for (const auto& [program, exec] : cases)
        EXPECT_EQ(pw::desktopExecProgram(program), exec) << program.toStdString();
}

TEST(DesktopExec, TheTemplateIsTheInstallStepsWithItsFieldsFilled)
{
    // The checks below would say nothing about an empty template, hence the fatal check after this
    // line.
    const QByteArray templ = pw::desktopEntryTemplate();
    ASSERT_FALSE(templ.isEmpty());
    // The template in the program and the file the install step fills must stay the same byte for
    // byte. PW_SOURCE_DIR has to name the source tree when the tests run.
    EXPECT_EQ(templ, readBytes(qEnvironmentVariable("PW_SOURCE_DIR") + QStringLiteral("/packaging/pagewright.desktop.in")));
    const QByteArray entry = pw::fillDesktopEntry(templ, "/opt/Velmora Pagewright/Pagewrite", "pagewright");
    // The quotes close before %F: they belong to the program's path alone, and the field code
    // stands outside them.
    EXPECT_EQ(keyOf(entry, "Exec"), QStringLiteral("\"/opt/Velmora Pagewright/Pagewrite\" %F"));
    EXPECT_EQ(keyOf(entry, "Icon"), QStringLiteral("pagewright"));
    // A placeholder left over would mean a field in the template that the filling does not know.
    EXPECT_FALSE(entry.contains("@PW_"));
    EXPECT_TRUE(pw::programIconSvg().contains("<svg"));
    EXPECT_TRUE(pw::pageMimeTypes().contains("*.shtml"));
}

TEST_F(DesktopEntry, ACopyWithoutAnInstallationBringsItsEntryIconAndPageTypes)
{
    // No such file is created, and no share folder lies beside it, so the program has to bring its
    // own icon and page types. The space and the dollar send the path through the quoting.
    const QString program = dir.filePath(QStringLiteral("build $dir/bin/Pagewrite"));
    ASSERT_TRUE(pw::installDesktopEntry(launcher, program));
    const QString file = data(QStringLiteral("applications/pagewright-user.desktop"));
    EXPECT_EQ(pw::userDesktopEntryFile(), file);
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("applications/pagewright.desktop"))));
    const QByteArray entry = readBytes(file);
    // The dollar is the character to escape here: "build $dir" stands in the entry with two
    // backslashes before the dollar, inside the quotes.
    EXPECT_EQ(keyOf(entry, "Exec"), "\"" + QString(program).replace("$", "\\\\$") + "\" %F");
    EXPECT_EQ(keyOf(entry, "Name"), QStringLiteral("Velmora Pagewright 2006"));
    EXPECT_EQ(keyOf(entry, "Comment"), QStringLiteral("Edit the source of HTML pages with highlighting, checking and preview"));
    EXPECT_EQ(keyOf(entry, "Comment[ru]"), QStringLiteral("Правка исходного текста HTML-страниц с подсветкой, проверкой и просмотром"));
    // Compared as one string, so the order of the types and the closing semicolon count too.
    EXPECT_EQ(keyOf(entry, "MimeType"),
              QStringLiteral("text/html;application/xhtml+xml;text/x-server-parsed-html;application/x-php;"
                             "application/x-perl;application/xml;text/css;"));
    EXPECT_EQ(readBytes(data(QStringLiteral("icons/hicolor/scalable/apps/pagewright.svg"))), pw::programIconSvg());
    EXPECT_EQ(readBytes(data(QStringLiteral("mime/packages/pagewright.xml"))), pw::pageMimeTypes());

    // Which refreshes are expected depends on the tools this machine has. The page types come
    // before the entries, and the comparison holds that order.
    QStringList expected;
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        expected << "update-mime-database " + data(QStringLiteral("mime"));
    if (!QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty())
        expected << "update-desktop-database " + data(QStringLiteral("applications"));
    EXPECT_EQ(launcher.started, expected);

    // A second time: the page types are there already, the database is refreshed again.
    launcher.started.clear();
    ASSERT_TRUE(pw::installDesktopEntry(launcher, program));
    // Removes nothing on a machine without the tool, where the list never held the line.
    expected.removeIf([](const QString& s) { return s.startsWith("update-mime-database"); });
    EXPECT_EQ(launcher.started, expected);

    // Nothing chooses the program as anybody's default.
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("applications/mimeapps.list"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("config/mimeapps.list"))));
}

// The prefix is the folder above lib, and its share folder already holds an icon and page types,
// so neither is copied for the user. It holds no entry of its own, so the user's entry is still
// written, starting the program directly.
TEST_F(DesktopEntry, AnInstalledCopyUsesItsInstallationsIconAndPageTypes)
{
    const QString prefix = dir.filePath(QStringLiteral("usr"));
    writeBytes(prefix + "/share/icons/hicolor/scalable/apps/pagewright.svg", "<svg/>");
    writeBytes(prefix + "/share/mime/packages/pagewright.xml", "<mime-info/>");
    const QString program = prefix + "/lib/pagewright/Pagewrite";
    ASSERT_TRUE(pw::installDesktopEntry(launcher, program));
    EXPECT_EQ(keyOf(readBytes(pw::userDesktopEntryFile()), "Exec"), program + " %F");
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("icons"))));
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("mime"))));
    // No page types were written, so their database needs no refresh. The loop also passes with
    // nothing started, as on a machine without the tool.
    for (const QString& s : launcher.started)
        EXPECT_TRUE(s.startsWith("update-desktop-database ")) << s.toStdString();
}

TEST_F(DesktopEntry, TheUsersEntryIsValidAndOffersThePageTypes)
{
    // Without the tools nothing can be judged, so the test is skipped before it writes anything,
    // and does not fail.
    for (const char* tool : {"desktop-file-validate", "update-desktop-database"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " (package desktop-file-utils) is not installed";
    // Space, apostrophe, percent and dollar in one path: here the desktop's own checker judges the
    // quoting, not an expectation written by hand.
    const QString program = dir.filePath(QStringLiteral("Program Files/it's 100% $mine/Pagewrite"));
    ASSERT_TRUE(pw::installDesktopEntry(launcher, program));
    const ToolRun valid = runTool(QStringLiteral("desktop-file-validate"), {pw::userDesktopEntryFile()});
    // The code alone is not enough, so the output is read as well. Silence, once split, is a
    // single empty line, which the loop lets pass.
    EXPECT_EQ(valid.exitCode, 0) << valid.output.toStdString();
    // No error or warning; a hint (TextEditor could go with Utility) is no fault.
    for (const QByteArray& line : valid.output.trimmed().split('\n'))
        EXPECT_TRUE(line.isEmpty() || line.contains(": hint: ")) << line.toStdString();

    // What a file manager reads to offer "Open with" for each type.
    const ToolRun update = runTool(QStringLiteral("update-desktop-database"), {data(QStringLiteral("applications"))});
    // The launcher only recorded this command during the install, so it is run for real here.
    // Without success there is no cache to read.
    ASSERT_EQ(update.exitCode, 0) << update.output.toStdString();
    const QByteArray cache = readBytes(data(QStringLiteral("applications/mimeinfo.cache")));
    // A line of the cache is a type, an equals sign and the entries, each closed by a semicolon.
    // This folder holds one entry, so it follows the equals sign directly.
    for (const char* type : {"text/html", "text/x-server-parsed-html", "application/x-php", "application/x-perl",
                             "application/xml", "text/css"})
        EXPECT_TRUE(cache.contains(QByteArray(type) + "=pagewright-user.desktop;")) << type << "\n" << cache.constData();
}

// An installation whose entry the desktop reads (prefix/share in
// XDG_DATA_DIRS): that entry starts the launcher and is in charge; the entry
// an earlier version wrote for this program under its name, which hid it,
// goes; an entry of the user's own under that name stays.
TEST_F(DesktopEntry, AnInstalledCopyLeavesTheSystemsEntryInCharge)
{
    const QString prefix = dir.filePath(QStringLiteral("usr"));
    writeBytes(prefix + "/share/applications/pagewright.desktop", "[Desktop Entry]\nExec=/usr/bin/pagewright %f\n");
    const QString program = prefix + "/lib/pagewright/Pagewrite";
    // The prefix's share folder comes first in the list, and that is what makes its entry one the
    // desktop reads. The guard lasts to the end of the test, so all three installs below see it.
    const EnvGuard dataDirs("XDG_DATA_DIRS", QFile::encodeName(prefix + "/share:/usr/share"));

    const QString hiding = data(QStringLiteral("applications/pagewright.desktop"));
    // Made by the program's own filling, with Exec naming this very program. The entry further
    // down has the same file name but another Exec, and has to survive.
    writeBytes(hiding, pw::fillDesktopEntry(pw::desktopEntryTemplate(), program, QStringLiteral("pagewright")));
    ASSERT_TRUE(pw::installDesktopEntry(launcher, program));
    EXPECT_FALSE(QFileInfo::exists(hiding));
    // Not only the hiding entry is gone: no pagewright-user.desktop was written in its place
    // either.
    EXPECT_TRUE(QDir(data(QStringLiteral("applications"))).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("icons"))));
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("mime"))));
    // Taking an entry away changes the folder, so this one refresh is allowed; a refresh of the
    // page types is not.
    for (const QString& s : launcher.started)
        EXPECT_TRUE(s.startsWith("update-desktop-database ")) << s.toStdString();

    // Once more: nothing to do, nothing refreshed.
    launcher.started.clear();
    ASSERT_TRUE(pw::installDesktopEntry(launcher, program));
    EXPECT_EQ(launcher.started, QStringList());

    const QByteArray own = "[Desktop Entry]\nType=Application\nName=Mine\nExec=/home/me/bin/my-pagewright %f\n";
    writeBytes(hiding, own);
    ASSERT_TRUE(pw::installDesktopEntry(launcher, program));
    // Compared byte for byte: the user's file is neither removed nor filled in anew.
    EXPECT_EQ(readBytes(hiding), own);
}

// An installation the desktop does not read (a prefix of its own, say
// /opt): the user's entry starts its launcher.
TEST_F(DesktopEntry, AnInstallationTheDesktopDoesNotReadGetsAnEntryStartingItsLauncher)
{
    // The space makes the launcher's path one that needs quotes, so the expected Exec below goes
    // through the same quoting.
    const QString prefix = dir.filePath(QStringLiteral("opt/Velmora Pagewright"));
    writeBytes(prefix + "/share/applications/pagewright.desktop", "[Desktop Entry]\n");
    writeBytes(prefix + "/share/icons/hicolor/scalable/apps/pagewright.svg", "<svg/>");
    writeBytes(prefix + "/share/mime/packages/pagewright.xml", "<mime-info/>");
    writeBytes(prefix + "/bin/pagewright", "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(prefix + "/bin/pagewright", QFile::permissions(prefix + "/bin/pagewright") |
                                                                      QFileDevice::ExeOwner));
    // Set to fixed folders without the prefix, so the result does not hang on the environment of
    // the machine.
    const EnvGuard dataDirs("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    ASSERT_TRUE(pw::installDesktopEntry(launcher, prefix + "/lib/pagewright/Pagewrite"));
    // Exec names bin/pagewright, though the install was given the program under lib.
    EXPECT_EQ(keyOf(readBytes(pw::userDesktopEntryFile()), "Exec"),
              pw::desktopExecProgram(prefix + "/bin/pagewright") + " %F");
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("applications/pagewright.desktop"))));
}

TEST_F(DesktopEntry, AnEntryThatCannotBeWrittenIsReported)
{
    // A plain file in the folder's place makes the write fail whatever rights the user of the
    // tests has.
    writeBytes(data(QStringLiteral("applications")), "a file where the folder should be");
    EXPECT_FALSE(pw::installDesktopEntry(launcher, dir.filePath(QStringLiteral("bin/Pagewrite"))));
    // After the failure there is no new entry to make known. A refresh of the page types may still
    // have been started, and the check lets it pass.
    for (const QString& s : launcher.started)
        EXPECT_FALSE(s.startsWith("update-desktop-database")) << s.toStdString();
}
