// Writes in place killed on the way: a real process is killed with SIGKILL
// at random moments of its save, and what the next opener finds is checked.
// A torn file always has a backup that names it and gives the old bytes
// back; a write that finished, or never began, leaves nothing behind.
#include "AtomicWrite.h"
#include "EnvGuard.h"
#include "FileTestSupport.h"
#include "IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <random>

using namespace pw;
using namespace filetest;
using namespace pw::fileio;

namespace {

QString fromSys(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The backups and records left in the folder, one text.
std::string leftIn(const QString& backupDir)
{
    return entries(backupDir).join(QLatin1Char(' ')).toStdString();
}

// A file written in place, set up as a case wants it.
struct InPlaceCase {
    const char* name;
    bool needsRoot;
    // Makes the file at `path` with `bytes` so that a save must write it in
    // place (as the writer that `asNobody` says).
    std::function<void(const QString& dir, const QString& path, const QByteArray& bytes)> make;
    bool asNobody;
};

const InPlaceCase kCases[] = {
    {"a file with a second name", false,
     [](const QString& dir, const QString& path, const QByteArray& bytes) {
         writeBytes(path, bytes);
         ASSERT_EQ(::link(nameOf(path).constData(), nameOf(dir + QStringLiteral("/twin.htm")).constData()), 0);
     },
     false},
    {"a file of another owner", true,
     [](const QString& dir, const QString& path, const QByteArray& bytes) {
         writeBytes(path, bytes);
         ASSERT_EQ(::chmod(nameOf(path).constData(), 0666), 0);    // root's, nobody may write it
         ASSERT_EQ(::chown(nameOf(dir).constData(), kNobody, kNobody), 0);   // and make files beside it
     },
     true},
    {"a file in a folder the writer may not write", true,
     [](const QString&, const QString& path, const QByteArray& bytes) {
         writeBytes(path, bytes);
         ASSERT_EQ(::chown(nameOf(path).constData(), kNobody, kNobody), 0);
     },
     true},
};

class InterruptedWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_EQ(::chmod(nameOf(dir_.path()).constData(), 0755), 0);    // nobody may enter, not write
        ASSERT_TRUE(backupRoot_.isValid());
        ASSERT_EQ(::chmod(nameOf(backupRoot_.path()).constData(), 0755), 0);
        backupDir_ = backupRoot_.filePath(QStringLiteral("backup"));
        ASSERT_TRUE(QDir().mkpath(backupDir_));
        ASSERT_EQ(::chmod(nameOf(backupDir_).constData(), 0700), 0);
        if (isRoot()) {
            ASSERT_EQ(::chown(nameOf(backupDir_).constData(), kNobody, kNobody), 0);
        }
        options_.backupDir = sys(backupDir_);
    }

    // How long one save of `bytes` over a copy of the case's file takes, to
    // spread the kills over it.
    int saveMicroseconds(const InPlaceCase& c, const QByteArray& oldBytes, const QByteArray& bytes)
    {
        QTemporaryDir probe;
        EXPECT_EQ(::chmod(nameOf(probe.path()).constData(), 0755), 0);
        const QString path = probe.filePath(QStringLiteral("page.htm"));
        c.make(probe.path(), path, oldBytes);
        QElapsedTimer clock;
        clock.start();
        const std::string target = sys(path);
        const WriteOptions options = options_;
        const ByteSpans pieces = inPieces(bytes);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (c.asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(2);
            ::_exit(writeAtomic(target, pieces, options).method == WriteMethod::InPlace ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not written in place";
        return int(clock.nsecsElapsed() / 1000);
    }

    QTemporaryDir dir_;
    QTemporaryDir backupRoot_{quickTempRoot() + QStringLiteral("/pw-backups-XXXXXX")};
    QString backupDir_;
    WriteOptions options_;
};

} // namespace

// Killed at random moments of a save in place, the writer leaves either the
// old file, the new one, or a torn one with a backup that names it; the
// next look finds that backup, and its restore gives the old bytes back.
// Backups of saves that finished or never began are removed by that look.
TEST_F(InterruptedWriteTest, KilledSavesInPlaceAreFoundAndRestored)
{
    const QByteArray oldBytes = pageOf(2 << 20, 1);
    const QByteArray newBytes = pageOf((2 << 20) + 3000, 2);
    const ByteSpans pieces = inPieces(newBytes);
    for (const InPlaceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !isRoot()) {
            std::cout << "[ SKIPPED  ] " << c.name << ": needs root to give files to another user\n";
            continue;
        }
        const int span = saveMicroseconds(c, oldBytes, newBytes) * 13 / 10;
        std::mt19937 random(12345);
        int torn = 0, whole = 0;
        for (int kill = 0; kill < 400 && (torn < 10 || whole < 10); ++kill) {
            QTemporaryDir folder;
            ASSERT_EQ(::chmod(nameOf(folder.path()).constData(), 0755), 0);
            const QString page = folder.filePath(QStringLiteral("page.htm"));
            c.make(folder.path(), page, oldBytes);
            const std::string target = sys(page);
            const WriteOptions options = options_;
            // Every other kill at any moment of the save, the others once it
            // has begun to overwrite the file.
            if (kill % 2 == 0)
                killDuring([&] { writeAtomic(target, pieces, options); }, int(random() % unsigned(span + 1)),
                           c.asNobody);
            else
                killDuring([&] { writeAtomic(target, pieces, options); }, int(random() % 1500), c.asNobody,
                           backupDir_);

            // The next opener is the user who saved: a backup counts only for
            // its own user.
            const auto asWriter = [&c](const std::function<int()>& step) { return c.asNobody ? runAsNobody(step) : step(); };
            const std::string backups = options_.backupDir;
            const QByteArray found = readBytes(page);
            if (found == oldBytes || found == newBytes) {
                ++whole;
                EXPECT_EQ(asWriter([&] { return findInterruptedWrite(target, backups).found() ? 1 : 0; }), 0)
                    << "a backup of a file that is whole";
                EXPECT_EQ(leftIn(backupDir_), "") << "kill " << kill;
                continue;
            }
            ++torn;
            const struct stat before = statOf(page);
            const int restored = asWriter([&] {
                InterruptedWrite w = findInterruptedWrite(target, backups);
                if (!w.found())
                    return 1;    // a torn file without its backup
                if (w.file() != target)
                    return 2;
                if (readBytes(fromSys(w.backup())) != oldBytes)
                    return 3;
                // Locked while found: another look leaves it alone.
                if (findInterruptedWrite(target, backups).found())
                    return 4;
                return w.restore() == 0 ? 0 : 5;
            });
            ASSERT_EQ(restored, 0) << "kill " << kill;
            EXPECT_EQ(readBytes(page), oldBytes);
            EXPECT_EQ(statOf(page).st_nlink, before.st_nlink);    // links, owner and mode kept
            EXPECT_EQ(statOf(page).st_uid, before.st_uid);
            EXPECT_EQ(statOf(page).st_mode, before.st_mode);
            EXPECT_EQ(leftIn(backupDir_), "") << "kill " << kill;
            EXPECT_EQ(asWriter([&] { return findInterruptedWrite(target, backups).found() ? 1 : 0; }), 0);
        }
        EXPECT_GT(torn, 0) << "no kill landed in the middle of a write";
        EXPECT_GT(whole, 0);
    }
}

