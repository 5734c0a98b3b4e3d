/*
 * Polls a non-blocking flock until it is had or the time is up, and holds it for the life of the
 * object.
 */
#include "WriteLock.h"

#include "FileWrite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pw {

WriteLock::WriteLock(const QString& path, int timeoutMs)
{
    // Links are resolved first, so that a link and its target share one lock file.
    const QString target = resolveSymbolicLinks(QFileInfo(path).absoluteFilePath());
    if (target.isEmpty())
        return;
    const QFileInfo info(target);
    const QString lockName = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
    fd_ = ::open(QFile::encodeName(lockName).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0)
        return;
    // A copy that hangs while holding the lock must not hang this one.
    for (int waited = 0; ::flock(fd_, LOCK_EX | LOCK_NB) != 0; waited += kPollMs) {
        // The time is counted in sleeps: 5000 ms at 2 ms each allows 2500 of them before giving
        // up.
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= timeoutMs) {
            timedOut_ = errno == EWOULDBLOCK;
            break;
        }
        ::usleep(kPollMs * 1000);
    }
}

WriteLock::~WriteLock()
{
    if (fd_ >= 0)
        ::close(fd_);    // releases the lock
}

} // namespace pw
