/*
 * Checks where the program finds its files: one folder for everything when a copy works in place,
 * or the installation's data together with a private per-user directory when it is installed. Each
 * test builds such folders in temporary directories, points the lookups at them through
 * setProgramInstallDir and XDG_DATA_HOME, and compares the paths that come back. The install
 * folder set this way outlives a single call, so the tests that set it clear it again through a
 * scope guard, also when an assertion ends them early. The clean-up of old copies takes both of
 * its folders as arguments and needs none of that state.
 */
#include "EnvGuard.h"
#include "FileTestSupport.h"
#include "ProgramDir.h"
#include "PwError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace pw;

using namespace filetest;

namespace {

// An install folder as the build lays it out: the programs, the marker when
// asked for, and the shipped data.
void layOutInstallation(const QString& dir, bool marker)
{
    // A failed ASSERT returns from this helper only; the calling test goes on with whatever has
    // been laid out so far.
    QDir d(dir);
    ASSERT_TRUE(d.mkpath(QStringLiteral("styles")));
    ASSERT_TRUE(d.mkpath(QStringLiteral("scripts")));
    ASSERT_TRUE(d.mkpath(QStringLiteral("Screenshots")));
    for (const char* program : {"Pagewrite", "tidy"}) {
        // The literal is split because a hex escape takes in every hex digit that follows: written
        // as one, the E of ELF would become part of \x7f.
        writeBytes(d.filePath(program), "\x7f" "ELF program");
        ASSERT_EQ(::chmod(nameOf(d.filePath(program)).constData(), 0755), 0);
    }
    writeBytes(d.filePath("editor.ini"), "[Syntax]\r\nHighlight=1\r\n");
    writeBytes(d.filePath("CP.txt"), "<a>\r\n");
    writeBytes(d.filePath("AC.txt"), "[a]\r\n");
    writeBytes(d.filePath("splash.bmp"), "BM picture");
    writeBytes(d.filePath("styles/standart.jsl"), "<html>");
    writeBytes(d.filePath("scripts/scripts.dat"), "one\r\n");
    writeBytes(d.filePath("scripts/one.jsl"), "<script>");
    writeBytes(d.filePath("Screenshots/someone's shot.bmp"), "BM");
    // This file, the programs and the screenshot are not shipped data; Installation below deletes
    // them again from its data folder.
    writeBytes(d.filePath("temp.htm"), "a preview of the builder's");
    if (marker)
        writeBytes(d.filePath(QLatin1String(kInstalledMarker)), "");
}

} // namespace

// XDG_DATA_HOME counts only when it holds an absolute path; otherwise the directory falls back to
// .local/share under HOME. The space in the first value must come through unchanged.
TEST(ProgramDir, PerUserDirectoryFollowsXdgDataHome)
{
    {
        EnvGuard xdg("XDG_DATA_HOME", "/srv/data home");
        EXPECT_EQ(userDataDir(), QStringLiteral("/srv/data home/pagewright"));
    }
    // The first two values compare equal as QByteArray; only isNull() tells them apart, and the
    // trace uses it to name the failing case.
    for (const QByteArray& unusable : {QByteArray(), QByteArray(""), QByteArray("relative/dir")}) {
        SCOPED_TRACE(unusable.isNull() ? "unset" : unusable.constData());
        EnvGuard xdg("XDG_DATA_HOME", unusable);
        // HOME is pinned so that the expected path does not depend on the account that runs the
        // tests.
        EnvGuard home("HOME", "/home/author");
        EXPECT_EQ(userDataDir(), QStringLiteral("/home/author/.local/share/pagewright"));
    }
}

// The same files give two layouts: the marker alone turns a writable folder from InPlace into
// PerUser.
TEST(ProgramDir, LayoutOfTheInstallFolder)
{
    QTemporaryDir build, installed;
    layOutInstallation(build.path(), false);
    layOutInstallation(installed.path(), true);
    EXPECT_EQ(layoutFor(build.path()), ProgramLayout::InPlace);
    EXPECT_EQ(layoutFor(installed.path()), ProgramLayout::PerUser);

    // A folder the user may not write, marker or not.
    if (!isRoot())
        GTEST_SKIP() << "needs root to look at a folder as a user who may not write it";
    // QTemporaryDir makes its folder for the owner only. With 0755 the other user can look inside
    // but not write, so the PerUser answer comes from the missing write permission; this folder
    // has no marker.
    ASSERT_EQ(::chmod(nameOf(build.path()).constData(), 0755), 0);
    EXPECT_EQ(runAsNobody([&] { return int(layoutFor(build.path())); }), int(ProgramLayout::PerUser));
}

