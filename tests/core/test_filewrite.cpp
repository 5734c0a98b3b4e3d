/*
 * Runs the file-writing functions against a real file system and checks contents, owner, mode,
 * links and leftovers after success and after failure. writeFileAtomic tells by its result whether
 * it created the file, replaced it by rename or wrote it in place, and throws FileWriteError
 * otherwise; attempt() turns that into an Outcome to compare. Failures are provoked with a pwrite
 * substitute, a full file system, a file size limit and a second user. Most tests use a fixture
 * with its own temporary folder, and those that need root skip themselves without it. The last two
 * tests cover file stamps and the Russian error texts.
 */
#include "FileTestSupport.h"
#include "FileWrite.h"
#include "SystemError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace pw;

using namespace filetest;

// The in-place write goes through pwrite; this one passes to the system's
// until told to fail with EIO after some bytes, as a failing disk would.
namespace {
// Shared by the whole process. A negative value lets writes pass; any other value is the file
// offset from which they fail, so a test that sets it has to put -1 back.
struct {
    qint64 failAfter = -1;
} pwriteFault;
} // namespace

// Being defined in the test program with C linkage, this function is found by the linker before
// the C library's pwrite, so the code under test calls it without any change.
extern "C" ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset)
{
    if (pwriteFault.failAfter >= 0) {
        if (offset >= pwriteFault.failAfter) {
            errno = EIO;
            return -1;
        }
        // Shortens the write that reaches the limit, so the fault comes after some bytes have
        // landed. With failAfter 1000, a write of 300000 bytes at offset 0 stores 1000 and returns
        // 1000; the next one, at offset 1000, gets EIO.
        count = std::min<size_t>(count, size_t(pwriteFault.failAfter - offset));
    }
    // Goes straight to the kernel, because a call to pwrite would come back to this function.
    // syscall sets errno and returns -1 on failure, as pwrite does.
    return ::syscall(SYS_pwrite64, fd, buf, count, offset);
}

namespace {

class FileWriteTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test works in a folder that
    // was not prepared.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Reachable by the other user of the tests that change user.
        ASSERT_EQ(::chmod(nameOf(dir_.path()).constData(), 0755), 0);
        // Only the path is set; the folder is not created here. A write that needs a backup has to
        // make it, and FailedWriteInPlaceNamesTheBackup checks the mode it then gets.
        backupDir_ = dir_.filePath(QStringLiteral("backup"));
        options_.backupDir = backupDir_;
    }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QStringList backups() const { return entries(backupDir_); }

    QTemporaryDir dir_;
    QString backupDir_;
    AtomicWriteOptions options_;
};

// Runs the write and returns the error it raised (code 0: none).
struct Outcome {
    // Keeps this starting value when the write throws, so it means something only while code is 0.
    WriteMethod method = WriteMethod::Created;
    int code = 0;
    QString message;
    QString backup;
};

// Catches FileWriteError alone; an exception of another type passes through and fails the test.
Outcome attempt(const QString& path, QByteArrayView bytes, const AtomicWriteOptions& options)
{
    Outcome o;
    try {
        o.method = writeFileAtomic(path, bytes, options);
    } catch (const FileWriteError& e) {
        o.code = e.code();
        o.message = e.message();
        o.backup = e.backupPath();
    }
    return o;
}

} // namespace

