// The Qt-free atomic write as the checker program uses it: contents written
// in pieces, links not followed, failures as errno values.
#include "AtomicWrite.h"
#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pw;

using namespace filetest;
using namespace pw::fileio;

namespace {

// Each test gets a temporary folder of its own, with the backup folder inside it. SetUp only names
// the backup folder and does not create it; a test that stages contents there leaves that to the
// writer. Leftovers are looked for with names() in the folder and with backups() in the backup
// folder.
class AtomicWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        backupDir_ = dir_.filePath(QStringLiteral("backup"));
        options_.backupDir = sys(backupDir_);
    }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Names in the folder other than the backup folder, hidden ones too.
    QStringList names() const
    {
        QStringList n = entries(dir_.path());
        n.removeAll(QStringLiteral("backup"));
        return n;
    }
    QStringList backups() const { return entries(backupDir_); }

    QTemporaryDir dir_;
    QString backupDir_;
    WriteOptions options_;
};

} // namespace

// A page with a single name is replaced by renaming a finished temporary file over it. Both
// settings of durable must give the same visible result. The blocks after the loop check that an
// uncommitted writer changes nothing, whether discard() or the destructor ends it.
TEST_F(AtomicWriterTest, PiecesByRenameStayApartUntilCommit)
{
    const QString page = file("page.htm");
    for (const bool durable : {true, false}) {
        SCOPED_TRACE(durable ? "flushed" : "not flushed");
        // The second pass finds "new page" left by the first, so the old text is put back before
        // mode and inode are noted.
        writeBytes(page, "old page");
        ASSERT_EQ(::chmod(nameOf(page).constData(), 0640), 0);
        // The old file still exists while the temporary one is made, so the two cannot share an
        // inode number. A changed number after commit() therefore shows a rename, not a rewrite.
        const ino_t before = statOf(page).st_ino;
        WriteOptions o = options_;
        o.durable = durable;
        AtomicWriter w;
        ASSERT_EQ(w.begin(sys(page), o), 0);
        EXPECT_TRUE(w.write("new "));
        EXPECT_TRUE(w.write("page"));
        EXPECT_TRUE(w.ok());
        // The pieces are read back from a new file beside the page; the page is untouched.
        const QString temp = QFile::decodeName(QByteArray::fromStdString(w.tempPath()));
        EXPECT_EQ(QFileInfo(temp).absolutePath(), dir_.path());
        // Read while the writer is still open: both pieces must already have reached the file.
        EXPECT_EQ(readBytes(temp), QByteArray("new page"));
        EXPECT_EQ(readBytes(page), QByteArray("old page"));
        const WriteResult r = w.commit();
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.method, WriteMethod::Replaced);
        EXPECT_EQ(readBytes(page), QByteArray("new page"));
        EXPECT_EQ(statOf(page).st_mode & 07777, 0640u);
        EXPECT_NE(statOf(page).st_ino, before);
        EXPECT_EQ(names(), QStringList({"page.htm"}));
    }

    // Discarded, or dropped uncommitted: the page as it was, nothing left.
    {
        AtomicWriter w;
        ASSERT_EQ(w.begin(sys(page), options_), 0);
        w.write("lost");
        w.discard();
        EXPECT_FALSE(w.ok());
        // After discard() nothing is left to commit, so commit() has to report an error, not a
        // success that wrote nothing.
        EXPECT_NE(w.commit().error, 0);
    }
    {
        AtomicWriter w;
        ASSERT_EQ(w.begin(sys(file("fresh.txt")), options_), 0);
        w.write("lost too");
    }
    EXPECT_EQ(readBytes(page), QByteArray("new page"));
    EXPECT_EQ(names(), QStringList({"page.htm"}));
}

