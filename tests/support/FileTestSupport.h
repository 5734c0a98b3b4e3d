#pragma once
// Shared pieces of the file tests: a file's status, a small full file
// system, a file-size limit, and running a step as another user.
#include <gtest/gtest.h>

#include "AtomicWrite.h"
#include "TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace filetest {

inline QByteArray nameOf(const QString& path)
{
    return QFile::encodeName(path);
}

// The path as the plain C++ file functions take it.
inline std::string sys(const QString& path)
{
    return nameOf(path).toStdString();
}

inline struct stat statOf(const QString& path)
{
    struct stat st {};
    if (::stat(nameOf(path).constData(), &st) != 0)
        st.st_ino = 0;
    return st;
}

// Deterministic bytes of a page of `size` bytes.
inline QByteArray pageOf(qsizetype size, char seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = (i % 61 == 60) ? '\n' : char('a' + (seed + i) % 26);
    return b;
}

// Names in a folder, hidden ones too.
inline QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

inline bool isRoot()
{
    return ::geteuid() == 0;
}

constexpr uid_t kNobody = 65534;

// Runs `step` in a child process with the user and group ids of nobody;
// returns its result (0..255), or -1 when the child could not drop its
// rights or died.
inline int runAsNobody(const std::function<int()>& step)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(255);
        int result = 254;
        try {
            result = step();
        } catch (...) {
        }
        ::_exit(result & 0xFF);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

// A folder for the backups of the kill tests: in memory (/dev/shm) where
// there is one, so that flushing a backup takes no time and a write in place
// begins at once after its backup appears, where a kill then tears it.
inline QString quickTempRoot()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

// Runs `step` in a child process (as nobody when asked) and kills it: after
// `delayUs`, or, with a backup folder, `delayUs` after a backup has been
// made visible there, which is just before a write in place begins (the
// moment a kill tears the file); true when it was killed before it ended.
inline bool killDuring(const std::function<void()>& step, int delayUs, bool asNobody = false,
                       const QString& afterBackupIn = QString())
{
    const int watch = afterBackupIn.isEmpty() ? -1 : ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0)
        ::inotify_add_watch(watch, nameOf(afterBackupIn).constData(), IN_MOVED_TO);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        step();
        ::_exit(0);
    }
    for (bool seen = watch < 0; !seen;) {
        struct pollfd p {watch, POLLIN, 0};
        if (::poll(&p, 1, 3000) <= 0)
            break;
        alignas(struct inotify_event) char buf[4096];
        const ssize_t n = ::read(watch, buf, sizeof buf);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const struct inotify_event*>(buf + at);
            const std::string name = e->len ? std::string(e->name) : std::string();
            if (!name.empty() && name[0] != '.' && name.find(".record") == std::string::npos)
                seen = true;
            at += ssize_t(sizeof(struct inotify_event) + e->len);
        }
    }
    if (watch >= 0)
        ::close(watch);
    ::usleep(useconds_t(delayUs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
}

// The bytes as a save in pieces of 4 KB hands them over: each piece is one
// write of the file, which leaves a kill time to land in the middle.
inline pw::fileio::ByteSpans inPieces(const QByteArray& bytes)
{
    pw::fileio::ByteSpans parts;
    for (qsizetype at = 0; at < bytes.size(); at += 4096)
        parts.emplace_back(bytes.constData() + at, size_t(std::min<qsizetype>(4096, bytes.size() - at)));
    return parts;
}

// Tears `page` (a file with a second name, so written in place) as a copy
// of the program killed during its save of `newBytes` would, its backup in
// `backups`; false when no kill landed in the middle of the write.
inline bool tearByKilling(const QString& page, const QByteArray& oldBytes, const QByteArray& newBytes, const QString& backups)
{
    const std::string target = nameOf(page).toStdString();
    const pw::fileio::ByteSpans pieces = inPieces(newBytes);
    pw::fileio::WriteOptions options;
    options.backupDir = sys(backups);
    for (int kill = 0; kill < 400; ++kill) {
        writeBytes(page, oldBytes);
        killDuring([&] { pw::fileio::writeAtomic(target, pieces, options); }, kill * 37 % 800, false, backups);
        const QByteArray now = readBytes(page);
        if (now != oldBytes && now != newBytes)
            return true;
        pw::fileio::findInterruptedWrite(target, options.backupDir);    // takes away what that kill left
    }
    return false;
}

// Runs body(0) to body(processes - 1) in as many child processes, all let go
// at the same moment; true when every one of them returned true.
inline bool runAtOnce(int processes, const std::function<bool(int)>& body)
{
    int start[2];
    if (::pipe(start) != 0)
        return false;
    std::vector<pid_t> pids;
    for (int n = 0; n < processes; ++n) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(start[1]);
            char c;
            while (::read(start[0], &c, 1) < 0 && errno == EINTR) {
            }   // returns once the parent lets all go
            bool ok = false;
            try {
                ok = body(n);
            } catch (...) {
            }
            ::_exit(ok ? 0 : 1);
        }
        if (pid > 0)
            pids.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    bool all = int(pids.size()) == processes;
    for (pid_t pid : pids) {
        int status = 0;
        all = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && all;
    }
    return all;
}

// A tmpfs of `kilobytes` mounted on a new temporary folder (root only),
// unmounted when it goes.
class SmallFileSystem {
public:
    explicit SmallFileSystem(int kilobytes)
    {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        mounted_ = ::mount("tmpfs", nameOf(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(nameOf(dir_.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Fills the free space with a filler file, so that the next block a
    // write needs is refused.
    void fill()
    {
        QFile f(filePath(QStringLiteral("filler")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        const int fd = f.handle();
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), block.size()) > 0) {
        }
        ASSERT_EQ(errno, ENOSPC);
        char one = 'f';
        while (::write(fd, &one, 1) > 0) {
        }
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// A file-size limit for this process while it lives; SIGXFSZ ignored, so
// that an over-long write fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved_;
        small.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool active() const { return active_; }

private:
    struct rlimit saved_ {};
    void (*oldHandler_)(int) = nullptr;
    bool active_ = false;
};

} // namespace filetest
