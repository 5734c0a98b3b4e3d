/*
 * Adapts the plain C++ writer in pw::fileio to Qt types: paths and byte views are converted on the
 * way in, and error codes come back as exceptions. Both writeFileAtomic overloads end in
 * writeFileStamped, which does the conversion and the error mapping for them. Recovery of an
 * interrupted write runs under the file's WriteLock, held either by the caller or taken here.
 */
#include "FileWrite.h"

#include "SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace pw {

namespace {

std::string native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The spans point into the caller's buffers without copying, so those must stay alive and
// unchanged until the write returns.
fileio::ByteSpans spans(const ByteParts& parts)
{
    fileio::ByteSpans out;
    out.reserve(parts.size());
    for (QByteArrayView p : parts)
        out.emplace_back(p.data(), size_t(p.size()));
    return out;
}

} // namespace

FileWriteError::FileWriteError(const QString& path, int code, const QString& backupPath)
    : PwError(backupPath.isEmpty()
                  ? systemErrorText(code)
                  : QStringLiteral("%1. Прежнее содержимое файла сохранено в \"%2\".")
                        .arg(systemErrorText(code), QDir::toNativeSeparators(backupPath))),
      path_(QFileInfo(path).absoluteFilePath()),
      code_(code),
      backupPath_(backupPath)
{
}

FileWriteError::FileWriteError(const QString& path, int code, const QString& backupPath, const QString& message)
    : PwError(message), path_(QFileInfo(path).absoluteFilePath()), code_(code), backupPath_(backupPath)
{
}

// Derives from FileWriteError, so a handler that treats a changed file differently must be placed
// before the one for the base class.
FileChangedError::FileChangedError(const QString& path)
    : FileWriteError(path, ESTALE, QString(), QStringLiteral("Файл изменён другой программой во время сохранения"))
{
}

int makePrivateDirs(const QString& dir)
{
    return fileio::makePrivateDirs(native(dir));
}

QString resolveSymbolicLinks(const QString& path, int* error)
{
    const std::string target = fileio::resolveSymbolicLinks(native(path), error);
    return target.empty() ? QString() : QFile::decodeName(QByteArray::fromStdString(target));
}

WriteMethod writeFileAtomic(const QString& path, QByteArrayView bytes, const AtomicWriteOptions& options)
{
    return writeFileAtomic(path, ByteParts{bytes}, options);
}

WriteMethod writeFileAtomic(const QString& path, const ByteParts& parts, const AtomicWriteOptions& options)
{
    return writeFileStamped(path, parts, options).method;
}

WriteOutcome writeFileStamped(const QString& path, const ByteParts& parts, const AtomicWriteOptions& options)
{
    fileio::WriteOptions o;
    o.backupDir = native(options.backupDir);
    o.noReplace = options.noReplace;
    if (options.unchangedSince)
        o.unchangedSince = options.unchangedSince->plain();
    const fileio::WriteResult r = fileio::writeAtomic(native(path), spans(parts), o);
    // Tested before the general failure so that the caller gets the specific exception type.
    if (r.changedOnDisk)
        throw FileChangedError(path);
    if (!r.ok())
        throw FileWriteError(path, r.error, QFile::decodeName(QByteArray::fromStdString(r.backupPath)));
    // Passes on the stamp the write returned; calling FileStamp::of here could pick up a later
    // change by another program.
    return WriteOutcome{r.method, FileStamp::from(r.stamp)};
}

void writeScratchFile(const QString& path, const ByteParts& parts)
{
    if (const int e = fileio::writeScratch(native(path), spans(parts)))
        throw FileWriteError(path, e);
}

FileStamp FileStamp::of(const QString& path)
{
    FileStamp s;
    struct stat st {};
    // Any stat failure, not only a missing file, yields the default stamp with exists false.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    // Widened before multiplying so the product is 64-bit; 5 s and 7 ns give 5000000007.
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

void undoInterruptedWrite(const QString& path, bool locked, int lockWaitMs)
{
    // Spares the ordinary read a lock when there is nothing to recover.
    if (!fileio::mayHoldInterruptedWrites())
        return;
    // This local hides the helper native() for the rest of the function, so the conversion is
    // spelled out.
    const std::string native = QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
    if (locked) {
        fileio::recoverInterruptedWrite(native);
        return;
    }
    // Held until the function returns, so the recovery runs entirely under it. On a timeout the
    // file is left as it is and the caller is not told.
    const WriteLock lock(path, lockWaitMs);
    if (!lock.timedOut())
        fileio::recoverInterruptedWrite(native);
}

} // namespace pw
