#pragma once
// The information beep through Qt.
#include "platform/services/Beep.h"

namespace pw {

class QtBeep : public Beep {
public:
    void information() override;
};

} // namespace pw
