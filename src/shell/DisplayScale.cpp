#include "shell/DisplayScale.h"

#include <cmath>

namespace pw {

int scaleHalfEven(int value, int newRes, int oldRes)
{
    if (oldRes == 0)
        return value;
    const double exact = double(newRes) * double(value) / double(oldRes);
    // rint rounds to nearest with halves to even under the default rounding mode.
    return int(std::rint(exact));
}

QSize scaledWindowSize(QSize window, QSize oldScreen, QSize newScreen)
{
    return QSize(scaleHalfEven(window.width(), newScreen.width(), oldScreen.width()),
                 scaleHalfEven(window.height(), newScreen.height(), oldScreen.height()));
}

} // namespace pw
