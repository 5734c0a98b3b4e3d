#pragma once
// Reading whole files, with the error text every command shows for a file
// that cannot be read.
#include <QByteArray>
#include <QString>
#include <QStringList>

// "Cannot open file "<full path>". <reason>"
QString fileOpenError(const QString& path, const QString& reason);

// The largest file read whole: a page, a template, a report. Beyond it the
// editor and its copies of the text would not fit in memory.
inline constexpr qint64 kMaxReadSize = qint64(256) << 20;
// The largest small data file (a word list, a script, the To-Do list).
inline constexpr qint64 kMaxDataFileSize = qint64(16) << 20;

// The file's bytes; throws PwError(fileOpenError) when it cannot be read:
// missing, unreadable, not a regular file (a directory, a FIFO, a socket, a
// device: refused without waiting for it) or larger than maxSize.
QByteArray readFileBytes(const QString& path, qint64 maxSize = kMaxReadSize);

// The lines of a text file in code page 1251, with any line-break style;
// a line break at the very end adds no empty line. Throws as readFileBytes.
QStringList readCp1251Lines(const QString& path, qint64 maxSize = kMaxDataFileSize);
