#include "WriteLock.h"

#include "FileWrite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pw {

namespace {

// Takes the lock of the open file `fd`, polling for at most the rest of
// `timeoutMs` (counted in `waited`); true when it is taken. `busy`: another
// process held it all the time.
bool takeLock(int fd, int timeoutMs, int& waited, bool& busy, int pollMs)
{
    // A copy that hangs while holding the lock must not hang this one.
    for (;; waited += pollMs) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= timeoutMs) {
            busy = errno == EWOULDBLOCK;
            return false;
        }
        ::usleep(useconds_t(pollMs) * 1000);
    }
}

int openLockFile(const QString& name)
{
    return ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
}

} // namespace

WriteLock::WriteLock(const QString& path, int timeoutMs)
{
    const QString target = resolveSymbolicLinks(QFileInfo(path).absoluteFilePath());
    if (target.isEmpty())
        return;
    const QFileInfo info(target);
    const QString lockName = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
    fd_ = openLockFile(lockName);
    if (fd_ < 0)
        return;
    // The turn first (where it cannot be had for another reason than a
    // copy holding it, the lock alone), then the lock, within one wait.
    int waited = 0;
    bool turnBusy = false;
    const int turn = openLockFile(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".turn.lock"));
    if (turn < 0 || takeLock(turn, timeoutMs, waited, turnBusy, kPollMs) || !turnBusy)
        takeLock(fd_, timeoutMs, waited, timedOut_, kPollMs);
    else
        timedOut_ = true;
    if (turn >= 0)
        ::close(turn);   // the next copy's turn
}

WriteLock::~WriteLock()
{
    if (fd_ >= 0)
        ::close(fd_);    // releases the lock
}

} // namespace pw
