#include "FileWrite.h"

#include "ProgramDir.h"
#include "SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using Parts = ByteParts;

// A file descriptor closed on every path out of a scope, unless released
// for a checked close.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes and returns 0, or the errno of a failed close.
    int close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

qint64 totalSize(const Parts& parts)
{
    qint64 n = 0;
    for (QByteArrayView p : parts)
        n += p.size();
    return n;
}

// Writes the parts from `offset` (or the current position when offset < 0);
// 0 on success, else errno.
int writeParts(int fd, const Parts& parts, off_t offset = -1)
{
    for (QByteArrayView part : parts) {
        const char* p = part.data();
        qsizetype left = part.size();
        while (left > 0) {
            const ssize_t n = offset < 0 ? ::write(fd, p, size_t(left)) : ::pwrite(fd, p, size_t(left), offset);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (n == 0)
                return EIO;
            p += n;
            left -= n;
            if (offset >= 0)
                offset += n;
        }
    }
    return 0;
}

// A new file with a unique name made of `prefix` in `dir` (O_EXCL); the fd
// or -1 with errno set.
int createUnique(const QString& dir, const QString& prefix, mode_t mode, QString* created)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = prefix + QString::number(QRandomGenerator::global()->generate() & 0xFFFFFFu, 36);
        const QString path = dir + QLatin1Char('/') + name;
        const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            *created = path;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// A file name short enough to take a prefix and a suffix.
QString shortened(const QString& name)
{
    QString n = name;
    while (native(n).size() > 180)
        n.chop(1);
    return n;
}

void syncDirectory(const QString& dir)
{
    Fd fd(::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());    // the rename is already done; a failure here changes nothing
}

// Extended attributes a new file would not get (ACLs, user attributes); the
// security labels are given to a new file by the system itself.
bool hasKeptAttributes(const QByteArray& path)
{
    const ssize_t size = ::listxattr(path.constData(), nullptr, 0);
    if (size <= 0)
        return false;
    std::vector<char> names(size_t(size) + 1, '\0');
    const ssize_t got = ::listxattr(path.constData(), names.data(), names.size() - 1);
    if (got <= 0)
        return false;
    for (ssize_t i = 0; i < got;) {
        const QByteArray name(names.data() + i);
        if (!name.startsWith("security."))
            return true;
        i += name.size() + 1;
    }
    return false;
}

