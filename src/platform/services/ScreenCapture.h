#pragma once
#include <QByteArray>

namespace pw {

// The picture of the primary screen.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // The whole primary screen at its full size, from its top-left corner,
    // as a Windows bitmap (BMP) file's bytes; empty when the screen cannot
    // be read.
    virtual QByteArray primaryScreenBmp() = 0;
};

} // namespace pw
