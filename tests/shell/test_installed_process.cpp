// An installed copy of the program, started as a process from a folder that
// cannot be written: it keeps what it writes in the per-user directory
// (typing writes the preview file there, the settings go there) and nothing
// else, and the installation stays as it was.
#include "ProgramProcess.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include "FileTestSupport.h"
#include "platform/core/ProgramDir.h"

#include <sys/mount.h>
#include <sys/stat.h>

using namespace pw;

using namespace filetest;

namespace {

// A copy of the built program folder with the install step's marker,
// made read-only: by a read-only bind mount as root (root may write any
// folder), else by taking away the write permissions.
class ReadOnlyInstallation {
public:
    bool make(const QString& from)
    {
        QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = dir_.filePath(QDir(from).relativeFilePath(source));
            if (it.fileInfo().isDir()) {
                if (!QDir().mkpath(target))
                    return false;
            } else if (!QFile::copy(source, target)) {
                return false;
            }
        }
        writeBytes(dir_.filePath(QLatin1String(kInstalledMarker)), "");
        if (isRoot()) {
            const QByteArray p = nameOf(dir_.path());
            mounted_ = ::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) == 0
                && ::mount(nullptr, p.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
            return mounted_;
        }
        QDirIterator all(dir_.path(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            const QString path = all.next();
            const bool searchable = all.fileInfo().isDir() || all.fileInfo().isExecutable();
            ::chmod(nameOf(path).constData(), searchable ? 0555 : 0444);
        }
        return ::chmod(nameOf(dir_.path()).constData(), 0555) == 0;
    }
    ~ReadOnlyInstallation()
    {
        if (mounted_) {
            ::umount2(nameOf(dir_.path()).constData(), MNT_DETACH);
            return;
        }
        // Writable again, so that it can be removed.
        ::chmod(nameOf(dir_.path()).constData(), 0755);
        QDirIterator all(dir_.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (all.hasNext())
            ::chmod(nameOf(all.next()).constData(), 0755);
    }
    QString path() const { return dir_.path(); }
    QString program() const { return dir_.filePath(QStringLiteral("Pagewrite")); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

class InstalledProcess : public ProgramProcessTest {
protected:
    int visibleWindows()
    {
        const QString ids = xdotool({"search", "--onlyvisible", "--pid", QString::number(proc.processId())});
        return ids.isEmpty() ? 0 : int(ids.split('\n').size());
    }
};

} // namespace

TEST_F(InstalledProcess, WorksFromThePerUserDirectory)
{
    ReadOnlyInstallation installed;
    ASSERT_TRUE(installed.make(qEnvironmentVariable("PW_PROGRAM_DIR")));
    const QStringList shipped = entries(installed.path());
    QTemporaryDir home, docs;
    const QString data = home.filePath(QStringLiteral("data/pagewright"));
    const QString page = docs.filePath(QStringLiteral("page.htm"));
    writeBytes(page, "<p>x</p>\r\n");

    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    launch({page, "1"}, installed.program(), env);
    ASSERT_GE(waitForTitle(QStringLiteral("Velmora Pagewright 2006 - page.htm")), 0);

    // Made private, with nothing of the installation in it: the shipped data
    // are read where they are installed.
    EXPECT_EQ(statOf(data).st_mode & 07777, 0700u);
    EXPECT_TRUE(QFileInfo(data + "/Screenshots").isDir());
    for (const QString& name : shipped) {
        if (name != QLatin1String("Screenshots")) {
            EXPECT_FALSE(QFileInfo::exists(data + "/" + name)) << name.toStdString();
        }
    }

    // Typing: the preview file is written in the per-user directory, and no
    // error box comes up (it would be a second window of the same title).
    const QString window = windowsTitled(QStringLiteral("Velmora Pagewright 2006 - page.htm"));
    xdotool({"windowfocus", "--sync", window});
    xdotool({"type", "--delay", "30", "abc"});
    QElapsedTimer t;
    t.start();
    while (readBytes(data + "/temp.htm") != "abc<p>x</p>\r\n" && t.elapsed() < 10000)
        QThread::msleep(100);
    EXPECT_EQ(readBytes(data + "/temp.htm"), "abc<p>x</p>\r\n");
    EXPECT_EQ(statOf(data + "/temp.htm").st_mode & 07777, 0600u);
    EXPECT_EQ(windowsTitled(QStringLiteral("Velmora Pagewright 2006 - page.htm")).split('\n').size(), 1);

    // Save, then "&Файл" › "&Выход": the settings are written to the per-user directory.
    xdotool({"key", "ctrl+s"});
    t.restart();
    while (readBytes(page) != "abc<p>x</p>\r\n" && t.elapsed() < 10000)
        QThread::msleep(100);
    EXPECT_EQ(readBytes(page), "abc<p>x</p>\r\n");
    // The menu's mnemonic keys are Cyrillic: xdotool maps them onto free
    // key codes first, which the program may take a moment to learn.
    for (int attempt = 0; attempt < 5 && proc.state() != QProcess::NotRunning; ++attempt) {
        xdotool({"key", "alt+Cyrillic_ef"});
        t.restart();
        while (visibleWindows() < 2 && t.elapsed() < 2000)    // the menu's popup
            QThread::msleep(50);
        if (visibleWindows() < 2)
            continue;
        xdotool({"key", "Cyrillic_ve"});
        proc.waitForFinished(3000);
    }
    ASSERT_EQ(proc.state(), QProcess::NotRunning) << "the window did not close";
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(readBytes(data + "/Pagewrite.ini").startsWith("[Debug]\r\nActiveLine=1\r\n"));
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"Pagewrite.ini", "Screenshots", "temp.htm"}));

    EXPECT_EQ(entries(installed.path()), shipped);   // nothing written beside the program
}
