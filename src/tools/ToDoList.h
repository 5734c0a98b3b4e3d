#pragma once
// The To-Do list's texts and its file editor.tdl.
#include "tools/RtfReader.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace pw {

// A value below 10 with a leading "0": 5 -> "05", 12 -> "12".
QString twoDigits(int value);
// day "." month "." year, e.g. "07.03.2006"; the year in full.
QString toDoDate(const QDate& date);
// hour ":" minute on the 24-hour clock, e.g. "09:05".
QString toDoTime(const QTime& time);
// The three lines of the heading command: "To-Do лист", "Автор: " and the
// author's name, "Ведется с " and the date and time.
QStringList toDoHeading(const QString& author, const QDateTime& now);

// editor.tdl to read (the user's, else the shipped one), and where the
// user's list is written.
QString toDoFilePath();
QString toDoSavePath();

// The largest To-Do file: what is read, and so also what is written (the
// writer refuses a larger one, so that every file it writes reads back).
inline constexpr qint64 kMaxToDoFileSize = qint64(64) << 20;

// What the To-Do file gave the list.
struct ToDoContents {
    // Rich Text Format with its formatting; or, for a file that is not RTF
    // or does not read as RTF, its whole text as one unformatted run,
    // decoded as the program's text files are (UTF-8 when it carries a
    // UTF-8 byte-order mark or is valid UTF-8 with non-ASCII bytes, UTF-16
    // with its byte-order mark, code page 1251 otherwise; line breaks of any
    // style). Bytes that are no text (NUL and other control characters) show
    // as U+FFFD.
    QList<RtfRun> runs;
    // For the user, empty when there is nothing to tell: the file-open error
    // of a file that is missing or cannot be shown, or what was done with a
    // file shown only as plain text.
    QString notice;
    // The file holds what the list does not show (it could not be read, or
    // no copy of a damaged one could be kept): the first save renames it to
    // this name (or, should that be taken by then, another free one) before
    // it writes the list. Empty: the save may replace the file.
    QString setAsideAs;
};

// Reads the list from its file; never throws. A file that starts as RTF but
// does not read as RTF (cut short, data after the last brace, binary bytes)
// or holds bytes that are no text is shown as plain text, and a copy of it is
// kept beside it ("<file>.damaged", ".damaged.1", ...), named in the notice.
// A file that cannot be shown at all (unreadable, not a regular file, larger
// than maxSize) is left as it is, to be set aside by the first save.
ToDoContents loadToDoFile(const QString& path, qint64 maxSize = kMaxToDoFileSize);

// The runs as Rich Text Format in place of the file. With setAsideAs, what is
// at the path is first renamed to that name (another free one beside the file
// when it is taken): the name used is returned (empty when nothing was
// there). Throws PwError with the file-creation error text when the list
// cannot be written (larger than maxSize, or refused by the system); the file
// is then as it was.
QString writeToDoFile(const QString& path, const QList<RtfRun>& runs, const QString& defaultFont,
                      const QString& setAsideAs = QString(), qint64 maxSize = kMaxToDoFileSize);

} // namespace pw