// An installation as the package lays it out: the programs and the marker in
// prefix/lib/pagewright, the shipped data in prefix/share/pagewright.
struct Installation {
    explicit Installation(const QString& prefix)
        : programs(prefix + "/lib/pagewright"), data(prefix + "/share/pagewright")
    {
        // No marker here: it belongs beside the programs, where it is written last with its data
        // line.
        layOutInstallation(data, false);
        for (const char* work : {"Pagewrite", "tidy", "temp.htm", "Screenshots/someone's shot.bmp"})
            QFile::remove(data + "/" + work);
        // rmdir removes only an empty folder, so the screenshot in it has to be deleted first.
        QDir(data).rmdir(QStringLiteral("Screenshots"));
        QDir().mkpath(programs);
        for (const char* program : {"Pagewrite", "tidy"}) {
            writeBytes(programs + "/" + program, "\x7f" "ELF program");
            ::chmod(nameOf(programs + "/" + program).constData(), 0755);
        }
        // The data path is relative to the folder of the marker: from prefix/lib/pagewright, two
        // steps up lead to prefix, and share/pagewright below it is the data folder.
        writeBytes(programs + "/" + kInstalledMarker, "# installed\ndata=../../share/pagewright\n");
    }
    QString programs;
    QString data;
};

TEST(ProgramDir, AnInstalledCopyReadsTheInstallationAndWritesOnlyForTheUser)
{
    QTemporaryDir prefix, home;
    const Installation installed(prefix.path());
    EnvGuard xdg("XDG_DATA_HOME", nameOf(home.path()));
    setProgramInstallDir(installed.programs);
    // Declared after the temporary folders, so it runs before they are deleted and the install
    // folder never names a removed one.
    const auto reset = qScopeGuard([] { setProgramInstallDir(QString()); });
    const QString user = home.filePath(QStringLiteral("pagewright"));

    EXPECT_EQ(programLayout(), ProgramLayout::PerUser);
    EXPECT_EQ(shippedDataDirOf(installed.programs), installed.data);
    EXPECT_EQ(programInstallDir(), installed.programs);
    EXPECT_EQ(checkerProgram(), installed.programs + "/tidy");
    EXPECT_EQ(programDir(), user);
    // Made private on the first use, holding nothing but the screenshots' folder.
    EXPECT_EQ(statOf(user).st_mode & 07777, 0700u);
    EXPECT_EQ(entries(user), QStringList({"Screenshots"}));

    // Shipped files are read from the installation, every other file is the user's.
    EXPECT_EQ(programFile(QStringLiteral("CP.txt")), installed.data + "/CP.txt");
    EXPECT_EQ(programFile(QStringLiteral("styles/standart.jsl")), installed.data + "/styles/standart.jsl");
    EXPECT_EQ(programFile(QStringLiteral("Pagewrite.ini")), user + "/Pagewrite.ini");
    EXPECT_EQ(programFile(QStringLiteral("temp.htm")), user + "/temp.htm");
    EXPECT_EQ(shippedFile(QStringLiteral("CP.txt")), installed.data + "/CP.txt");
    // userFile gives the user's path even for a shipped name such as CP.txt that has no copy
    // there, where programFile gives the installation's.
    for (const char* name : {"CP.txt", "Pagewrite.ini", "styles/standart.jsl"})
        EXPECT_EQ(userFile(QLatin1String(name)), user + "/" + name);

    // A file the user has made wins over the installation's.
    writeBytes(user + "/styles/standart.jsl", "<html><!-- mine -->");
    EXPECT_EQ(programFile(QStringLiteral("styles/standart.jsl")), user + "/styles/standart.jsl");
    // The choice is made file by file: the user's own style does not move CP.txt away from the
    // installation.
    EXPECT_EQ(programFile(QStringLiteral("CP.txt")), installed.data + "/CP.txt");

    // A marker without a data line: the data lie beside the programs.
    QTemporaryDir plain;
    layOutInstallation(plain.path(), true);
    EXPECT_EQ(shippedDataDirOf(plain.path()), plain.path());
    // The install folder changes in the middle of the test, so an answer remembered from the first
    // installation would fail here. The per-user directory stays the same.
    setProgramInstallDir(plain.path());
    EXPECT_EQ(programFile(QStringLiteral("CP.txt")), plain.path() + "/CP.txt");
    EXPECT_EQ(programDir(), user);
}

