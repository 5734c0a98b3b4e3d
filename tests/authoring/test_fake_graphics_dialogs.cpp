// The fake of the colour and picture dialogs is strict: a dialog or window
// nobody expected fails the test, and so does a scripted answer or an
// expected window that never came.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "FakeGraphicsDialogs.h"

#include <optional>

// Each call is made with nothing scripted. The macro passes only if its statement gives exactly
// one non-fatal failure containing the text, so the fake must report once and then carry on.
TEST(FakeGraphicsDialogs, UnexpectedDialogsAndWindowsFailTheTest)
{
    EXPECT_NONFATAL_FAILURE({ FakeGraphicsDialogs().chooseColor(0); }, "unexpected colour dialog");
    EXPECT_NONFATAL_FAILURE({ FakeGraphicsDialogs().openPicture("*.png"); }, "unexpected picture dialog");
    EXPECT_NONFATAL_FAILURE({ FakeGraphicsDialogs().showProperties("a.png"); }, "unexpected properties window");
    EXPECT_NONFATAL_FAILURE({ FakeGraphicsDialogs().viewFullScreen("a.png"); }, "unexpected viewer");
}

// The complaint about leftovers comes when the fake is destroyed, so its whole life has to lie
// inside the macro's statement. A temporary ends at its semicolon, and a named g at the closing
// brace of the inner block.
TEST(FakeGraphicsDialogs, WhatNeverCameFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE({ FakeGraphicsDialogs().colorAnswers.push_back(0x0000FFu); }, "never asked for");
    EXPECT_NONFATAL_FAILURE({ FakeGraphicsDialogs().pictureAnswers.push_back("/a.png"); }, "never asked for");
    EXPECT_NONFATAL_FAILURE(
        {
            FakeGraphicsDialogs g;
            g.propertiesExpected = 1;
        },
        "never opened");
    EXPECT_NONFATAL_FAILURE(
        {
            FakeGraphicsDialogs g;
            g.viewsExpected = 1;
        },
        "never opened");
}

// Each call uses up the next answer, and a cancel is scripted as nullopt for a colour or an empty
// string for a picture. The arguments are logged in call order, cancelled calls included.
// Everything scripted is used here, so destroying g adds no failure.
TEST(FakeGraphicsDialogs, ScriptedAnswersPlayBackInOrder)
{
    FakeGraphicsDialogs g;
    g.colorAnswers = {0x0080FFu, std::nullopt};
    g.pictureAnswers = {"/a.png", QString()};
    g.viewsExpected = 1;
    EXPECT_EQ(g.chooseColor(0), std::optional<quint32>(0x0080FFu));
    EXPECT_EQ(g.chooseColor(0x0080FFu), std::nullopt);
    EXPECT_EQ(g.openPicture("f1"), QStringLiteral("/a.png"));
    EXPECT_EQ(g.openPicture("f2"), QString());
    g.viewFullScreen(QString());
    EXPECT_EQ(g.colorInitials, QList<quint32>({0u, 0x0080FFu}));
    EXPECT_EQ(g.pictureFilters, QStringList({"f1", "f2"}));
    EXPECT_EQ(g.viewsShown, QStringList({QString()}));
}
