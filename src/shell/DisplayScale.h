#pragma once
#include <QList>
#include <QSize>

namespace pw {

// New window size after a display change: each side scaled by the new
// resolution over the remembered one, rounded to nearest, halves to even.
QSize scaledWindowSize(QSize window, QSize oldScreen, QSize newScreen);
// One side: value * newRes / oldRes in floating point, rounded half to even.
int scaleHalfEven(int value, int newRes, int oldRes);

// The icon size for a wanted one: the largest of the sizes the icons are
// drawn in that is not larger, else the smallest; any size when the icons
// scale freely (no sizes given).
int iconSizeFor(int wanted, const QList<int>& drawnSizes);

} // namespace pw