TEST_F(FileWriteTest, SavePathsKeepOwnerModeAndLinks)
{
    const QByteArray oldBytes = "old contents\n";
    const QByteArray newBytes = pageOf(5000, 3);

    {
        SCOPED_TRACE("a new file");
        const QString p = file("new.htm");
        EXPECT_EQ(writeFileAtomic(p, newBytes, options_), WriteMethod::Created);
        EXPECT_EQ(readBytes(p), newBytes);
        EXPECT_EQ(statOf(p).st_mode & 07777, 0666u & ~0022u);    // the test runs with umask 022
    }
    {
        SCOPED_TRACE("an ordinary file is replaced by rename");
        const QString p = file("page.htm");
        writeBytes(p, oldBytes);
        ASSERT_EQ(::chmod(nameOf(p).constData(), 0640), 0);
        const struct stat before = statOf(p);
        EXPECT_EQ(writeFileAtomic(p, newBytes, options_), WriteMethod::Replaced);
        const struct stat after = statOf(p);
        EXPECT_EQ(readBytes(p), newBytes);
        // Another inode number proves that a new file took the name. Owner, group and mode
        // therefore had to be carried over to it, which the next lines check.
        EXPECT_NE(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_nlink, 1u);
    }
    {
        SCOPED_TRACE("a hard link is written in place and stays a link");
        const QString p = file("linked.htm");
        const QString other = file("other-name.htm");
        writeBytes(p, oldBytes);
        ASSERT_EQ(::chmod(nameOf(p).constData(), 0604), 0);
        ASSERT_EQ(::link(nameOf(p).constData(), nameOf(other).constData()), 0);
        const struct stat before = statOf(p);
        // A rename would give this name a new file and leave the other name with the old contents.
        // Writing into the existing inode keeps both names on the same file, which is why the
        // inode and the link count of 2 are compared.
        EXPECT_EQ(writeFileAtomic(p, newBytes, options_), WriteMethod::InPlace);
        const struct stat after = statOf(p);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(after.st_mode & 07777, 0604u);
        EXPECT_EQ(readBytes(other), newBytes);
        // Shorter contents shrink the file.
        EXPECT_EQ(writeFileAtomic(other, QByteArrayView("short"), options_), WriteMethod::InPlace);
        // The text was written through the other name, and the longer page must be cut off behind
        // it; without truncation its tail would still follow the five bytes.
        EXPECT_EQ(readBytes(p), QByteArray("short"));
        EXPECT_EQ(backups(), QStringList());    // removed after success
    }
    {
        SCOPED_TRACE("a symbolic link is written through");
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("real")));
        const QString target = file("real/target.htm");
        writeBytes(target, oldBytes);
        ASSERT_EQ(::chmod(nameOf(target).constData(), 0600), 0);
        // a relative link to a relative link
        ASSERT_EQ(::symlink("real/target.htm", nameOf(file("link1.htm")).constData()), 0);
        // Following link2.htm takes two steps, and each relative target counts from the folder of
        // its own link. Both links have to survive, so the write must go to the final target and
        // not to the name it was given.
        ASSERT_EQ(::symlink("link1.htm", nameOf(file("link2.htm")).constData()), 0);
        writeFileAtomic(file("link2.htm"), newBytes, options_);
        EXPECT_TRUE(QFileInfo(file("link2.htm")).isSymLink());
        EXPECT_TRUE(QFileInfo(file("link1.htm")).isSymLink());
        EXPECT_EQ(readBytes(target), newBytes);
        EXPECT_EQ(statOf(target).st_mode & 07777, 0600u);
        // The loop at the end of the test looks at the top folder alone, so leftovers beside the
        // real target are looked for here.
        EXPECT_EQ(entries(file("real")), QStringList({"target.htm"}));
    }
    {
        SCOPED_TRACE("a link to a file that does not exist yet creates it");
        // Uses the folder "real" made by the block before, so the two blocks have to stay in this
        // order.
        ASSERT_EQ(::symlink("real/later.htm", nameOf(file("dangling.htm")).constData()), 0);
        EXPECT_EQ(writeFileAtomic(file("dangling.htm"), newBytes, options_), WriteMethod::Created);
        EXPECT_TRUE(QFileInfo(file("dangling.htm")).isSymLink());
        EXPECT_EQ(readBytes(file("real/later.htm")), newBytes);
    }
    {
        SCOPED_TRACE("an extended attribute keeps the file in place");
        const QString p = file("tagged.htm");
        writeBytes(p, oldBytes);
        // Some file systems refuse user attributes; the checks are then left out without failing
        // the test. Where they work, a replacement file would lack the attribute, so the write has
        // to stay in place. getxattr returns the length of the value, which is 1.
        if (::setxattr(nameOf(p).constData(), "user.pw-test", "1", 1, 0) == 0) {
            EXPECT_EQ(writeFileAtomic(p, newBytes, options_), WriteMethod::InPlace);
            char value[4] = {};
            EXPECT_EQ(::getxattr(nameOf(p).constData(), "user.pw-test", value, sizeof value), 1);
            EXPECT_EQ(readBytes(p), newBytes);
        }
    }
    // No temporary file is left anywhere.
    for (const QString& n : entries(dir_.path()))
        EXPECT_FALSE(n.startsWith(u'.')) << n.toStdString();
}

