/*
 * Supplies the attribute text and the alignment captions that wizards share.
 */
#include "authoring/MarkupParts.h"

namespace pw {

QString optionalAttribute(const QString& name, const QString& value)
{
    // The comparison is textual, so "00" or an empty text still writes the attribute.
    if (value == QLatin1String("0"))
        return QStringLiteral(" ");
    return QStringLiteral(" ") + name + QStringLiteral(" = ") + value + QStringLiteral(" ");
}

const QStringList& alignmentItems()
{
    // tableAlignPiece relies on this order: left, centre, right.
    static const QStringList items = {QStringLiteral("По левому краю"), QStringLiteral("По центру"),
                                      QStringLiteral("По правому краю")};
    return items;
}

} // namespace pw
