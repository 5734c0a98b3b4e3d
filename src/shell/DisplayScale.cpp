/*
 * Plain size arithmetic for a display change, without state: window sides are scaled by the
 * resolution ratio, and icon sizes are snapped to a drawn size.
 */
#include "shell/DisplayScale.h"

#include <algorithm>
#include <cmath>

namespace pw {

int scaleHalfEven(int value, int newRes, int oldRes)
{
    // With no remembered resolution the side stays as it is.
    if (oldRes == 0)
        return value;
    // The product is taken in double, so it cannot overflow int. For example, 801 from 1920 to 960
    // is 400.5 and gives 400.
    const double exact = double(newRes) * double(value) / double(oldRes);
    // rint rounds to nearest with halves to even under the default rounding mode.
    return int(std::rint(exact));
}

QSize scaledWindowSize(QSize window, QSize oldScreen, QSize newScreen)
{
    return QSize(scaleHalfEven(window.width(), newScreen.width(), oldScreen.width()),
                 scaleHalfEven(window.height(), newScreen.height(), oldScreen.height()));
}

int iconSizeFor(int wanted, const QList<int>& drawnSizes)
{
    if (drawnSizes.isEmpty())
        return wanted;
    int best = -1;
    for (int size : drawnSizes) {
        if (size <= wanted)
            best = std::max(best, size);
    }
    // With sizes 16 and 24, a wanted 20 gives 16; a wanted 12 leaves best at -1 and falls back to
    // 16.
    return best > 0 ? best : *std::min_element(drawnSizes.cbegin(), drawnSizes.cend());
}

} // namespace pw
