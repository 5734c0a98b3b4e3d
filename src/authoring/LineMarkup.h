#pragma once
// The line wizard's hr tag.
#include <QString>

namespace pw {

// <hr + shade part + width part + size part + alignment part + ">".
// alignment: the selected item of alignmentItems(), -1 when none is.
QString lineTag(const QString& size, const QString& width, int alignment, bool noShade);

} // namespace pw