TEST_F(FileWriteTest, ForeignOwnerKeptByRoot)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to give a file to another user";
    const QString p = file("foreign.htm");
    writeBytes(p, "old");
    // chown takes plain numbers, so these ids need no account on the machine. Root may give files
    // away, so the replacement can get the same owner and a rename remains possible, unlike in the
    // next test.
    ASSERT_EQ(::chown(nameOf(p).constData(), 12345, 23456), 0);
    ASSERT_EQ(::chmod(nameOf(p).constData(), 0664), 0);
    EXPECT_EQ(writeFileAtomic(p, QByteArrayView("new bytes"), options_), WriteMethod::Replaced);
    const struct stat st = statOf(p);
    EXPECT_EQ(readBytes(p), QByteArray("new bytes"));
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
}

// What a user who is not root meets: a file of another owner that the user
// may write, a folder the user may not write, a file the user may not write.
TEST_F(FileWriteTest, WritesOfAnOrdinaryUser)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to set up files of two users";
    const QString shared = file("shared");
    const QString locked = file("locked");
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("shared")));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("locked")));
    // Made in advance and given to nobody, because the fixture's folder belongs to root with mode
    // 0755 and the write under test could not create it there as nobody.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("backup")));
    ASSERT_EQ(::chown(nameOf(shared).constData(), kNobody, kNobody), 0);   // nobody may create here
    ASSERT_EQ(::chown(nameOf(backupDir_).constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(nameOf(locked).constData(), 0755), 0);              // root's: nobody may not

    const QString foreign = shared + "/root-owned.htm";
    writeBytes(foreign, "root's old text");
    ASSERT_EQ(::chmod(nameOf(foreign).constData(), 0666), 0);
    const QString inLocked = locked + "/nobody-owned.htm";
    writeBytes(inLocked, "nobody's old text");
    ASSERT_EQ(::chown(nameOf(inLocked).constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(nameOf(inLocked).constData(), 0644), 0);
    const QString readOnly = shared + "/read-only.htm";
    writeBytes(readOnly, "keep me");
    ASSERT_EQ(::chown(nameOf(readOnly).constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(nameOf(readOnly).constData(), 0444), 0);
    const struct stat foreignBefore = statOf(foreign);
    const struct stat lockedBefore = statOf(inLocked);

    // A local copy, so that the inner lambda can capture the options by value; naming the member
    // there would capture the fixture's this pointer instead.
    const AtomicWriteOptions options = options_;
    // Packs the result into one number: 1 for a write in place, 2 for any other success, and 100
    // plus the error code for a failure, so an errno of 1 or 2 cannot be taken for a success. A
    // refusal with EACCES, which is 13 on Linux, comes back as 113.
    auto code = [&](const QString& path, const QByteArray& bytes) {
        return runAsNobody([=] {
            try {
                return writeFileAtomic(path, bytes, options) == WriteMethod::InPlace ? 1 : 2;
            } catch (const FileWriteError& e) {
                return 100 + e.code();
            }
        });
    };

    // The rename would give root's file to nobody: written in place.
    EXPECT_EQ(code(foreign, "nobody's new text"), 1);
    struct stat st = statOf(foreign);
    EXPECT_EQ(readBytes(foreign), QByteArray("nobody's new text"));
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    // The same inode shows that root's file was really written into and not replaced by a copy
    // owned by nobody.
    EXPECT_EQ(st.st_ino, foreignBefore.st_ino);

    // No new file may be made in the folder: written in place.
    EXPECT_EQ(code(inLocked, "nobody's new text, longer than before"), 1);
    st = statOf(inLocked);
    EXPECT_EQ(readBytes(inLocked), QByteArray("nobody's new text, longer than before"));
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(st.st_ino, lockedBefore.st_ino);
    EXPECT_EQ(entries(locked), QStringList({"nobody-owned.htm"}));

    // A read-only file stays unwritten, although its folder would allow a rename.
    EXPECT_EQ(code(readOnly, "lost"), 100 + EACCES);
    EXPECT_EQ(readBytes(readOnly), QByteArray("keep me"));

    // A new file in a folder nobody may not write: refused.
    EXPECT_EQ(code(locked + "/new.htm", "x"), 100 + EACCES);

    // Backups made for the two writes in place are gone after their success, and the refused
    // writes left none behind.
    EXPECT_EQ(backups(), QStringList());
    EXPECT_EQ(entries(shared), QStringList({"read-only.htm", "root-owned.htm"}));
}

TEST_F(FileWriteTest, RefusedTargets)
{
    struct Case {
        const char* name;
        QString path;
        int code;
    };
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder")));
    // The two links point at each other, so following either never ends and the system reports
    // ELOOP.
    ASSERT_EQ(::symlink("loop-b", nameOf(file("loop-a")).constData()), 0);
    ASSERT_EQ(::symlink("loop-a", nameOf(file("loop-b")).constData()), 0);
    const Case cases[] = {
        {"a folder", file("folder"), EISDIR},
        {"a missing folder", file("no/such/page.htm"), ENOENT},
        {"a file system without files", QStringLiteral("/proc/pw-test.htm"), ENOENT},
        {"a loop of links", file("loop-a"), ELOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = attempt(c.path, "x", options_);
        EXPECT_EQ(o.code, c.code) << o.message.toStdString();
        // The message is exactly the system's text. A sentence about a backup is added only when
        // one was kept, which is the case in FailedWriteInPlaceNamesTheBackup.
        EXPECT_EQ(o.message, systemErrorText(c.code));
    }
    EXPECT_TRUE(QFileInfo(file("folder")).isDir());

    // Leaving an existing file alone.
    writeBytes(file("mine.ini"), "user's");
    AtomicWriteOptions keep = options_;
    // With this flag an existing file is an error and keeps its contents, while a missing one is
    // still created, as the last line shows.
    keep.noReplace = true;
    EXPECT_EQ(attempt(file("mine.ini"), "shipped", keep).code, EEXIST);
    EXPECT_EQ(readBytes(file("mine.ini")), QByteArray("user's"));
    EXPECT_EQ(writeFileAtomic(file("fresh.ini"), QByteArrayView("shipped"), keep), WriteMethod::Created);
}

// The data-loss fault: on a full disk the old file stays whole and the real
// error is reported, for a page smaller and one larger than any buffer of
// the write, by rename and in place.
TEST_F(FileWriteTest, FullFileSystemKeepsTheOldFile)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    for (const qsizetype size : {qsizetype(2000), qsizetype(1) << 20}) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (linked ? " in place" : " by rename"));
            // Mounted anew for each combination of size and method, so the free space and the list
            // of files do not depend on an earlier round.
            SmallFileSystem fs(2048);
            ASSERT_TRUE(fs.mounted());
            const QString page = fs.filePath("page.htm");
            const QByteArray oldBytes = pageOf(size, 1);
            writeBytes(page, oldBytes);
            if (linked) {
                // A second name is what makes the write go in place; without it the same page is
                // replaced by rename.
                ASSERT_EQ(::link(nameOf(page).constData(), nameOf(fs.filePath("twin.htm")).constData()), 0);
            }
            // Has to come after the old page and its link are in place, since nothing more fits
            // afterwards.
            fs.fill();

            // Larger by more than a page: a write in place needs new blocks too.
            const Outcome o = attempt(page, pageOf(size + 10000, 2), options_);
            EXPECT_EQ(o.code, ENOSPC);
            // Written out instead of taken from systemErrorText, so a wrong text in that function
            // would fail here too.
            EXPECT_EQ(o.message, QStringLiteral("На устройстве не осталось свободного места"));
            // The old contents are still whole in the page itself, so there is no backup to name,
            // and none may be left in the backup folder.
            EXPECT_EQ(o.backup, QString());
            EXPECT_EQ(readBytes(page), oldBytes);
            EXPECT_EQ(statOf(page).st_nlink, linked ? 2u : 1u);
            QStringList expected = {"filler", "page.htm"};
            if (linked)
                expected.append("twin.htm");
            EXPECT_EQ(entries(fs.path()), expected);
            EXPECT_EQ(backups(), QStringList());
        }
    }
}

