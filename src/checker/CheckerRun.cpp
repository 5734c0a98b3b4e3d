#include "checker/CheckerRun.h"

#include "platform/core/PwError.h"
#include "platform/services/Services.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
PwError refuse(const QString& dir, const QString& why)
{
    return PwError(QStringLiteral("The work directory \"%1\" cannot be used: %2.").arg(dir, why));
}

QString systemReason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}
}

QString ensureWorkDir(const QString& tempRoot)
{
    const uid_t uid = geteuid();
    const QString dir = QDir(tempRoot).filePath(QStringLiteral("pagewright-%1").arg(uid));
    const QByteArray native = QFile::encodeName(dir);

    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw refuse(dir, systemReason(errno));

    // Whether we made it or it was there, check what the name now stands for
    // without following a link.
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        throw refuse(dir, systemReason(errno));
    if (S_ISLNK(st.st_mode))
        throw refuse(dir, QStringLiteral("it is a symbolic link"));
    if (!S_ISDIR(st.st_mode))
        throw refuse(dir, QStringLiteral("it is not a directory"));
    if (st.st_uid != uid)
        throw refuse(dir, QStringLiteral("it belongs to another user"));
    if ((st.st_mode & 07777) != 0700) {
        // Our own directory with a looser mode: tighten it rather than refuse.
        if (::chmod(native.constData(), 0700) != 0)
            throw refuse(dir, systemReason(errno));
        if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid
            || (st.st_mode & 07777) != 0700)
            throw refuse(dir, QStringLiteral("its access mode cannot be set to 0700"));
    }
    return dir;
}

QString checkerWorkDir()
{
    return ensureWorkDir(QDir::tempPath());
}

CheckerPaths checkerPaths(const QString& programDir, const QString& workDir)
{
    return {programDir + QStringLiteral("/tidy"), workDir + QStringLiteral("/errors.txt"),
            workDir + QStringLiteral("/temp.htm")};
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
