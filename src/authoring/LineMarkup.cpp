/*
 * Joins the parts of an hr tag into one string in a fixed order.
 */
#include "authoring/LineMarkup.h"

#include "authoring/MarkupParts.h"

namespace pw {

QString lineTag(const QString& size, const QString& width, int alignment, bool noShade)
{
    static const char* const kAlign[] = {" align = left ", " align = center ", " align = right "};
    // The range check protects the array index: 1 picks the center part, while -1 or 3 leaves the
    // alignment out.
    const QString align = alignment >= 0 && alignment < 3 ? QString::fromLatin1(kAlign[alignment]) : QString();
    return QStringLiteral("<hr") + (noShade ? QStringLiteral(" noshade") : QStringLiteral(" "))
        + optionalAttribute(QStringLiteral("width"), width)
        + optionalAttribute(QStringLiteral("size"), size) + align + QStringLiteral(">");
}

} // namespace pw