// A save that succeeds after a killed one makes its backup obsolete.
TEST_F(InterruptedWriteTest, SaveThatSucceedsLaterRemovesTheBackup)
{
    const QString page = dir_.filePath(QStringLiteral("page.htm"));
    kCases[0].make(dir_.path(), page, pageOf(2 << 20, 1));
    const std::string target = sys(page);
    const QByteArray newBytes = pageOf(2 << 20, 3);
    const std::string newView(newBytes.constData(), size_t(newBytes.size()));
    // Torn by a kill first.
    ASSERT_TRUE(tearByKilling(page, pageOf(2 << 20, 1), newBytes, backupDir_)) << "no kill landed in the middle of a write";
    ASSERT_NE(leftIn(backupDir_), "");
    // The user saves the page anew (the other copy of the program, say).
    ASSERT_TRUE(writeAtomic(target, {newView}, options_).ok());
    EXPECT_EQ(leftIn(backupDir_), "");
    EXPECT_FALSE(findInterruptedWrite(target, options_.backupDir).found());
}

// The settings files mend themselves: a write killed half-way through is
// undone at the next read, without a question, and no backup piles up.
TEST_F(InterruptedWriteTest, SettingsFileKilledHalfWayIsRestoredAtTheNextRead)
{
    QTemporaryDir home(quickTempRoot() + QStringLiteral("/pw-home-XXXXXX"));
    ASSERT_TRUE(home.isValid());
    EnvGuard data("XDG_DATA_HOME", nameOf(home.path()));
    const QString backups = home.filePath(QStringLiteral("pagewright/backup"));
    ASSERT_TRUE(QDir().mkpath(backups));
    const QString ini = dir_.filePath(QStringLiteral("Pagewrite.ini"));
    // Large enough that a kill can land in the middle of its write; linked,
    // so that it is written in place.
    // The key written first, so that each new value moves all that follows.
    QByteArray text = "[User]\r\nName=first\r\n[Debug]\r\nActiveLine=1\r\n[Filler]\r\n";
    for (int i = 0; text.size() < (2 << 20); ++i)
        text += "key" + QByteArray::number(i) + "=" + QByteArray(60, 'v') + "\r\n";
    writeBytes(ini, text);
    ASSERT_EQ(::link(nameOf(ini).constData(), nameOf(dir_.filePath(QStringLiteral("twin.ini"))).constData()), 0);

    QElapsedTimer clock;
    clock.start();
    IniFile(ini).writeString("User", "Name", "first");
    const int span = int(clock.nsecsElapsed() / 1000) * 13 / 10;
    std::mt19937 random(99);
    int torn = 0;
    QString expected = QStringLiteral("first");
    for (int kill = 0; kill < 300 && torn < 10; ++kill) {
        const QString value = QStringLiteral("name %1-%2").arg(kill).arg(QString(kill % 3, u'x'));
        const QByteArray before = readBytes(ini);
        if (kill % 2 == 0)
            killDuring([&] { IniFile(ini).writeString("User", "Name", value); }, int(random() % unsigned(span + 1)));
        else
            killDuring([&] { IniFile(ini).writeString("User", "Name", value); }, int(random() % 300), false, backups);
        const QByteArray after = readBytes(ini);
        const bool changed = after != before;
        // The next read: always one of the two, whole.
        const QString read = IniFile(ini).readString("User", "Name", "<none>");
        ASSERT_TRUE(read == expected || read == value) << read.toStdString() << ", kill " << kill;
        expected = read;
        EXPECT_TRUE(IniFile(ini).readBool("Debug", "ActiveLine", false));
        EXPECT_EQ(IniFile(ini).readString("Filler", "key1000", ""), QString(60, u'v'));
        if (changed && read != value)
            ++torn;
        EXPECT_EQ(leftIn(backups), "") << "kill " << kill;
    }
    EXPECT_GT(torn, 0) << "no kill landed in the middle of a write";
}
