#include "checker/CheckerRun.h"

#include "platform/core/PwError.h"
#include "platform/core/SystemError.h"
#include "platform/services/Services.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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
bool isPrivateDir(const QByteArray& path, bool tighten)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    if ((st.st_mode & 07777) == 0700)
        return true;
    if (!tighten || ::chmod(path.constData(), 0700) != 0)
        return false;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()
        && (st.st_mode & 07777) == 0700;
}

// Removes what stands at path; a directory with everything in it, as far as
// the user may remove it.
bool removeEntry(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.constData()) == 0 || errno == ENOENT;
    if (::rmdir(path.constData()) == 0)
        return true;
    QDir dir(QFile::decodeName(path));
    if (st.st_uid == geteuid())
        ::chmod(path.constData(), 0700);
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        removeEntry(QFile::encodeName(dir.filePath(entry)));
    return ::rmdir(path.constData()) == 0;
}

// One work file: a regular file of the user's own with a single link, or
// created so; anything else in its place is removed first.
bool secureWorkFile(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) == 0) {
        if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1)
            return true;
        if (!removeEntry(path))
            return false;
    } else if (errno != ENOENT) {
        return false;
    }
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

bool secureWorkFiles(const QString& dir)
{
    return secureWorkFile(QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(kCheckerPageFile)))
        && secureWorkFile(QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(kCheckerReportFile)));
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
    if (!known.isEmpty() && isPrivateDir(QFile::encodeName(known), true) && secureWorkFiles(known))
        return known;
    QByteArray pattern = QFile::encodeName(wanted) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        const int err = errno;
        known.clear();
        throw refuse(wanted, systemReason(err));
    }
    known = QFile::decodeName(pattern);
    if (!isPrivateDir(pattern, false) || !secureWorkFiles(known)) {
        known.clear();
        throw refuse(QFile::decodeName(pattern), QStringLiteral("в ней не удается создать рабочие файлы"));
    }
    return known;
}

} // namespace

QString ensurePrivateDir(const QString& parent, const QString& name)
{
    const QString dir = QDir(parent).filePath(name);
    const QByteArray native = QFile::encodeName(dir);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw refuse(dir, systemReason(errno));
    // Whether we made it or it was there, check what the name now stands
    // for without following a link.
    if (isPrivateDir(native, true) && secureWorkFiles(dir))
        return dir;
    return freshDir(dir);
}

QString ensureWorkDir(const QString& tempRoot)
{
    return ensurePrivateDir(tempRoot, QStringLiteral("pagewright-%1").arg(geteuid()));
}

QString checkerWorkDir()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isPrivateDir(runtime, false))
        return ensurePrivateDir(QFile::decodeName(runtime), QStringLiteral("pagewright"));
    return ensureWorkDir(QDir::tempPath());
}

CheckerPaths checkerPaths(const QString& programDir, const QString& workDir)
{
    return {programDir + QStringLiteral("/tidy"), workDir + QLatin1Char('/') + QLatin1String(kCheckerReportFile),
            workDir + QLatin1Char('/') + QLatin1String(kCheckerPageFile)};
}

QStringList checkerArguments(const CheckerPaths& paths)
{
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
