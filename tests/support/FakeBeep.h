#pragma once
// The information beep, strict: a beep the test has not announced with
// expect() fails the test, and so does an announced beep that never sounded.
#include <gtest/gtest.h>

#include "platform/services/Beep.h"

class FakeBeep : public pw::Beep {
public:
    ~FakeBeep() override { EXPECT_GE(count, allowed) << "announced beeps that never sounded"; }
    void expect(int n = 1) { allowed += n; }
    void information() override
    {
        if (++count > allowed)
            ADD_FAILURE() << "unexpected information beep";
    }
    int count = 0;     // beeps sounded
    int allowed = 0;   // beeps announced
};