TEST_F(FileWriteTest, FileSizeLimitKeepsTheOldFile)
{
    for (const qsizetype size : {qsizetype(2000), qsizetype(1) << 20}) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (linked ? " in place" : " by rename"));
            // A folder of its own for each round, so that the exact list of entries below can show
            // a forgotten temporary file.
            QTemporaryDir dir;
            const QString page = dir.filePath("page.htm");
            const QByteArray oldBytes = pageOf(size, 1);
            writeBytes(page, oldBytes);
            if (linked) {
                ASSERT_EQ(::link(nameOf(page).constData(), nameOf(dir.filePath("twin.htm")).constData()), 0);
            }
            Outcome o;
            {
                // Half the size of the page: 1000 bytes for the page of 2000. The inner block ends
                // the limit before the checks, which read files and may have to print. Unlike the
                // full file system, this fault can be produced without root.
                FileSizeLimit limit(rlim_t(size / 2));
                ASSERT_TRUE(limit.active());
                o = attempt(page, pageOf(size, 2), options_);
            }
            EXPECT_EQ(o.code, EFBIG);
            EXPECT_EQ(o.message, systemErrorText(EFBIG));
            EXPECT_EQ(readBytes(page), oldBytes);
            EXPECT_EQ(entries(dir.path()), linked ? QStringList({"page.htm", "twin.htm"}) : QStringList({"page.htm"}));
            EXPECT_EQ(backups(), QStringList());
        }
    }
}

