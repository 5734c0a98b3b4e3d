#pragma once
#include "platform/services/ScreenCapture.h"

namespace pw {

// Grabs the primary screen through Qt: 24 bits per pixel, or 8 with a
// palette on a screen of 256 colours or fewer.
class QtScreenCapture : public ScreenCapture {
public:
    QByteArray primaryScreenBmp() override;
};

} // namespace pw
