#include "checker/CheckerRun.h"

#include "platform/core/PwError.h"
#include "platform/core/SystemError.h"
#include "platform/services/Services.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace pw {

namespace {

PwError refuse(const QString& dir, const QString& why)
{
    return PwError(QStringLiteral("Рабочую папку проверки \"%1\" нельзя использовать: %2.").arg(dir, why));
}

QString systemReason(int err)
{
    // Lower case: the reason goes on after a colon.
    QString text = systemErrorText(err);
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

// A directory of the effective user that no one else may enter.
bool isPrivateDir(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()
        && (st.st_mode & 07777) == 0700;
}

// A descriptor closed on every path out of a scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// The directory `name` in `parent` (AT_FDCWD: a path), opened without
// following a link, when it is a directory of the effective user; a looser
// mode is made 0700 through the descriptor, so that from then on no one
// else can add, remove or rename an entry in it. -1 for anything else.
int openOwnDir(int parent, const QByteArray& name)
{
    Descriptor fd(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return -1;
    if ((st.st_mode & 07777) != 0700
        && (::fchmod(fd.get(), 0700) != 0 || ::fstat(fd.get(), &st) != 0 || (st.st_mode & 07777) != 0700))
        return -1;
    return ::dup(fd.get());
}

// Takes the entry `name` out of the user's private directory `dir` without
// looking inside it: a name that is not a directory is removed (only the
// name: what a link points at, or another link of the same file, is left
// alone); a directory, which another user may have planted while the
// directory was open, is never walked: an empty one is removed, any other
// is moved aside under a hidden name in `dir`.
bool moveAside(int dir, const char* name, const struct stat& st)
{
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dir, name, 0) == 0 || errno == ENOENT;
    if (::unlinkat(dir, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
        return true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned bits = 0;
        if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != ssize_t(sizeof bits))
            bits = unsigned(::getpid()) * 2654435761u + unsigned(attempt);
        char aside[64];
        std::snprintf(aside, sizeof aside, ".%s.aside-%08x", name, bits);
        if (::renameat2(dir, name, dir, aside, RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// One work file in the private directory `dir`: a regular file of the
// user's own with a single link, or created so (without following a link);
// anything else in its place is taken out first. Every step is relative to
// the directory's descriptor.
bool secureWorkFile(int dir, const char* name)
{
    struct stat st;
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1)
            return true;
        if (!moveAside(dir, name, st))
            return false;
    } else if (errno != ENOENT) {
        return false;
    }
    const int fd = ::openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

// The directory at `path` made the user's private work directory with both
// work files; false when it is not a directory of the user's own.
bool secureWorkDir(const QByteArray& path)
{
    const Descriptor dir(openOwnDir(AT_FDCWD, path));
    return dir.valid() && secureWorkFile(dir.get(), kCheckerPageFile) && secureWorkFile(dir.get(), kCheckerReportFile);
}

// The fresh directories made for this process, by the name they stand in for.
QHash<QString, QString>& fallbacks()
{
    static QHash<QString, QString> dirs;
    return dirs;
}

QString freshDir(const QString& wanted)
{
    QString& known = fallbacks()[wanted];
    if (!known.isEmpty() && secureWorkDir(QFile::encodeName(known)))
        return known;
    QByteArray pattern = QFile::encodeName(wanted) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        const int err = errno;
        known.clear();
        throw refuse(wanted, systemReason(err));
    }
    known = QFile::decodeName(pattern);
    if (!secureWorkDir(pattern)) {
        known.clear();
        throw refuse(QFile::decodeName(pattern), QStringLiteral("в ней не удается создать рабочие файлы"));
    }
    return known;
}

} // namespace

QString ensurePrivateDir(const QString& parent, const QString& name)
{
    const QString dir = QDir(parent).filePath(name);
    const Descriptor in(::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray own = QFile::encodeName(name);
    if (!in.valid() || (::mkdirat(in.get(), own.constData(), 0700) != 0 && errno != EEXIST))
        throw refuse(dir, systemReason(errno));
    // Whether we made it or it was there, what the name now stands for is
    // opened without following a link, and everything after that goes
    // through its descriptor.
    {
        const Descriptor d(openOwnDir(in.get(), own));
        if (d.valid() && secureWorkFile(d.get(), kCheckerPageFile) && secureWorkFile(d.get(), kCheckerReportFile))
            return dir;
    }
    return freshDir(dir);
}

QString ensureWorkDir(const QString& tempRoot)
{
    // The user id keeps users of one temporary directory apart: id 1000 gets "pagewright-1000".
    return ensurePrivateDir(tempRoot, QStringLiteral("pagewright-%1").arg(geteuid()));
}

QString checkerWorkDir()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isPrivateDir(runtime))
        return ensurePrivateDir(QFile::decodeName(runtime), QStringLiteral("pagewright"));
    return ensureWorkDir(QDir::tempPath());
}

CheckerPaths checkerPaths(const QString& programDir, const QString& workDir)
{
    // The values must follow the field order of CheckerPaths: checker, report, page. All are
    // strings, so a swap would still compile.
    return {programDir + QStringLiteral("/tidy"), workDir + QLatin1Char('/') + QLatin1String(kCheckerReportFile),
            workDir + QLatin1Char('/') + QLatin1String(kCheckerPageFile)};
}

QStringList checkerArguments(const CheckerPaths& paths)
{
    // Each path is a list element of its own and needs no quotes, unlike in the display text of
    // checkerCommandLine.
    return {QStringLiteral("-f"), paths.report, QStringLiteral("-imu"), paths.page};
}

namespace {
QString quotedIfBlank(const QString& path)
{
    return path.contains(u' ') ? QLatin1Char('"') + path + QLatin1Char('"') : path;
}
}

QString checkerCommandLine(const CheckerPaths& paths)
{
    return quotedIfBlank(paths.checker) + QStringLiteral(" -f ") + quotedIfBlank(paths.report)
        + QStringLiteral(" -imu ") + quotedIfBlank(paths.page);
}

bool runChecker(Launcher& launcher, const CheckerPaths& paths,
                const std::function<void()>& betweenSlices)
{
    return launcher.runAndWait(paths.checker, checkerArguments(paths), kCheckerWaitSliceMs,
                               betweenSlices);
}

} // namespace pw
