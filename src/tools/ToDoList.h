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

// The list as read from its file: Rich Text Format with its formatting, or
// a plain-text file as one unformatted run (UTF-8 when it carries a UTF-8
// byte-order mark or is valid UTF-8 with non-ASCII bytes, code page 1251
// otherwise; line breaks of any style).
// Throws PwError with the file-open error text when the file cannot be read,
// is damaged RTF (starts as RTF but does not read as RTF) or holds binary
// data (NUL bytes).
QList<RtfRun> readToDoFile(const QString& path);

// The runs as Rich Text Format in place of the file; throws PwError with the
// file-creation error text when it cannot be written.
void writeToDoFile(const QString& path, const QList<RtfRun>& runs, const QString& defaultFont);

} // namespace pw
