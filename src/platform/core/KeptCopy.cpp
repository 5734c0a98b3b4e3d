/*
 * Walks the numbered names beside a file to find a free one, copy the file there, or rename it
 * without replacing anything. The search for a free name and the one for a copy go through the
 * same sequence, so an earlier copy is compared on the way and reused when its bytes match.
 * Failure comes back as an empty string or an errno value.
 */
#include "KeptCopy.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace pw {

namespace {

constexpr int kMaxNames = 1000;

QString nameBeside(const QString& file, const QString& suffix, int i)
{
    // With suffix ".bad", i = 0 gives "list.bad" and i = 2 gives "list.bad.2".
    return file + suffix + (i ? QStringLiteral(".%1").arg(i) : QString());
}

bool taken(const QString& name)
{
    const QFileInfo info(name);
    // exists() follows links, so a dangling link looks absent to it; isSymLink() catches that
    // case.
    return info.exists() || info.isSymLink();
}

// Both regular files with the same bytes.
bool sameBytes(const QString& a, const QString& b)
{
    const QFileInfo ia(a), ib(b);
    if (!ia.isFile() || !ib.isFile() || ib.isSymLink() || ia.size() != ib.size())
        return false;
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(kChunk);
        if (x.isEmpty() || x != fb.read(kChunk))
            return false;
    }
    // The second file may have grown since the sizes were compared; leftover bytes make it differ.
    return fb.atEnd();
}

} // namespace

QString freeNameBeside(const QString& file, const QString& suffix)
{
    for (int i = 0; i < kMaxNames; ++i) {
        const QString name = nameBeside(file, suffix, i);
        if (!taken(name))
            return name;
    }
    return QString();
}

QString keepCopyBeside(const QString& file, const QString& suffix)
{
    for (int i = 0; i < kMaxNames; ++i) {
        const QString name = nameBeside(file, suffix, i);
        if (!taken(name))
            return QFile::copy(file, name) ? name : QString();
        if (sameBytes(file, name))
            return name;
    }
    return QString();
}

int renameToFreeName(const QString& file, const QString& name)
{
    const QByteArray from = QFile::encodeName(file);
    const QByteArray to = QFile::encodeName(name);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two codes lead to the fallback; EEXIST, for one, is returned as it is.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot refuse to replace: the name is checked first.
    if (taken(name))
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace pw
