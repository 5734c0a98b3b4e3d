#pragma once
// Cuts a line into fields at a delimiter that stands outside double quotes.
#include <QChar>
#include <QString>
#include <QStringList>

namespace pw {

using TSepArr = QStringList;

struct TSepRec {
    TSepArr Fields;    // element 0: the number of fields n as text; 1..n: the fields
    qint32 Count = -1; // n; -1 while a split is under way
};

// Splits s at every delimiter outside double quotes. A quote flips the
// inside-quotes state before the delimiter test; quotes stay in the fields.
// Always at least one field (the empty text gives one empty field). The
// record may be reused: Fields is resized to n + 1 on every split.
void splitFields(const QString& s, QChar delimiter, TSepRec& r);

} // namespace pw