// A write in place that fails after its first byte (an I/O error of the
// disk) leaves the backup and names it; the backup holds the old contents.
TEST_F(FileWriteTest, FailedWriteInPlaceNamesTheBackup)
{
    const QString page = file("page.htm");
    const QByteArray oldBytes = pageOf(300000, 1);
    writeBytes(page, oldBytes);
    ASSERT_EQ(::link(nameOf(page).constData(), nameOf(file("twin.htm")).constData()), 0);

    // The second link above sends the write through pwrite. The first 1000 bytes of the page are
    // then already overwritten when EIO comes, so the backup is the one complete copy of the old
    // text. The value goes back to -1 at once, so that later writes work again.
    pwriteFault.failAfter = 1000;
    const Outcome o = attempt(page, pageOf(300000, 2), options_);
    pwriteFault.failAfter = -1;
    EXPECT_EQ(o.code, EIO);
    // The backup and, beside it, the record of the file it belongs to.
    ASSERT_EQ(backups().size(), 2);
    // The record is named like the backup with a suffix added, so it sorts behind it, and first()
    // is the backup itself.
    EXPECT_EQ(o.backup, backupDir_ + QLatin1Char('/') + backups().first());
    EXPECT_TRUE(backups().first().startsWith(QStringLiteral("page.htm~")));
    EXPECT_EQ(backups().last(), backups().first() + QStringLiteral(".record"));
    EXPECT_EQ(readBytes(o.backup), oldBytes);
    // The copy can be read by its owner alone, so saving does not show a private page to other
    // users; its folder is closed in the same way below.
    EXPECT_EQ(statOf(o.backup).st_mode & 07777, 0600u);
    EXPECT_EQ(o.message, systemErrorText(EIO) + QStringLiteral(". Прежнее содержимое файла сохранено в \"%1\".").arg(o.backup));
    EXPECT_EQ(statOf(backupDir_).st_mode & 07777, 0700u);

    // A backup that cannot be made stops the save before the file changes.
    writeBytes(page, oldBytes);
    AtomicWriteOptions nowhere = options_;
    // A path below a regular file can never become a folder, so making the backup fails with
    // ENOTDIR. The page must then be untouched, since a write in place without a backup could lose
    // the old text.
    nowhere.backupDir = file("twin.htm") + QStringLiteral("/backup");
    const Outcome refused = attempt(page, pageOf(1000, 3), nowhere);
    EXPECT_EQ(refused.code, ENOTDIR);
    EXPECT_EQ(refused.backup, QString());
    EXPECT_EQ(readBytes(page), oldBytes);
}

