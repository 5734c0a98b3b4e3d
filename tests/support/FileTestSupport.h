#pragma once
// Shared pieces of the file tests: a file's status, a small full file
// system, a file-size limit, and running a step as another user.
#include <gtest/gtest.h>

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
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace filetest {

inline QByteArray nameOf(const QString& path)
{
    return QFile::encodeName(path);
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
