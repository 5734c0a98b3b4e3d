#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CodePage.h"
#include "PwError.h"
#include "SystemError.h"

namespace pw {

namespace {

QString tooLarge(qint64 maxSize)
{
    return QStringLiteral("Файл слишком велик (больше %1 МБ)").arg(maxSize >> 20);
}

QString notRegular()
{
    return QStringLiteral("Это не обычный файл");
}

// A name with a zero character names no file; Qt's file functions warn on
// the console about such a name, so it never reaches them.
bool brokenName(const QString& path)
{
    return path.contains(QChar(u'\0'));
}

QString shownPath(const QString& path)
{
    const QString full = brokenName(path)
        ? QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path)
        : QFileInfo(path).absoluteFilePath();
    return QDir::toNativeSeparators(full);
}

} // namespace

QString fileOpenError(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(shownPath(path), reason);
}

QString fileCreateError(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(shownPath(path), reason);
}

FileReader::FileReader(const QString& path, qint64 maxSize) : path_(path), maxSize_(maxSize)
{
    if (brokenName(path))
        fail(systemErrorText(ENOENT));
    const QByteArray name = QFile::encodeName(path);
    // A file that is not regular is refused before it is opened: opening a
    // FIFO waits for a writer, opening a device may act on it.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        fail(systemErrorText(errno));
    refuseUnlessRegular(st.st_mode);
    // Not blocking either, and checked again, in case the name has been
    // given to something else meanwhile.
    fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        fail(systemErrorText(errno));
    if (::fstat(fd_, &st) != 0)
        fail(systemErrorText(errno));
    refuseUnlessRegular(st.st_mode);
    if (st.st_size > maxSize)
        fail(tooLarge(maxSize));
    size_ = st.st_size;
}

FileReader::~FileReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void FileReader::refuseUnlessRegular(unsigned mode)
{
    if (S_ISDIR(mode))
        fail(systemErrorText(EISDIR));
    if (!S_ISREG(mode))
        fail(notRegular());
}

// Closes the file at once: a throwing constructor runs no destructor.
void FileReader::fail(const QString& reason)
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    throw PwError(fileOpenError(path_, reason));
}

qint64 FileReader::read(char* buffer, qint64 capacity)
{
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size_t(capacity));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(systemErrorText(errno));
        }
        // The file may grow while it is read.
        if (done_ + n > maxSize_)
            fail(tooLarge(maxSize_));
        done_ += n;
        return n;
    }
}

QByteArray readFileBytes(const QString& path, qint64 maxSize)
{
    FileReader file(path, maxSize);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(file.size()));
    char chunk[1 << 16];
    while (const qint64 n = file.read(chunk, sizeof chunk))
        bytes.append(chunk, n);
    return bytes;
}

QStringList readCp1251Lines(const QString& path, qint64 maxSize)
{
    QString text = codepage::fromCp1251(readFileBytes(path, maxSize));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

} // namespace pw
