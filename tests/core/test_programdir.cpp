#include "EnvGuard.h"
#include "FileTestSupport.h"
#include "ProgramDir.h"
#include "PwError.h"

#include <gtest/gtest.h>

#include <QDir>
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
    QDir d(dir);
    ASSERT_TRUE(d.mkpath(QStringLiteral("styles")));
    ASSERT_TRUE(d.mkpath(QStringLiteral("scripts")));
    ASSERT_TRUE(d.mkpath(QStringLiteral("Screenshots")));
    for (const char* program : {"Pagewrite", "tidy"}) {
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
    writeBytes(d.filePath("temp.htm"), "a preview of the builder's");
    if (marker)
        writeBytes(d.filePath(QLatin1String(kInstalledMarker)), "");
}

} // namespace

TEST(ProgramDir, PerUserDirectoryFollowsXdgDataHome)
{
    {
        EnvGuard xdg("XDG_DATA_HOME", "/srv/data home");
        EXPECT_EQ(userDataDir(), QStringLiteral("/srv/data home/pagewright"));
    }
    for (const QByteArray& unusable : {QByteArray(), QByteArray(""), QByteArray("relative/dir")}) {
        SCOPED_TRACE(unusable.isNull() ? "unset" : unusable.constData());
        EnvGuard xdg("XDG_DATA_HOME", unusable);
        EnvGuard home("HOME", "/home/author");
        EXPECT_EQ(userDataDir(), QStringLiteral("/home/author/.local/share/pagewright"));
    }
}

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
    ASSERT_EQ(::chmod(nameOf(build.path()).constData(), 0755), 0);
    EXPECT_EQ(runAsNobody([&] { return int(layoutFor(build.path())); }), int(ProgramLayout::PerUser));
}

TEST(ProgramDir, SeedingCopiesTheShippedDataOnly)
{
    QTemporaryDir install, home;
    layOutInstallation(install.path(), true);
    const QString data = home.filePath(QStringLiteral("share/pagewright"));

    seedDataDir(install.path(), data);
    EXPECT_EQ(statOf(data).st_mode & 07777, 0700u);
    EXPECT_EQ(statOf(home.filePath(QStringLiteral("share"))).st_mode & 07777, 0700u);
    EXPECT_EQ(entries(data), QStringList({"AC.txt", "CP.txt", "Screenshots", "editor.ini", "scripts", "splash.bmp",
                                          "styles"}));
    EXPECT_EQ(entries(data + "/Screenshots"), QStringList());
    EXPECT_EQ(entries(data + "/scripts"), QStringList({"one.jsl", "scripts.dat"}));
    EXPECT_EQ(readBytes(data + "/styles/standart.jsl"), QByteArray("<html>"));
    EXPECT_EQ(readBytes(data + "/editor.ini"), QByteArray("[Syntax]\r\nHighlight=1\r\n"));

    // The user's own files are never overwritten; what is missing comes back.
    writeBytes(data + "/editor.ini", "[Syntax]\r\nHighlight=0\r\n");
    writeBytes(data + "/Pagewrite.ini", "[User]\r\nName=Author\r\n");
    ASSERT_TRUE(QFile::remove(data + "/CP.txt"));
    writeBytes(install.filePath("styles/new.jsl"), "<new>");
    seedDataDir(install.path(), data);
    EXPECT_EQ(readBytes(data + "/editor.ini"), QByteArray("[Syntax]\r\nHighlight=0\r\n"));
    EXPECT_EQ(readBytes(data + "/Pagewrite.ini"), QByteArray("[User]\r\nName=Author\r\n"));
    EXPECT_EQ(readBytes(data + "/CP.txt"), QByteArray("<a>\r\n"));
    EXPECT_EQ(readBytes(data + "/styles/new.jsl"), QByteArray("<new>"));

    // A per-user directory that cannot be made is an error naming it.
    writeBytes(home.filePath(QStringLiteral("plain-file")), "");
    try {
        seedDataDir(install.path(), home.filePath(QStringLiteral("plain-file/pagewright")));
        ADD_FAILURE() << "no error";
    } catch (const PwError& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Cannot create directory \"%1\". ").arg(home.filePath(QStringLiteral("plain-file/pagewright")))))
            << e.message().toStdString();
    }
}

TEST(ProgramDir, InstalledCopyNamesDataFilesInThePerUserDirectory)
{
    QTemporaryDir install, home;
    layOutInstallation(install.path(), true);
    EnvGuard xdg("XDG_DATA_HOME", nameOf(home.path()));
    setProgramInstallDir(install.path());
    const auto reset = qScopeGuard([] { setProgramInstallDir(QString()); });

    const QString data = home.filePath(QStringLiteral("pagewright"));
    EXPECT_EQ(programLayout(), ProgramLayout::PerUser);
    EXPECT_EQ(programDir(), data);
    EXPECT_EQ(programFile(QStringLiteral("Pagewrite.ini")), data + "/Pagewrite.ini");
    EXPECT_EQ(programInstallDir(), install.path());
    EXPECT_EQ(checkerProgram(), install.path() + "/tidy");
    // Settled on the first use: seeded already.
    EXPECT_EQ(readBytes(programFile(QStringLiteral("CP.txt"))), QByteArray("<a>\r\n"));
    EXPECT_TRUE(QFileInfo(programFile(QStringLiteral("Screenshots"))).isDir());

    // The same program from a folder without the marker works in place.
    QTemporaryDir build;
    layOutInstallation(build.path(), false);
    setProgramInstallDir(build.path());
    EXPECT_EQ(programLayout(), ProgramLayout::InPlace);
    EXPECT_EQ(programDir(), build.path());
    EXPECT_EQ(checkerProgram(), build.path() + "/tidy");

    // Tests that name one folder for everything get it, in place.
    setProgramDir(home.path());
    EXPECT_EQ(programDir(), home.path());
    EXPECT_EQ(checkerProgram(), home.path() + "/tidy");
    setProgramDir(QString());
}

TEST(ProgramDir, PrepareReportsAPerUserDirectoryThatCannotBeMade)
{
    QTemporaryDir install, home;
    layOutInstallation(install.path(), true);
    writeBytes(home.filePath(QStringLiteral("file")), "");
    EnvGuard xdg("XDG_DATA_HOME", nameOf(home.filePath(QStringLiteral("file"))));
    setProgramInstallDir(install.path());
    const auto reset = qScopeGuard([] { setProgramInstallDir(QString()); });
    EXPECT_THROW(prepareProgramDir(), PwError);
    // Quietly for the lookups themselves.
    EXPECT_EQ(programDir(), home.filePath(QStringLiteral("file/pagewright")));
}
