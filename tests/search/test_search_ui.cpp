// The search commands driven as the user drives them: the dialogs opened,
// filled and closed for real, find forward and backward, the stored state
// and histories, the beep and the selection collapse.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FakeBeep.h"
#include "SearchTestSupport.h"
#include "platform/editor/TSynEdit.h"
#include "search/SearchUi.h"

using namespace pw;

namespace {

// The dialog commands go through ShowSearchReplaceDialog and the other two through
// DoSearchReplaceText; see run().
enum class Cmd { SearchDialog, ReplaceDialog, Forward, Backward };

// One user action. The acts matter for the dialog commands alone; the find commands ignore them.
struct Step {
    Cmd cmd;
    Acts acts = {};
};

// Columns and lines count from 1 and the end lies just past the last character: the second "ab" of
// "ab ab" is {4,1} to {6,1}. Equal positions mean a bare caret.
struct Sel {
    CaretPos start, end;
};

// One row of the table in Sessions: the starting text and selection, the steps, and what must hold
// after the last of them.
struct Session {
    const char* name;
    QStringList lines;
    Sel before;                   // selection (or caret) before the first step
    std::vector<Step> steps;
    // The total over all steps, not a figure for each step.
    int beeps;
    QStringList after;            // empty: the text is unchanged
    // Left unset, the final selection is not compared.
    std::optional<Sel> selAfter = {};
    // The number of entries must equal the number of errors, and each entry must occur somewhere
    // within its message.
    std::vector<const char*> errors = {};   // words of each error message, in order
    // Receives the final search state and one record for each dialog that was opened, in order of
    // opening.
    std::function<void(const pw::SearchState&, const std::vector<Seen>&)> check = {};
};

// Turns a position into text so that a failed comparison prints readable coordinates.
std::string show(CaretPos p)
{
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

Step searchDialog(Acts a)
{
    return {Cmd::SearchDialog, std::move(a)};
}
Step replaceDialog(Acts a)
{
    return {Cmd::ReplaceDialog, std::move(a)};
}
const Step forward{Cmd::Forward};
const Step backward{Cmd::Backward};

// Leaves the replacement unset, since the search dialog has no box for it. The names in click are
// the controls to click before OK.
Acts typed(const QString& search, QStringList click = {})
{
    return Acts{search, std::nullopt, std::move(click)};
}

// Mostly used as a last step: opening and cancelling a dialog records what it offers to the user
// without changing the stored state.
Acts cancelled()
{
    Acts a;
    a.close = Acts::Cancel;
    return a;
}

} // namespace

class SearchUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(600, 400);
        // The window is the parent and deletes the editor, so the raw pointer below needs no
        // delete.
        editor = new TSynEdit(&window);
        editor->resize(600, 400);
        window.show();
        QApplication::processEvents();
    }

    // Runs the steps; each error's message is collected.
    void run(SearchUi& ui, const std::vector<Step>& steps, std::vector<Seen>& seen, QStringList& errors)
    {
        for (const Step& s : steps) {
            // The try block sits inside the loop, so an error in one step is noted and the later
            // steps still run, as they would for a user who dismisses the message.
            try {
                switch (s.cmd) {
                case Cmd::SearchDialog:
                case Cmd::ReplaceDialog:
                    // The acts must be arranged before the dialog is opened, because the next call
                    // does not come back until the dialog has been closed.
                    whenDialogOpens(s.acts, seen);
                    ui.ShowSearchReplaceDialog(s.cmd == Cmd::ReplaceDialog);
                    break;
                // The second argument is the direction: false searches forward, true backward.
                case Cmd::Forward: ui.DoSearchReplaceText(false, false); break;
                case Cmd::Backward: ui.DoSearchReplaceText(false, true); break;
                }
            } catch (const PwError& e) {
                errors << e.message();
            }
            QApplication::processEvents();   // the window goes on
        }
    }

    QWidget window;
    TSynEdit* editor = nullptr;
    FakeBeep beep;
};