// With a second hard link, a rename would give page a new inode and leave twin with the old text.
// The writer therefore collects the pieces in a file in the backup folder and copies them into the
// existing inode at commit.
TEST_F(AtomicWriterTest, PiecesForAWriteInPlaceAreStagedInTheBackupFolder)
{
    const QString page = file("page.htm");
    const QString twin = file("twin.htm");
    writeBytes(page, pageOf(400000, 1));
    ASSERT_EQ(::link(nameOf(page).constData(), nameOf(twin).constData()), 0);
    const ino_t inode = statOf(page).st_ino;

    // Larger than the copy buffer, in pieces of odd sizes.
    const QByteArray newBytes = pageOf(700001, 2);
    AtomicWriter w;
    ASSERT_EQ(w.begin(sys(page), options_), 0);
    // 700001 bytes in steps of 99991 make seven full pieces and a last one of 64 bytes, hence the
    // min() for the length.
    for (qsizetype at = 0; at < newBytes.size(); at += 99991)
        ASSERT_TRUE(w.write(std::string_view(newBytes.constData() + at, size_t(std::min<qsizetype>(99991, newBytes.size() - at)))));
    const QString staged = QFile::decodeName(QByteArray::fromStdString(w.tempPath()));
    EXPECT_EQ(QFileInfo(staged).absolutePath(), backupDir_);
    EXPECT_EQ(statOf(staged).st_mode & 07777, 0600u);
    EXPECT_EQ(readBytes(page), pageOf(400000, 1));
    const WriteResult r = w.commit();
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.method, WriteMethod::InPlace);
    // Read through the other name: the new bytes show up there only if the shared inode itself was
    // written.
    EXPECT_EQ(readBytes(twin), newBytes);
    EXPECT_EQ(statOf(page).st_ino, inode);
    EXPECT_EQ(statOf(page).st_nlink, 2u);
    EXPECT_EQ(backups(), QStringList());
    EXPECT_EQ(names(), QStringList({"page.htm", "twin.htm"}));

    // Dropped uncommitted: the staged contents go, the file stays.
    {
        AtomicWriter dropped;
        ASSERT_EQ(dropped.begin(sys(page), options_), 0);
        dropped.write("lost");
    }
    EXPECT_EQ(readBytes(page), newBytes);
    EXPECT_EQ(backups(), QStringList());
}

// Turning followLinks off concerns symbolic links alone: the link gives way to a regular file and
// its target stays as it is. A hard link is just another name of the same inode, so it is still
// written in place.
TEST_F(AtomicWriterTest, ALinkNotFollowedIsReplacedAndItsTargetKept)
{
    const QString victim = file("victim.txt");
    writeBytes(victim, "precious");
    WriteOptions noFollow = options_;
    noFollow.followLinks = false;

    {
        SCOPED_TRACE("whole bytes");
        const QString link = file("errors.txt");
        ASSERT_EQ(::symlink("victim.txt", nameOf(link).constData()), 0);
        const WriteResult r = writeAtomic(sys(link), {"re", "port"}, noFollow);
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.method, WriteMethod::Replaced);
        EXPECT_FALSE(QFileInfo(link).isSymLink());
        EXPECT_EQ(readBytes(link), QByteArray("report"));
    }
    {
        SCOPED_TRACE("in pieces, a dangling link");
        const QString link = file("temp.htm");
        // The folder elsewhere does not exist, so following this link would find no place to
        // write. Replacing the link must work regardless.
        ASSERT_EQ(::symlink("elsewhere/page.htm", nameOf(link).constData()), 0);
        AtomicWriter w;
        ASSERT_EQ(w.begin(sys(link), noFollow), 0);
        w.write("page");
        EXPECT_TRUE(w.commit().ok());
        EXPECT_FALSE(QFileInfo(link).isSymLink());
        EXPECT_EQ(readBytes(link), QByteArray("page"));
    }
    {
        SCOPED_TRACE("a hard link is still written in place");
        const QString twin = file("victim-twin.txt");
        ASSERT_EQ(::link(nameOf(victim).constData(), nameOf(twin).constData()), 0);
        EXPECT_EQ(writeAtomic(sys(twin), {"shared"}, noFollow).method, WriteMethod::InPlace);
        EXPECT_EQ(readBytes(victim), QByteArray("shared"));
        // The twin has to go, as the list of names below does not include it.
        ASSERT_TRUE(QFile::remove(twin));
        writeBytes(victim, "precious");
    }
    EXPECT_EQ(readBytes(victim), QByteArray("precious"));
    EXPECT_EQ(names(), QStringList({"errors.txt", "temp.htm", "victim.txt"}));

    // Followed, the same link is written through.
    ASSERT_TRUE(QFile::remove(file("errors.txt")));
    ASSERT_EQ(::symlink("victim.txt", nameOf(file("errors.txt")).constData()), 0);
    EXPECT_TRUE(writeAtomic(sys(file("errors.txt")), {"through"}, options_).ok());
    EXPECT_TRUE(QFileInfo(file("errors.txt")).isSymLink());
    EXPECT_EQ(readBytes(victim), QByteArray("through"));
}

