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

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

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

} // namespace

QString fileOpenError(const QString& path, const QString& reason)
{
    const QString full = brokenName(path)
        ? QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path)
        : QFileInfo(path).absoluteFilePath();
    return QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(full), reason);
}

QByteArray readFileBytes(const QString& path, qint64 maxSize)
{
    const auto fail = [&path](const QString& reason) { throw PwError(fileOpenError(path, reason)); };
    if (brokenName(path))
        fail(qt_error_string(ENOENT));
    const QByteArray name = QFile::encodeName(path);
    // A file that is not regular is refused before it is opened: opening a
    // FIFO waits for a writer, opening a device may act on it.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        fail(qt_error_string(errno));
    if (S_ISDIR(st.st_mode))
        fail(qt_error_string(EISDIR));
    if (!S_ISREG(st.st_mode))
        fail(notRegular());
    // Not blocking either, and checked again, in case the name has been
    // given to something else meanwhile.
    Fd fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        fail(qt_error_string(errno));
    if (::fstat(fd.get(), &st) != 0)
        fail(qt_error_string(errno));
    if (S_ISDIR(st.st_mode))
        fail(qt_error_string(EISDIR));
    if (!S_ISREG(st.st_mode))
        fail(notRegular());
    if (st.st_size > maxSize)
        fail(tooLarge(maxSize));

    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(qt_error_string(errno));
        }
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (bytes.size() + n > maxSize)
            fail(tooLarge(maxSize));
        bytes.append(chunk, n);
    }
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
