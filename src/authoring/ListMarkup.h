#pragma once
// The list wizard's lines: the opening tag with its start attribute, the
// numbered items and the closing tag.
#include "authoring/WizardLines.h"

#include <QVector>

namespace pw {

struct ListType {
    QString radioButton; // RadioButton1 ... RadioButton8
    QString caption;
    bool numbered;       // left column (ol) or right column (ul)
    QString opening;     // ends in a blank; completed by the start attribute
    QString closing;
};

// The eight list types in the order of their radio buttons.
const QVector<ListType>& listTypes();

// OPENING + start = "START">
QString listOpeningLine(const QString& opening, const QString& start);

// The opening line; the count text read as a whole number N and the items
// "<li>Пункт 1" ... "<li>Пункт N" (none for 0 or less); the closing tag.
// A count that is not a whole number leaves only the opening line, with
// the conversion error; a count too large to build leaves no line at all.
WizardLines listLines(const QString& opening, const QString& closing, const QString& countText,
                      const QString& startText);

} // namespace pw