// A failure at any step: the errno, the old file whole, no file left over.
TEST_F(AtomicWriterTest, FailuresLeaveTheFileAndNoTemporaryFile)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder")));
    const QString page = file("page.htm");
    writeBytes(page, "old page");
    WriteOptions keep = options_;
    keep.noReplace = true;
    struct Refused {
        const char* name;
        QString path;
        WriteOptions options;
        int code;
    };
    const Refused refused[] = {
        {"a missing folder", file("no/such/page.htm"), options_, ENOENT},
        {"a folder", file("folder"), options_, EISDIR},
        {"an existing file left alone", page, keep, EEXIST},
    };
    // begin() already refuses these, and the writer then stays failed: error() and commit() repeat
    // the first errno, and write() takes nothing. The one-call writeAtomic must give the same
    // code.
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        AtomicWriter w;
        EXPECT_EQ(w.begin(sys(c.path), c.options), c.code);
        EXPECT_EQ(w.error(), c.code);
        EXPECT_FALSE(w.write("x"));
        EXPECT_EQ(w.commit().error, c.code);
        EXPECT_EQ(writeAtomic(sys(c.path), {"x"}, c.options).error, c.code);
    }

    // A size limit stops the pieces before the page changes, by rename and
    // for a write in place.
    ASSERT_EQ(::link(nameOf(page).constData(), nameOf(file("twin.htm")).constData()), 0);
    // single.htm has one name and goes by rename; page has the twin linked above, so its pieces
    // are staged in the backup folder. The limit must stop both routes before the target is
    // touched.
    for (const QString& target : {file("single.htm"), page}) {
        SCOPED_TRACE(target.toStdString());
        if (target != page)
            writeBytes(target, "old page");
        AtomicWriter w;
        WriteResult r;
        {
            // The limit lasts for this block: commit() still runs under it, the checks below do
            // not. The writer and its result are declared outside to outlive it.
            FileSizeLimit limit(1000);
            ASSERT_TRUE(limit.active());
            ASSERT_EQ(w.begin(sys(target), options_), 0);
            EXPECT_FALSE(w.write(std::string(5000, 'x')));
            EXPECT_EQ(w.error(), EFBIG);
            r = w.commit();
        }
        EXPECT_EQ(r.error, EFBIG);
        EXPECT_EQ(r.backupPath, std::string());
        EXPECT_EQ(readBytes(target), QByteArray("old page"));
    }
    EXPECT_EQ(names(), QStringList({"folder", "page.htm", "single.htm", "twin.htm"}));
    EXPECT_EQ(backups(), QStringList());
}

TEST_F(AtomicWriterTest, AFullDiskLeavesThePageAsItWas)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    SmallFileSystem fs(256);
    ASSERT_TRUE(fs.mounted());
    const QString page = fs.filePath("page.htm");
    writeBytes(page, pageOf(2000, 1));
    fs.fill();
    AtomicWriter w;
    ASSERT_EQ(w.begin(sys(page), options_), 0);
    // Small pieces: a full disk shows in a write at the latest when a page
    // of the file system is full, else in the flush.
    for (int i = 0; i < 10 && w.write(std::string(1000, 'n')); ++i) {
    }
    // The loop may stop early or send all 10000 bytes, so the error is checked here: commit()
    // reports ENOSPC whichever step met it.
    const WriteResult r = w.commit();
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_EQ(readBytes(page), pageOf(2000, 1));
    EXPECT_EQ(entries(fs.path()), QStringList({"filler", "page.htm"}));
}

// In "/../..//c.htm" both ".." steps stay at the root and the double slash counts as one, which
// gives "/c.htm". A trailing slash is dropped except for the root itself, and a relative path is
// put after the current folder before it is cleaned.
TEST(AtomicWritePaths, AbsoluteAndClean)
{
    const std::string cwd = sys(QDir::currentPath());
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"/a/b/c.htm", "/a/b/c.htm"},
        {"/a//b/./c.htm", "/a/b/c.htm"},
        {"/a/b/../c.htm", "/a/c.htm"},
        {"/../..//c.htm", "/c.htm"},
        {"/a/b/", "/a/b"},
        {"/", "/"},
        {"page.htm", cwd + "/page.htm"},
        {"./x/../page.htm", cwd + "/page.htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(absolutePath(c.in), c.out) << c.in;
}