// A per-user directory as earlier versions left it: every shipped file
// copied in once, some since edited by the user.
TEST(ProgramDir, CopiesEarlierVersionsLeftUntouchedAreRetiredAndEditedOnesStay)
{
    QTemporaryDir prefix, home;
    const Installation installed(prefix.path());
    const QString user = home.filePath(QStringLiteral("pagewright"));
    // Copies every shipped file under its relative path, subfolders included. The writes after the
    // loop then replace some of these copies, so their order matters.
    QDirIterator it(installed.data, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        writeBytes(user + "/" + QDir(installed.data).relativeFilePath(f), readBytes(f));
    }
    // an earlier build's script list, as it was copied then
    const QByteArray earlier = readBytes(QStringLiteral(PW_TESTS_SOURCE_DIR "/core/fixtures/scripts.dat.earlier"));
    // An empty fixture would make the check of the earlier list meaningless, so the test stops
    // here.
    ASSERT_FALSE(earlier.isEmpty());
    writeBytes(user + "/scripts/scripts.dat", earlier);
    writeBytes(user + "/styles/standart.jsl", "<html><!-- the user's own -->");
    writeBytes(user + "/AC.txt", "[a]\r\n[b]\r\n");
    writeBytes(user + "/Pagewrite.ini", "[User]\r\nName=Author\r\n");
    writeBytes(user + "/Screenshots/1_2_3__4_5_2006.bmp", "BM");
    // This library and the help file below have no counterpart in the installation's data, yet
    // both are expected to go.
    writeBytes(user + "/libpagewright-web.so", "\x7f" "ELF library");
    writeBytes(user + "/Pagewright.chm", "ITSF");

    retireUntouchedCopies(installed.data, user);
    // scripts is gone as a folder, since both files in it were retired; styles stays because it
    // still holds the edited file. AC.txt stays for its added [b] line, while the unchanged
    // CP.txt, editor.ini and splash.bmp go.
    EXPECT_EQ(entries(user), QStringList({"AC.txt", "Pagewrite.ini", "Screenshots", "styles"}));
    EXPECT_EQ(entries(user + "/styles"), QStringList({"standart.jsl"}));
    EXPECT_EQ(readBytes(user + "/AC.txt"), QByteArray("[a]\r\n[b]\r\n"));
    EXPECT_EQ(readBytes(user + "/styles/standart.jsl"), QByteArray("<html><!-- the user's own -->"));
    EXPECT_EQ(entries(user + "/Screenshots"), QStringList({"1_2_3__4_5_2006.bmp"}));

    // Once more changes nothing.
    retireUntouchedCopies(installed.data, user);
    EXPECT_EQ(entries(user), QStringList({"AC.txt", "Pagewrite.ini", "Screenshots", "styles"}));

    // A link where a copy was is nobody's copy: it stays, and so does its target.
    QTemporaryDir elsewhere;
    writeBytes(elsewhere.filePath("CP.txt"), readBytes(installed.data + "/CP.txt"));
    // The target has the same bytes as the shipped file, so a comparison that followed the link
    // would take it for an untouched copy.
    ASSERT_TRUE(QFile::link(elsewhere.filePath("CP.txt"), user + "/CP.txt"));
    retireUntouchedCopies(installed.data, user);
    EXPECT_TRUE(QFileInfo(user + "/CP.txt").isSymLink());
    EXPECT_EQ(readBytes(elsewhere.filePath("CP.txt")), readBytes(installed.data + "/CP.txt"));
}

TEST(ProgramDir, ACopyWithoutTheMarkerWorksInPlace)
{
    QTemporaryDir build;
    layOutInstallation(build.path(), false);
    setProgramInstallDir(build.path());
    const auto reset = qScopeGuard([] { setProgramInstallDir(QString()); });
    EXPECT_EQ(programLayout(), ProgramLayout::InPlace);
    EXPECT_EQ(programDir(), build.path());
    EXPECT_EQ(checkerProgram(), build.path() + "/tidy");
    // A shipped file, a work file and a settings file: in place, both lookups give the same path
    // for each of them.
    for (const char* name : {"CP.txt", "temp.htm", "Pagewrite.ini"}) {
        EXPECT_EQ(programFile(QLatin1String(name)), build.path() + "/" + name);
        EXPECT_EQ(userFile(QLatin1String(name)), build.path() + "/" + name);
    }

    // Tests that name one folder for everything get it, in place.
    QTemporaryDir other;
    // Set while the install folder still names the build, this folder wins over it, for the
    // checker program too.
    setProgramDir(other.path());
    EXPECT_EQ(programDir(), other.path());
    EXPECT_EQ(programFile(QStringLiteral("CP.txt")), other.path() + "/CP.txt");
    EXPECT_EQ(checkerProgram(), other.path() + "/tidy");
    // The scope guard clears only the install folder, so this one is cleared by hand.
    setProgramDir(QString());
}

TEST(ProgramDir, PrepareReportsAPerUserDirectoryThatCannotBeMade)
{
    QTemporaryDir install, home;
    layOutInstallation(install.path(), true);
    // A regular file stands where the data home should be. No directory can be made below it, not
    // even by root, so the test needs no permission bits and holds for every user.
    writeBytes(home.filePath(QStringLiteral("file")), "");
    EnvGuard xdg("XDG_DATA_HOME", nameOf(home.filePath(QStringLiteral("file"))));
    setProgramInstallDir(install.path());
    const auto reset = qScopeGuard([] { setProgramInstallDir(QString()); });
    EXPECT_THROW(prepareProgramDir(), PwError);
    // Quietly for the lookups themselves.
    EXPECT_EQ(programDir(), home.filePath(QStringLiteral("file/pagewright")));
}
