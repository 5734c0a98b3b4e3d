#pragma once
// Reading whole files, and the error texts every command shows for a file
// that cannot be read or written.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pw {

// "Cannot open file "<full path>". <reason>"
QString fileOpenError(const QString& path, const QString& reason);
// "Cannot create file "<full path>". <reason>"
QString fileCreateError(const QString& path, const QString& reason);

// The largest file read whole: a page, a template, a report. Beyond it the
// editor and its copies of the text would not fit in memory.
inline constexpr qint64 kMaxReadSize = qint64(256) << 20;
// The largest small data file (a word list, a script, the To-Do list).
inline constexpr qint64 kMaxDataFileSize = qint64(16) << 20;

// A file opened for reading, piece by piece. The constructor throws
// PwError(fileOpenError) when it cannot be read: missing, unreadable, not a
// regular file (a directory, a FIFO, a socket, a device: refused without
// waiting for it) or larger than maxSize; read throws on a read error or
// when the file grows beyond maxSize meanwhile.
class FileReader {
public:
    explicit FileReader(const QString& path, qint64 maxSize = kMaxReadSize);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // The size when it was opened.
    qint64 size() const { return size_; }
    // Up to `capacity` bytes into `buffer`; 0 at the end.
    qint64 read(char* buffer, qint64 capacity);

private:
    // Throws unless the file mode is that of a regular file.
    void refuseUnlessRegular(unsigned mode);
    [[noreturn]] void fail(const QString& reason);

    QString path_;
    qint64 maxSize_;
    qint64 size_ = 0;
    qint64 done_ = 0;
    int fd_ = -1;
};

// The file's bytes; throws PwError(fileOpenError) when it cannot be read:
// missing, unreadable, not a regular file (a directory, a FIFO, a socket, a
// device: refused without waiting for it) or larger than maxSize.
QByteArray readFileBytes(const QString& path, qint64 maxSize = kMaxReadSize);

// The lines of a text file in code page 1251, with any line-break style;
// a line break at the very end adds no empty line. Throws as readFileBytes.
QStringList readCp1251Lines(const QString& path, qint64 maxSize = kMaxDataFileSize);

} // namespace pw
