#pragma once
// The information beep through Qt.
#include "platform/services/Beep.h"

class QtBeep : public Beep {
public:
    void information() override;
};