TEST_F(FileWriteTest, ScratchFileIsPrivateAndWrittenInPlace)
{
    const QString p = file("temp.htm");
    // The contents may come in several pieces, which are written one after the other without
    // anything between them.
    writeScratchFile(p, ByteParts{QByteArrayView("first "), QByteArrayView("text")});
    EXPECT_EQ(readBytes(p), QByteArray("first text"));
    EXPECT_EQ(statOf(p).st_mode & 07777, 0600u);
    const ino_t inode = statOf(p).st_ino;

    // An existing file of ours gets the private mode back; same inode.
    ASSERT_EQ(::chmod(nameOf(p).constData(), 0644), 0);
    writeScratchFile(p, QByteArrayView("second"));
    EXPECT_EQ(readBytes(p), QByteArray("second"));
    EXPECT_EQ(statOf(p).st_mode & 07777, 0600u);
    EXPECT_EQ(statOf(p).st_ino, inode);

    // A link put in its place is refused; its target stays untouched.
    const QString victim = file("victim.txt");
    writeBytes(victim, "precious");
    ASSERT_TRUE(QFile::remove(p));
    // Stands for a link planted at a known temporary name. Following it would overwrite the
    // target, so the write must fail, and the error names the scratch path and not the target.
    ASSERT_EQ(::symlink(nameOf(victim).constData(), nameOf(p).constData()), 0);
    try {
        writeScratchFile(p, QByteArrayView("scratch"));
        // Reached only if nothing was thrown. The try block is used instead of EXPECT_THROW
        // because the code and path of the exception are checked as well.
        ADD_FAILURE() << "no error";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.code(), ELOOP);
        EXPECT_EQ(e.path(), p);
    }
    EXPECT_EQ(readBytes(victim), QByteArray("precious"));

    // Errors carry the system's reason.
    try {
        writeScratchFile(file("no/dir/temp.htm"), QByteArrayView("x"));
        ADD_FAILURE() << "no error";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.code(), ENOENT);
        EXPECT_EQ(e.message(), systemErrorText(ENOENT));
    }
    {
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.active());
        EXPECT_THROW(writeScratchFile(file("big.htm"), pageOf(5000, 1)), FileWriteError);
    }
}