TEST_F(SearchUiTest, Sessions)
{
    // The closing "b" makes "(a+)+$" fail at the end of the run of letters, which leads the
    // matcher to try a huge number of ways to split it. A plain search for "b" must then still
    // find it at column 30001.
    const QString longLine = QString(30000, QLatin1Char('a')) + "b";
    QStringList eleven;
    std::vector<Step> elevenSteps;
    for (int i = 1; i <= 11; ++i) {
        // The texts are typed from t1 to t11 but prepended here, so the list reads t11 down to t1,
        // the order expected of the history.
        eleven.prepend(QStringLiteral("t%1").arg(i));
        elevenSteps.push_back(searchDialog(typed(QStringLiteral("t%1").arg(i))));
    }
    // Opens the dialog once more so that the history it offers is recorded.
    elevenSteps.push_back(searchDialog(cancelled()));

    const std::vector<Session> sessions = {
        {"find forward before any search", {"abc def"}, {{2, 1}, {5, 1}}, {forward}, 1, {}, Sel{{5, 1}, {5, 1}}},
        {"find backward before any search", {"abc def"}, {{2, 1}, {5, 1}}, {backward}, 1, {}, Sel{{2, 1}, {2, 1}}},
        {"find forward before any search, nothing selected", {"abc"}, {{3, 1}, {3, 1}}, {forward}, 1, {},
         Sel{{3, 1}, {3, 1}}},
        {"OK with an empty search text stores the options only", {"abc"}, {{2, 1}, {3, 1}},
         {searchDialog(typed("", {"cbSearchCaseSensitive", "rgSearchDirectionBackward"}))}, 0, {},
         Sel{{2, 1}, {3, 1}}, {},
         [](const pw::SearchState& s, const std::vector<Seen>&) {
             // OK stores the options even though no search runs: there is no beep, the selection
             // stays, and the empty text does not enter the history.
             EXPECT_TRUE(s.matchCase);
             EXPECT_TRUE(s.backwards);
             EXPECT_EQ(s.searchHistory, "");
         }},
        {"the first pass covers the whole text, the next ones go on from the caret", {"ab", "ab"},
         {{2, 2}, {2, 2}}, {searchDialog(typed("ab")), forward, forward}, 1, {}, Sel{{3, 2}, {3, 2}}, {},
         [](const pw::SearchState&, const std::vector<Seen>&) {}},
        {"from the caret", {"ab ab"}, {{2, 1}, {2, 1}}, {searchDialog(typed("ab", {"cbSearchFromCursor"}))}, 0, {},
         Sel{{4, 1}, {6, 1}}},
        {"backwards from the dialog, then find backward", {"ab ab ab"}, {{1, 1}, {1, 1}},
         {searchDialog(typed("ab", {"rgSearchDirectionBackward"})), backward}, 0, {}, Sel{{4, 1}, {6, 1}}},
        {"find forward takes its direction from the command", {"ab ab ab"}, {{1, 1}, {1, 1}},
         {searchDialog(typed("ab", {"rgSearchDirectionBackward"})), forward}, 1, {}, Sel{{9, 1}, {9, 1}}},
        {"nothing found from the dialog", {"abc"}, {{1, 1}, {3, 1}}, {searchDialog(typed("zz"))}, 1, {},
         Sel{{3, 1}, {3, 1}}},
        {"match case and whole words from the dialog", {"Ab abc ab"}, {{1, 1}, {1, 1}},
         {searchDialog(typed("ab", {"cbSearchCaseSensitive", "cbSearchWholeWords"}))}, 0, {}, Sel{{8, 1}, {10, 1}}},
        {"the regular-expression box opens unchecked, find forward keeps the last choice", {"a1 b a2"},
         {{1, 1}, {1, 1}},
         {searchDialog(typed("a\\d", {"cbRegularExpression"})), searchDialog(cancelled()), forward}, 0, {},
         Sel{{6, 1}, {8, 1}}, {},
         [](const pw::SearchState& s, const std::vector<Seen>& seen) {
             // Three steps but two dialogs, so two records. The size is asserted because the lines
             // below index into the list.
             ASSERT_EQ(seen.size(), 2u);
             EXPECT_FALSE(seen[0].regex);
             EXPECT_FALSE(seen[1].regex);
             EXPECT_EQ(seen[1].searchText, "a\\d");
             // The box opens unchecked the second time, yet cancelling leaves the stored choice
             // on. That is why find forward still treats "a\d" as an expression and reaches "a2"
             // at column 6.
             EXPECT_TRUE(s.regex);
         }},
        {"OK again without the box searches plainly", {"a\\d a1"}, {{1, 1}, {1, 1}},
         {searchDialog(typed("a\\d", {"cbRegularExpression"})), searchDialog(Acts{})}, 0, {}, Sel{{1, 1}, {4, 1}},
         {},
         [](const pw::SearchState& s, const std::vector<Seen>&) { EXPECT_FALSE(s.regex); }},
        {"the third history entry moves to the top", {"x"}, {{1, 1}, {1, 1}},
         {searchDialog(typed("one")), searchDialog(typed("two")), searchDialog(typed("three")),
          searchDialog(typed("one")), searchDialog(cancelled())},
         4, {}, std::nullopt, {},
         [](const pw::SearchState& s, const std::vector<Seen>& seen) {
             // "one" was third in the list when it was typed again; it moves to the top instead of
             // appearing twice.
             EXPECT_EQ(seen.back().searchHistory, "one\r\nthree\r\ntwo");
             EXPECT_EQ(seen.back().searchText, "one");
             EXPECT_EQ(s.searchHistory, "one\r\nthree\r\ntwo");
         }},
        {"a word in capitals replaces it in small letters", {"x"}, {{1, 1}, {1, 1}},
         {searchDialog(typed("слово")), searchDialog(typed("x")), searchDialog(typed("СЛОВО")),
          searchDialog(cancelled())},
         2, {}, std::nullopt, {},
         [](const pw::SearchState&, const std::vector<Seen>& seen) {
             // Case is ignored for Cyrillic as well, and the newest spelling is kept. The two
             // beeps come from the two spellings of the word; "x" is found.
             EXPECT_EQ(seen.back().searchHistory, "СЛОВО\r\nx");
         }},
        {"eleven texts: the ten newest are offered, newest first", {"x"}, {{1, 1}, {1, 1}}, elevenSteps, 11, {},
         std::nullopt, {},
         [eleven](const pw::SearchState& s, const std::vector<Seen>& seen) {
             // The first ten are t11 down to t2, so t1, the oldest, has dropped out.
             EXPECT_EQ(seen.back().searchHistory, eleven.mid(0, 10).join("\r\n"));
             EXPECT_EQ(s.searchHistory, eleven.mid(0, 10).join("\r\n"));
         }},
        {"replace replaces every occurrence without asking", {"a a", "a"}, {{3, 1}, {3, 1}},
         {replaceDialog(Acts{"a", "bc"})}, 0, {"bc bc", "bc"}, Sel{{3, 2}, {3, 2}}},
        {"replace in the selected text only", {"a a", "a"}, {{1, 1}, {2, 2}},
         {replaceDialog(Acts{"a", "b", {"cbSearchSelectedOnly"}})}, 0, {"b b", "b"}},
        {"selected only with nothing selected is as if off", {"a a", "a"}, {{2, 1}, {2, 1}},
         {replaceDialog(Acts{"a", "b", {"cbSearchSelectedOnly"}})}, 0, {"b b", "b"}},
        {"selected only with a selection", {"a a", "a"}, {{1, 1}, {2, 1}},
         {replaceDialog(Acts{"a", "b", {"cbSearchSelectedOnly"}})}, 0, {"b a", "a"}},
        {"an empty replacement deletes and is not remembered", {"x<b>y<B>"}, {{1, 1}, {1, 1}},
         {replaceDialog(Acts{"z", "q"}), replaceDialog(Acts{"<b>", ""}), replaceDialog(cancelled())}, 1, {"xy"},
         std::nullopt, {},
         [](const pw::SearchState& s, const std::vector<Seen>& seen) {
             EXPECT_EQ(seen.back().title, "Заменить");
             // The empty replacement comes back as the text of the box but not as a history entry.
             // Case is ignored while replacing, so both "<b>" and "<B>" are deleted and "xy"
             // remains.
             EXPECT_EQ(seen.back().replaceText, "");
             EXPECT_EQ(seen.back().replaceHistory, "q");
             EXPECT_EQ(s.replaceHistory, "q");
         }},
        {"nothing to replace", {"abc"}, {{1, 1}, {2, 1}}, {replaceDialog(Acts{"z", "y"})}, 1, {},
         Sel{{2, 1}, {2, 1}}},
        {"find forward after a replace only searches", {"ab ab"}, {{1, 1}, {1, 1}},
         {replaceDialog(Acts{"ab", "ab!"}), backward, backward, backward}, 1, {"ab! ab!"}, Sel{{1, 1}, {1, 1}}},
        {"find forward after a replace uses its search text", {"ab", "ab"}, {{1, 1}, {1, 1}},
         {replaceDialog(Acts{"ab", "abab", {"cbSearchFromCursor", "cbSearchSelectedOnly"}}), forward}, 1,
         {"abab", "abab"}, Sel{{5, 2}, {5, 2}}},
        {"cancel changes nothing", {"abc"}, {{2, 1}, {2, 1}},
         {searchDialog(Acts{"b", std::nullopt, {"cbSearchCaseSensitive"}, Acts::Cancel}), forward}, 1, {},
         Sel{{2, 1}, {2, 1}}, {},
         [](const pw::SearchState& s, const std::vector<Seen>&) {
             // With nothing taken over from the cancelled dialog, find forward has no text to look
             // for and gives the one beep.
             EXPECT_EQ(s.searchText, "");
             EXPECT_FALSE(s.matchCase);
         }},
        {"enter closes with OK", {"abc"}, {{1, 1}, {1, 1}}, {searchDialog(Acts{"c", std::nullopt, {}, Acts::Enter})},
         0, {}, Sel{{3, 1}, {4, 1}}},
        {"the dialog opens with the stored state", {"abc"}, {{1, 1}, {1, 1}},
         {searchDialog(typed("q", {"cbSearchCaseSensitive", "cbSearchWholeWords", "cbSearchFromCursor",
                                   "cbSearchSelectedOnly", "rgSearchDirectionBackward"})),
          replaceDialog(Acts{"z", "r"}), searchDialog(cancelled()), replaceDialog(cancelled())},
         2, {}, std::nullopt, {},
         [](const pw::SearchState&, const std::vector<Seen>& seen) {
             ASSERT_EQ(seen.size(), 4u);
             // The third dialog shows the options from the first one, which the replace dialog in
             // between left as they were. Search text and history are shared by both kinds of
             // dialog, hence "z" above "q".
             const Seen& s = seen[2];
             EXPECT_EQ(s.title, "Найти");
             EXPECT_TRUE(s.backwards && s.matchCase && s.fromCaret && s.selectedOnly && s.wholeWords);
             EXPECT_EQ(s.searchText, "z");
             EXPECT_EQ(s.searchHistory, "z\r\nq");
             EXPECT_EQ(seen[3].replaceText, "r");
             EXPECT_EQ(seen[3].replaceHistory, "r");
         }},
        {"an invalid expression", {"abc (abc"}, {{2, 1}, {4, 1}},
         {searchDialog(typed("(abc", {"cbRegularExpression"})), forward, replaceDialog(Acts{"[z-a]", "x", {"cbRegularExpression"}}),
          searchDialog(typed("(abc"))},
         3, {}, Sel{{5, 1}, {9, 1}}, {"\"(abc\": не хватает закрывающей скобки", "\"(abc\"", "\"[z-a]\""},
         [](const pw::SearchState& s, const std::vector<Seen>&) { EXPECT_EQ(s.searchText, "(abc"); }},
        {"a pattern that backtracks without end", {"x", longLine, "aab"}, {{1, 1}, {1, 1}},
         {searchDialog(typed("(a+)+$", {"cbRegularExpression"})), backward,
          replaceDialog(Acts{"(a|aa)+$", "x", {"cbRegularExpression"}}), searchDialog(typed("b"))},
         3, {}, Sel{{30001, 2}, {30002, 2}}, {"\"(a+)+$\" прерван", "\"(a+)+$\" прерван", "\"(a|aa)+$\" прерван"}},
    };

    for (const Session& c : sessions) {
        SCOPED_TRACE(c.name);
        // The text goes in first, as the positions refer to it. The caret sets the start of the
        // selection and setSelEnd then extends it.
        editor->setLines(c.lines);
        editor->setCaretXY(c.before.start);
        editor->setSelEnd(c.before.end);
        // A new object for each session, so that options and histories do not carry over from the
        // row before.
        SearchUi ui(*editor, beep, window);
        // Clears the count left by the previous session before the new expectation is set.
        beep = FakeBeep();
        beep.expect(c.beeps);
        std::vector<Seen> seen;
        QStringList errors;
        run(ui, c.steps, seen, errors);
        // A rejected or aborted pattern beeps too: the last two rows have three failing steps each
        // and expect three beeps, while their final plain search succeeds.
        EXPECT_EQ(beep.count, c.beeps);
        EXPECT_EQ(editor->lines(), c.after.isEmpty() ? c.lines : c.after);
        if (c.selAfter) {
            EXPECT_EQ(show(editor->selStart()), show(c.selAfter->start));
            EXPECT_EQ(show(editor->selEnd()), show(c.selAfter->end));
        }
        // Asserted because the loop below uses one index for both lists.
        ASSERT_EQ(errors.size(), static_cast<qsizetype>(c.errors.size())) << errors.join("\n").toStdString();
        for (size_t i = 0; i < c.errors.size(); ++i)
            EXPECT_TRUE(errors[qsizetype(i)].contains(QString::fromUtf8(c.errors[i]))) << errors[qsizetype(i)].toStdString();
        if (c.check)
            c.check(ui.state(), seen);
        // A dialog left open would block the window and disturb the sessions that follow.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(SearchUiTest, ContinueFromCaretFlag)
{
    SearchUi ui(*editor, beep, window);
    editor->setLines({"ab ab"});
    EXPECT_FALSE(ui.continueFromCaret());
    std::vector<Seen> seen;
    QStringList errors;
    run(ui, {searchDialog(typed("", {"cbSearchFromCursor"}))}, seen, errors);
    // An empty text runs no search, so the flag can come from the option alone.
    EXPECT_TRUE(ui.continueFromCaret());   // the from-caret option, no pass ran
    // The dialog opens with the option already checked, so this click clears it. The flag is true
    // afterwards because a pass has run.
    run(ui, {searchDialog(typed("ab", {"cbSearchFromCursor"}))}, seen, errors);
    EXPECT_TRUE(ui.continueFromCaret());   // set again after the pass
    run(ui, {searchDialog(typed("", {}))}, seen, errors);
    // With the option off and no pass run, OK resets the flag; the cancelled dialog after it must
    // leave it as it is.
    EXPECT_FALSE(ui.continueFromCaret());
    run(ui, {searchDialog(cancelled())}, seen, errors);
    EXPECT_FALSE(ui.continueFromCaret());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SearchUiTest, ReplaceAllIsOneUndoStep)
{
    SearchUi ui(*editor, beep, window);
    editor->setLines({"a a", "a a"});
    // Forgets the step made by setLines, so that canUndo() at the end speaks of the replacement
    // alone.
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    int changes = 0;
    // Connected after the text is set, so that setting it is not counted.
    QObject::connect(editor, &TSynEdit::changed, &window, [&] { ++changes; });
    std::vector<Seen> seen;
    QStringList errors;
    run(ui, {replaceDialog(Acts{"a", "b"})}, seen, errors);
    EXPECT_EQ(editor->lines(), QStringList({"b b", "b b"}));
    // Four occurrences on two lines are replaced, but listeners hear of one change.
    EXPECT_EQ(changes, 1);
    // A single undo must bring back all four occurrences and leave nothing more to undo.
    editor->undoStep();
    EXPECT_EQ(editor->lines(), QStringList({"a a", "a a"}));
    EXPECT_FALSE(editor->canUndo());
}
