#pragma once
// Pieces shared by the wizards' markup.
#include <QString>
#include <QStringList>

namespace pw {

// " NAME = VALUE " for a value other than exactly "0"; a single blank for
// "0". The value is written as typed, without quotes, also when empty.
QString optionalAttribute(const QString& name, const QString& value);

// The items of the alignment lists of the line and table wizards.
const QStringList& alignmentItems();

} // namespace pw