// Two copies of the program saving one page over and over, each asking
// (here: taking the other's version as the one to overwrite) when the page
// changed since it last looked. No save ever replaces a version its copy did
// not know: every version on disk is the base of exactly one later save, the
// last one excepted. And each copy's stamp is that of the file it wrote.
TEST_F(AtomicWriterTest, TwoCopiesSavingOnePageNeverLoseAVersionUnasked)
{
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "written in place" : "replaced by rename");
        const QString page = file(linked ? "linked.htm" : "page.htm");
        writeBytes(page, "0 0\n");
        if (linked) {
            ASSERT_EQ(::link(nameOf(page).constData(), nameOf(file("linked-twin.htm")).constData()), 0);
        }
        const std::string target = sys(page);
        const WriteOptions base = options_;
        constexpr int kSaves = 150;

        // One copy: its saves as "id base" lines, one per save that landed.
        const auto copy = [target, base](int first) {
            const auto current = [&target](int* id) {
                // The version on disk and its stamp, read from one descriptor.
                const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
                struct stat st {};
                char buf[64] = {};
                ::fstat(fd, &st);
                if (::pread(fd, buf, sizeof buf - 1, 0) < 0)
                    buf[0] = '\0';
                ::close(fd);
                *id = std::atoi(buf);
                return Stamp{true, st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
            };
            int knownId = 0;
            Stamp known = current(&knownId);
            std::string log;
            for (int i = 0; i < kSaves;) {
                const int id = first + i;
                // Sizes of their own for every version: no two stamps alike.
                const std::string bytes =
                    std::to_string(id) + ' ' + std::to_string(knownId) + '\n' + std::string(size_t(id), 'x');
                WriteOptions o = base;
                o.unchangedSince = known;
                const WriteResult r = writeAtomic(target, {bytes}, o);
                if (r.changedOnDisk) {
                    known = current(&knownId);    // asked, and told to overwrite it
                    continue;
                }
                if (!r.ok() || r.stamp.size != int64_t(bytes.size()))
                    return std::string("bad save ") + std::to_string(r.error);
                log += std::to_string(id) + ' ' + std::to_string(knownId) + '\n';
                known = r.stamp;
                knownId = id;
                ++i;
            }
            return log;
        };
        int fds[2][2];
        pid_t pids[2];
        for (int c = 0; c < 2; ++c) {
            ASSERT_EQ(::pipe(fds[c]), 0);
            pids[c] = ::fork();
            if (pids[c] == 0) {
                const std::string out = copy(c == 0 ? 1000 : 2000);
                (void)!::write(fds[c][1], out.data(), out.size());
                ::_exit(0);
            }
            ::close(fds[c][1]);
        }
        QList<QPair<int, int>> saves;
        for (int c = 0; c < 2; ++c) {
            QByteArray out;
            char buf[4096];
            for (ssize_t n; (n = ::read(fds[c][0], buf, sizeof buf)) > 0;)
                out.append(buf, n);
            ::close(fds[c][0]);
            ::waitpid(pids[c], nullptr, 0);
            for (const QByteArray& line : out.split('\n')) {
                if (line.isEmpty())
                    continue;
                const QList<QByteArray> f = line.split(' ');
                ASSERT_EQ(f.size(), 2) << line.toStdString();
                saves.append({f[0].toInt(), f[1].toInt()});
            }
        }
        ASSERT_EQ(saves.size(), 2 * kSaves);
        const int last = readBytes(page).split(' ').value(0).toInt();
        // Each version (the first one, 0, too) is the base of exactly one
        // save, but for the last one, which is the base of none.
        QMap<int, int> based;
        for (const auto& s : saves)
            ++based[s.second];
        QSet<int> versions{0};
        for (const auto& s : saves)
            versions.insert(s.first);
        for (int v : versions)
            EXPECT_EQ(based.value(v), v == last ? 0 : 1) << "version " << v;
        EXPECT_EQ(backups(), QStringList());
    }
}
