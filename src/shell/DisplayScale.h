#pragma once
#include <QSize>

namespace pw {

// New window size after a display change: each side scaled by the new
// resolution over the remembered one, rounded to nearest, halves to even.
QSize scaledWindowSize(QSize window, QSize oldScreen, QSize newScreen);
// One side: value * newRes / oldRes in floating point, rounded half to even.
int scaleHalfEven(int value, int newRes, int oldRes);

} // namespace pw