// Copies the file to a new backup file in `dir` (created 0700 as needed),
// flushed to the disk. Returns the backup's path; throws for `reported`.
QString makeBackup(const QString& reported, const QByteArray& source, const QString& dir)
{
    if (const int e = makePrivateDirs(dir))
        throw FileWriteError(reported, e);
    Fd in(::open(source.constData(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        throw FileWriteError(reported, errno);
    QString backup;
    Fd out(createUnique(dir, shortened(QFileInfo(reported).fileName()) + QLatin1Char('~'), 0600, &backup));
    if (!out.valid())
        throw FileWriteError(reported, errno);
    const auto fail = [&](int e) {
        ::unlink(native(backup).constData());
        throw FileWriteError(reported, e);
    };
    std::vector<char> buffer(1 << 18);
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (n == 0)
            break;
        if (const int e = writeParts(out.get(), Parts{QByteArrayView(buffer.data(), n)}))
            fail(e);
    }
    if (::fsync(out.get()) != 0)
        fail(errno);
    if (const int e = out.close())
        fail(e);
    return backup;
}

QString defaultBackupDir()
{
    return userDataDir() + QStringLiteral("/backup");
}

// The new bytes over the old file, after a backup of a non-empty regular file.
WriteMethod writeInPlace(const QString& reported, const QByteArray& target, const struct stat& st, const Parts& parts,
                         const AtomicWriteOptions& options)
{
    const bool regular = S_ISREG(st.st_mode);
    Fd fd(::open(target.constData(), O_WRONLY | O_CLOEXEC | (regular ? 0 : O_NONBLOCK)));
    if (!fd.valid())
        throw FileWriteError(reported, errno);

    const qint64 newSize = totalSize(parts);
    if (regular && newSize > 0) {
        // Room for the new contents first (a sparse old file may lack it
        // too), so that a full disk or a size limit stops the save before a
        // byte of the old file changes.
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            && rlim_t(newSize) > limit.rlim_cur)
            throw FileWriteError(reported, EFBIG);
        if (::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, newSize) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
            throw FileWriteError(reported, errno);
    }

    QString backup;
    if (regular && st.st_size > 0)
        backup = makeBackup(reported, target, options.backupDir.isEmpty() ? defaultBackupDir() : options.backupDir);
    const auto fail = [&](int e) { throw FileWriteError(reported, e, backup); };

    if (const int e = writeParts(fd.get(), parts, regular ? 0 : -1))
        fail(e);
    if (regular && ::ftruncate(fd.get(), newSize) != 0)
        fail(errno);
    if (::fsync(fd.get()) != 0 && (regular || errno != EINVAL))
        fail(errno);
    if (const int e = fd.close())
        fail(e);
    if (!backup.isEmpty())
        ::unlink(native(backup).constData());
    return WriteMethod::InPlace;
}

// Writes a new file beside the target and renames it over the target.
// nullopt when the new file cannot get the target's owner and group, or the
// folder allows no new file although the target exists: then only a write
// in place keeps the file what it was.
std::optional<WriteMethod> replaceByRename(const QString& reported, const QString& target, const struct stat* old,
                                           const Parts& parts, const AtomicWriteOptions& options)
{
    const QFileInfo info(target);
    const QString dir = info.absolutePath();
    QString temp;
    Fd fd(createUnique(dir, QLatin1Char('.') + shortened(info.fileName()) + QStringLiteral(".pw-"), 0666, &temp));
    if (!fd.valid()) {
        const int e = errno;
        if (old && (e == EACCES || e == EPERM))
            return std::nullopt;
        throw FileWriteError(reported, e);
    }
    const QByteArray tempName = native(temp);
    const auto fail = [&](int e) {
        ::unlink(tempName.constData());
        throw FileWriteError(reported, e);
    };

    if (old) {
        struct stat mine {};
        if (::fstat(fd.get(), &mine) != 0)
            fail(errno);
        if ((mine.st_uid != old->st_uid || mine.st_gid != old->st_gid)
            && ::fchown(fd.get(), old->st_uid, old->st_gid) != 0) {
            ::unlink(tempName.constData());
            return std::nullopt;
        }
        if (::fchmod(fd.get(), old->st_mode & 07777) != 0)
            fail(errno);
    }
    if (const int e = writeParts(fd.get(), parts))
        fail(e);
    if (::fsync(fd.get()) != 0)
        fail(errno);
    if (const int e = fd.close())
        fail(e);

    const QByteArray targetName = native(target);
    if (options.noReplace) {
        if (::renameat2(AT_FDCWD, tempName.constData(), AT_FDCWD, targetName.constData(), RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL && errno != ENOSYS)
                fail(errno);
            // No such rename on this file system: a hard link refuses an existing name too.
            if (::link(tempName.constData(), targetName.constData()) != 0)
                fail(errno);
            ::unlink(tempName.constData());
        }
    } else if (::rename(tempName.constData(), targetName.constData()) != 0) {
        fail(errno);
    }
    syncDirectory(dir);
    return old ? WriteMethod::Replaced : WriteMethod::Created;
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

int makePrivateDirs(const QString& dir)
{
    const QFileInfo info(dir);
    if (info.isDir())
        return 0;
    if (info.exists())
        return ENOTDIR;
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath()) {
        if (const int e = makePrivateDirs(parent))
            return e;
    }
    if (::mkdir(native(dir).constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

QString resolveSymbolicLinks(const QString& path, int* error)
{
    QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(native(p).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        const QString link = QFile::symLinkTarget(p);
        if (link.isEmpty())
            return p;
        p = QDir::cleanPath(link);
    }
    if (error)
        *error = ELOOP;
    return QString();
}

WriteMethod writeFileAtomic(const QString& path, QByteArrayView bytes, const AtomicWriteOptions& options)
{
    return writeFileAtomic(path, Parts{bytes}, options);
}

WriteMethod writeFileAtomic(const QString& path, const Parts& parts, const AtomicWriteOptions& options)
{
    const QString reported = QFileInfo(path).absoluteFilePath();
    int error = 0;
    const QString target = resolveSymbolicLinks(reported, &error);
    if (target.isEmpty())
        throw FileWriteError(reported, error);
    const QByteArray targetName = native(target);

    struct stat st {};
    const bool exists = ::stat(targetName.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        throw FileWriteError(reported, errno);
    if (!exists)
        return *replaceByRename(reported, target, nullptr, parts, options);

    if (options.noReplace)
        throw FileWriteError(reported, EEXIST);
    if (S_ISDIR(st.st_mode))
        throw FileWriteError(reported, EISDIR);
    // A file the user may not write stays unwritten, although its folder
    // would allow replacing it.
    if (::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0)
        throw FileWriteError(reported, errno);
    if (S_ISREG(st.st_mode) && st.st_nlink == 1 && !hasKeptAttributes(targetName)) {
        if (const auto done = replaceByRename(reported, target, &st, parts, options))
            return *done;
    }
    return writeInPlace(reported, targetName, st, parts, options);
}

void writeScratchFile(const QString& path, const Parts& parts)
{
    const QString reported = QFileInfo(path).absoluteFilePath();
    // No O_TRUNC: overwriting the pages already cached is cheaper than
    // freeing and refilling them; the end is cut off after the write.
    Fd fd(::open(native(reported).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid())
        throw FileWriteError(reported, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw FileWriteError(reported, errno);
    const bool regular = S_ISREG(st.st_mode);
    if (regular && st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0600 && ::fchmod(fd.get(), 0600) != 0)
        throw FileWriteError(reported, errno);
    if (const int e = writeParts(fd.get(), parts, regular ? 0 : -1))
        throw FileWriteError(reported, e);
    if (regular && ::ftruncate(fd.get(), totalSize(parts)) != 0)
        throw FileWriteError(reported, errno);
    if (const int e = fd.close())
        throw FileWriteError(reported, e);
}

FileStamp FileStamp::of(const QString& path)
{
    FileStamp s;
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}
