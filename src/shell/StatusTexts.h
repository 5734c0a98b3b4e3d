#pragma once
// Texts of the main window's status bar and caption.
#include <QDate>
#include <QString>
#include <QTime>

namespace pw {

// The caption the main window carries until its first show.
inline const QString kAppTitle = QStringLiteral("Velmora Pagewright 2006");

// Panel 0: "Столбец:%2d, Строка:%3d" with the caret column first, each
// number right-aligned in a field of at least 2 and 3 characters.
QString caretText(int column, int line);

// Panel 2: "hh:mm:ss". An invalid time gives an empty text.
QString timeText(const QTime& time);

// Panel 3: "dd.mm.yyyy " with one trailing blank. Values 0 to 9 get a leading
// "0"; nothing else is padded (the year keeps all its digits). An invalid
// date gives an empty text.
QString dateText(const QDate& date);

// Window caption and application title: kAppTitle + " - " + the file name
// part of the path (no directory), or kAppTitle + " - Untitled".
QString windowTitle(bool hasFile, const QString& path);

} // namespace pw
