/*
 * Checks the arithmetic that fits the window and its toolbar icons to another screen resolution,
 * with plain numbers and no window. Lengths are multiplied by the new resolution and divided by
 * the old one, and exact halves go to the even neighbour. Icon sizes are instead picked from the
 * sizes that were drawn.
 */
#include <gtest/gtest.h>

#include "shell/DisplayScale.h"

using namespace pw;

TEST(DisplayScale, WindowFollowsResolutionChange)
{
    // 882 * 1280 / 1024 = 1102.5 rounds to even 1102; 618 * 1024 / 768 = 824.
    EXPECT_EQ(scaledWindowSize({882, 618}, {1024, 768}, {1280, 1024}), QSize(1102, 824));
    // A second change starts from the remembered 1280 x 1024.
    EXPECT_EQ(scaledWindowSize({1102, 824}, {1280, 1024}, {1024, 768}), QSize(882, 618));
}

TEST(DisplayScale, HalvesRoundToEven)
{
    struct Case { int value, newRes, oldRes, expected; };
    const Case cases[] = {
        {1, 3, 2, 2},    // 1.5 -> 2
        {5, 1, 2, 2},    // 2.5 -> 2
        {7, 1, 2, 4},    // 3.5 -> 4
        {10, 3, 4, 8},   // 7.5 -> 8
        {9, 1, 2, 4},    // 4.5 -> 4
        {100, 2, 3, 67}, // 66.67 -> 67
        {100, 5, 0, 100} // no remembered size: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaleHalfEven(c.value, c.newRes, c.oldRes), c.expected) << c.value << "*" << c.newRes << "/" << c.oldRes;
}

TEST(DisplayScale, IconSizeFromTheDrawnSizes)
{
    const QList<int> drawn = {16, 24, 32};
    struct Case { int wanted, size; };
    // The largest drawn size that does not exceed the wanted one is taken, so 31 still gives 24.
    // Below the smallest there is nothing to step down to, and 12 gives 16.
    const Case cases[] = {
        {24, 24}, {30, 24}, {31, 24}, {32, 32}, {36, 32}, {48, 32}, {20, 16}, {19, 16}, {12, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(iconSizeFor(c.wanted, drawn), c.size) << c.wanted;
    EXPECT_EQ(iconSizeFor(30, {}), 30);   // icons that scale freely
}
