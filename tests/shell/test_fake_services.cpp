// The dialog fake is strict: a dialog nobody scripted fails the test, and so
// does a scripted answer that nothing asked for.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "FakeServices.h"

#include <optional>

using namespace pw;

TEST(FakeDialogs, AnUnscriptedQuestionFailsTheTest)
{
    // EXPECT_NONFATAL_FAILURE wants exactly one failure with this text. The inner EXPECT_EQ must
    // therefore hold, which also pins Cancel as the answer to an unscripted question.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeDialogs d;
            EXPECT_EQ(d.question("c", "Файл был изменен. Сохранить?", Dialogs::Buttons::YesNoCancel),
                      Dialogs::Answer::Cancel);
        },
        "unscripted question");
}

TEST(FakeDialogs, UnscriptedFileDialogsAndInputBoxesFailTheTest)
{
    // Each fake is a temporary that is destroyed inside the checked statement, so a second failure
    // from its destruction would count as well.
    EXPECT_NONFATAL_FAILURE({ FakeDialogs().openFile("Открыть", "*", QString(), QString()); }, "unscripted open dialog");
    EXPECT_NONFATAL_FAILURE({ FakeDialogs().saveFile("Сохранить", "*", QString(), "htm"); }, "unscripted save dialog");
    EXPECT_NONFATAL_FAILURE({ FakeDialogs().inputBox("Вставка комментария", "p", "x"); }, "unscripted input box");
}

TEST(FakeDialogs, AnAnswerNeverAskedForFailsTheTest)
{
    // Nothing is asked after the push, so the failure has to come when d goes out of scope, which
    // is why d is declared inside the statement.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeDialogs d;
            d.questionAnswers.push_back(Dialogs::Answer::Yes);
        },
        "never asked for");
    EXPECT_NONFATAL_FAILURE(
        {
            FakeDialogs d;
            d.saveAnswers.push_back("/x.htm");
        },
        "never asked for");
}

TEST(FakeDialogs, ScriptedAnswersPlayBackInOrder)
{
    FakeDialogs d;
    d.questionAnswers = {Dialogs::Answer::Yes, Dialogs::Answer::No};
    // An empty path is a scripted answer like any other and is handed back as it is; only a call
    // with no answer left fails.
    d.openAnswers = {"/a.htm", QString()};
    d.inputAnswers = {QStringLiteral("abc"), std::nullopt};
    EXPECT_EQ(d.question("c", "q1", Dialogs::Buttons::YesNo), Dialogs::Answer::Yes);
    EXPECT_EQ(d.question("c", "q2", Dialogs::Buttons::YesNo), Dialogs::Answer::No);
    EXPECT_EQ(d.openFile("t", "f", QString(), QString()), "/a.htm");
    EXPECT_EQ(d.openFile("t", "f", QString(), QString()), QString());
    EXPECT_EQ(d.inputBox("c", "p", "initial"), "abc");
    EXPECT_EQ(d.inputBox("c", "p", "initial"), "initial");   // cancelled
    ASSERT_EQ(d.questions.size(), 2);
    EXPECT_EQ(d.questions[1].text, "q2");
    // An error needs no script; the fake just records its text.
    d.error("e");
    EXPECT_EQ(d.errors, QStringList({"e"}));
}