// Whatever stands at the scratch file's name that is not a regular file is
// replaced, never opened: a FIFO would block the open until a reader came.
TEST_F(FileWriteTest, ScratchFileReplacesWhatIsNotARegularFile)
{
    const QString p = file("temp.htm");
    struct Case {
        const char* name;
        std::function<bool()> plant;
    };
    // Each entry creates its object at the name p and returns whether that worked, so a failed
    // preparation stops the test instead of passing for a good write.
    const Case cases[] = {
        {"FIFO", [&] { return ::mkfifo(nameOf(p).constData(), 0666) == 0; }},
        {"socket", [&] { return makeSocketFile(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.plant());
        bool rescued = false;
        {
            // Frees a write that hangs on the FIFO, so a wrong open is reported as a failure and
            // does not block the whole run. The answer is copied out before the block ends, as the
            // helper does not live longer.
            FifoRescue rescue(p, FifoRescue::Waiting::Writer);
            EXPECT_NO_THROW(writeScratchFile(p, QByteArrayView("scratch")));
            rescued = rescue.rescued();
        }
        EXPECT_FALSE(rescued) << "the write waited for a reader";
        EXPECT_TRUE(S_ISREG(statOf(p).st_mode));
        EXPECT_EQ(statOf(p).st_mode & 07777, 0600u);
        EXPECT_EQ(readBytes(p), QByteArray("scratch"));
        // The name has to be free again, because creating the next object fails if something
        // already stands there.
        ASSERT_TRUE(QFile::remove(p));
    }
    // A folder is not removed.
    ASSERT_TRUE(QDir().mkpath(p + QStringLiteral("/inner")));
    try {
        writeScratchFile(p, QByteArrayView("scratch"));
        ADD_FAILURE() << "no error";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.code(), EISDIR);
    }
    EXPECT_TRUE(QFileInfo(p + QStringLiteral("/inner")).isDir());
}

TEST_F(FileWriteTest, StampFollowsSizeAndTime)
{
    const QString p = file("page.htm");
    EXPECT_FALSE(FileStamp::of(p).exists);
    writeBytes(p, "12345");
    const FileStamp first = FileStamp::of(p);
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(first.size, 5);
    EXPECT_EQ(FileStamp::of(p), first);

    // Same size, another time.
    struct timeval times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimes(nameOf(p).constData(), times), 0);
    const FileStamp touched = FileStamp::of(p);
    EXPECT_NE(touched, first);
    // The cast comes before the multiplication because the product, 10^18, overflows int but fits
    // in 64 bits.
    EXPECT_EQ(touched.mtimeNs, qint64(1000000000) * 1000000000);

    writeBytes(p, "123456");
    // Writing changed the time as well; putting it back leaves the size, 6 instead of 5, as the
    // only difference between the stamps.
    ASSERT_EQ(::utimes(nameOf(p).constData(), times), 0);
    EXPECT_NE(FileStamp::of(p), touched);    // same time, another size
}

TEST(SystemError, RussianTexts)
{
    const QString catalogue = QStringLiteral("/usr/share/locale/ru/LC_MESSAGES/libc.mo");
    const int common[] = {EPERM, ENOENT, EIO, EACCES, EEXIST, ENOTDIR, EISDIR, EINVAL, EMFILE, EFBIG,
                          ENOSPC, EROFS, EMLINK, ENAMETOOLONG, ELOOP, EDQUOT, EBUSY, ETXTBSY, EXDEV};
    // An empty source selects the built-in table. Both rounds must give Russian text for these
    // common codes, also on a machine without the catalogue.
    for (const QString& source : {catalogue, QString()}) {
        for (int code : common) {
            SCOPED_TRACE(std::to_string(code) + (source.isEmpty() ? " own table" : " catalogue"));
            const QString text = systemErrorText(code, source);
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("[А-Яа-я]")))) << text.toStdString();
            // The general text for an unknown error is Russian too and would pass the check above,
            // so it is ruled out separately.
            EXPECT_NE(text, QStringLiteral("Неизвестная ошибка"));
        }
    }
    EXPECT_EQ(systemErrorText(ENOSPC, QString()), QStringLiteral("На устройстве не осталось свободного места"));
    EXPECT_EQ(systemErrorText(EACCES, QString()), QStringLiteral("Отказано в доступе"));
    // A code without a text still names itself.
    EXPECT_TRUE(systemErrorText(4000, QString()).contains(QStringLiteral("4000")));
    // A catalogue that cannot be found is not an error: the text then falls back to one that
    // carries the number of the code.
    EXPECT_TRUE(systemErrorText(ENOTSOCK, QStringLiteral("/nonexistent.mo")).contains(QString::number(ENOTSOCK)));

    // Everything above has already run without the catalogue; the skip affects the last two
    // checks, which compare with the library's own wording. ENOTSOCK has that wording only there.
    if (!QFileInfo::exists(catalogue))
        GTEST_SKIP() << "the C library's Russian messages (libc-l10n) are not installed";
    EXPECT_EQ(systemErrorText(ENOSPC), QStringLiteral("На устройстве не осталось свободного места"));
    EXPECT_EQ(systemErrorText(ENOTSOCK), QStringLiteral("Операция для сокета применена к не-сокету"));
}
