// The search commands in the main window: every opener of the menu, the
// standard toolbar and the editor's popup, find forward and backward before
// any search, a search and a replace through the window, and a failing
// regular expression in the window's error box.
#include "../shell/MainWindowFixture.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "LongestPause.h"
#include "SearchTestSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// Gives a position as "(column,line)", so a failed comparison prints both values: {12, 1} becomes
// "(12,1)".
std::string show(CaretPos p)
{
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

} // namespace

// Adds one helper to the window fixture; the window, the editor and the fakes it uses come from
// the base class.
class MainSearchTest : public MainWindowTest {
protected:
    // Selects from a to b. The caret is set first because it becomes the end that setSelEnd then
    // stretches the selection from.
    void select(CaretPos a, CaretPos b)
    {
        ed()->setCaretXY(a);
        ed()->setSelEnd(b);
    }
};

TEST_F(MainSearchTest, EveryOpenerShowsItsDialogOverTheWindow)
{
    open();
    // Caption and title are kept apart because they can differ: TBXItem82 reads "Искать" but its
    // dialog is titled "Найти".
    const struct {
        ItemId id;
        const char* caption;   // of the item
        const char* title;     // of the dialog
    } openers[] = {
        {items::TBXItem115, "Найти", "Найти"},      {items::TBXItem82, "Искать", "Найти"},
        {items::TBXItem119, "Найти", "Найти"},      {items::TBXItem112, "Заменить", "Заменить"},
        {items::TBXItem83, "Заменить", "Заменить"}, {items::TBXItem116, "Заменить", "Заменить"},
    };
    for (const auto& o : openers) {
        SCOPED_TRACE(o.id.name);
        QAction* a = act(o.id);
        EXPECT_TRUE(a->isEnabled());
        EXPECT_TRUE(a->shortcut().isEmpty());
        EXPECT_EQ(a->text(), QString::fromUtf8(o.caption));
        QWidget* parent = nullptr;
        QString title;
        bool modal = false;
        // Must be queued before trigger(), which does not return while the dialog is open; the
        // timer fires in the dialog's own event loop. A failing ASSERT leaves only this lambda, so
        // the checks after trigger() still run, with parent still null.
        QTimer::singleShot(0, [&] {
            QWidget* d = QApplication::activeModalWidget();
            ASSERT_TRUE(d);
            parent = d->parentWidget();
            title = d->windowTitle();
            modal = d->isModal();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        a->trigger();
        EXPECT_EQ(parent, win.get());
        EXPECT_EQ(title, QString::fromUtf8(o.title));
        EXPECT_TRUE(modal);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // The dialogs were made for the one call each.
    QApplication::processEvents();
    // The replace dialog derives from the search dialog, so this one lookup covers both kinds.
    EXPECT_TRUE(win->findChildren<TTextSearchDialog*>().isEmpty());
}

TEST_F(MainSearchTest, FindForwardAndBackwardBeforeAnySearch)
{
    open();
    const struct {
        ItemId id;
        bool backwards;
    } finds[] = {
        {items::TBXItem114, false}, {items::TBXItem84, false}, {items::TBXItem118, false},
        {items::TBXItem113, true},  {items::TBXItem85, true},  {items::TBXItem117, true},
    };
    ed()->setLines({"abc def", "ghi"});
    for (const auto& f : finds) {
        SCOPED_TRACE(f.id.name);
        EXPECT_TRUE(act(f.id)->isEnabled());
        EXPECT_TRUE(act(f.id)->shortcut().isEmpty());
        EXPECT_EQ(act(f.id)->text(), f.backwards ? "Искать назад" : "Искать вперед");
        // Selected anew for each item, since the command before has collapsed the selection. With
        // no search text stored, forward collapses it to its end (3,2) and backward to its start
        // (2,1).
        select({2, 1}, {3, 2});
        fakes.beep.expect();
        act(f.id)->trigger();
        EXPECT_FALSE(ed()->hasSelectedText());
        EXPECT_EQ(show(ed()->caretXY()), f.backwards ? "(2,1)" : "(3,2)");
        // Nothing selected: the caret stays.
        fakes.beep.expect();
        act(f.id)->trigger();
        EXPECT_EQ(show(ed()->caretXY()), f.backwards ? "(2,1)" : "(3,2)");
    }
    // Six items triggered twice each, with one beep per trigger.
    EXPECT_EQ(fakes.beep.count, 12);
    EXPECT_EQ(ed()->lines(), QStringList({"abc def", "ghi"}));
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
    EXPECT_EQ(win->document().modified(), false);
}

TEST_F(MainSearchTest, SearchAndReplaceThroughTheWindow)
{
    open();
    // The default search ignores letter case, so "<b>" is met at columns 1 and 12 of the first
    // line and at column 1 of the second.
    ed()->setLines({"<b>one</b> <B>two</B>", "<b>three</b>"});
    std::vector<Seen> seen;
    whenDialogOpens(Acts{"<b>"}, seen);
    act(items::TBXItem82)->trigger();   // toolbar "Искать"
    EXPECT_EQ(show(ed()->selStart()), "(1,1)");
    // The selection's end is the column after the last character: three characters from column 1
    // end at 4.
    EXPECT_EQ(show(ed()->selEnd()), "(4,1)");
    act(items::TBXItem118)->trigger();  // popup "Искать вперед"
    EXPECT_EQ(show(ed()->selStart()), "(12,1)");
    act(items::TBXItem114)->trigger();  // menu "Искать вперед"
    EXPECT_EQ(show(ed()->selStart()), "(1,2)");
    act(items::TBXItem85)->trigger();   // toolbar "Искать назад"
    // Going back from the match at (1,2) finds the one before it, not the selected one again.
    EXPECT_EQ(show(ed()->selStart()), "(12,1)");
    EXPECT_FALSE(win->document().modified());

    // Replace from the popup: every occurrence, one change, one undo step.
    whenDialogOpens(Acts{"</b>", "</strong>"}, seen);
    // Letter case is ignored here too, so "</B>" is replaced along with both "</b>".
    act(items::TBXItem116)->trigger();
    whenDialogOpens(Acts{"<b>", "<strong>"}, seen);
    act(items::TBXItem112)->trigger();
    EXPECT_EQ(ed()->lines(), QStringList({"<strong>one</strong> <strong>two</strong>", "<strong>three</strong>"}));
    EXPECT_TRUE(win->document().modified());
    EXPECT_TRUE(act(items::TBXItem19)->isEnabled());   // menu undo
    ASSERT_EQ(seen.size(), 3u);
    // Each snapshot is taken as the dialog opens, before anything is typed. The third one
    // therefore holds the texts of the first two dialogs, but not yet its own "<strong>".
    EXPECT_EQ(seen[2].searchHistory, "</b>\r\n<b>");
    EXPECT_EQ(seen[2].replaceHistory, "</strong>");
    act(items::TBXItem19)->trigger();   // the last replace-all, at once
    // One undo takes back the three opening tags together and leaves the closing tags of the
    // earlier replace as they were.
    const QStringList undone = {"<b>one</strong> <B>two</strong>", "<b>three</strong>"};
    EXPECT_EQ(ed()->lines(), undone);

    // Find forward after the replace only searches, for its search text.
    ed()->setCaretXY({4, 1});
    act(items::TBXItem84)->trigger();
    // The search text is the "<b>" of the last replace; the selection shows the letters as they
    // stand in the document.
    EXPECT_EQ(ed()->selectedText(), "<B>");
    EXPECT_EQ(ed()->lines(), undone);
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
}

TEST_F(MainSearchTest, AFailingExpressionGoesToTheErrorBox)
{
    open();
    ed()->setLines({"abc", QString(20000, QLatin1Char('a')) + "!"});
    ed()->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    ed()->setCaretXY({2, 1});
    std::vector<Seen> seen;
    fakes.beep.expect(3);
    whenDialogOpens(Acts{"(abc", std::nullopt, {"cbRegularExpression"}}, seen);
    act(items::TBXItem115)->trigger();
    act(items::TBXItem114)->trigger();
    whenDialogOpens(Acts{"(a|aa)+$", "x", {"cbRegularExpression"}}, seen);
    act(items::TBXItem83)->trigger();
    ASSERT_EQ(fakes.dialogs.errors.size(), 3);
    EXPECT_TRUE(fakes.dialogs.errors[0].startsWith("Ошибка в регулярном выражении \"(abc\""))
        << fakes.dialogs.errors[0].toStdString();
    EXPECT_EQ(fakes.dialogs.errors[1], fakes.dialogs.errors[0]);
    EXPECT_TRUE(fakes.dialogs.errors[2].contains("\"(a|aa)+$\" прерван")) << fakes.dialogs.errors[2].toStdString();
    EXPECT_EQ(ed()->getLine(0), "abc");
    EXPECT_FALSE(win->document().modified());
    EXPECT_FALSE(ed()->canUndo());
    // The window goes on: a plain search works.
    whenDialogOpens(Acts{"!"}, seen);
    act(items::TBXItem119)->trigger();
    EXPECT_EQ(show(ed()->selStart()), "(20001,2)");
    EXPECT_EQ(fakes.dialogs.errors.size(), 3);
}

// The pattern that froze the window for most of a minute: the search
// command ends at the window's budget with its error box, and the window's
// timers pause no longer than that.
TEST_F(MainSearchTest, PathologicalExpressionFreezesTheWindowNoLongerThanTheBudget)
{
    open();
    QString line;
    while (line.size() < 400000)
        line += QString(20, QLatin1Char('a')) + QLatin1Char(' ');
    ed()->setLines({line + QLatin1Char('x')});
    ed()->setCaretXY({1, 1});
    const LongestPause pause;
    std::vector<Seen> seen;
    fakes.beep.expect(1);    // nothing found, as for any expression that fails
    whenDialogOpens(Acts{"(a|a)*x\\d", std::nullopt, {"cbRegularExpression"}}, seen);
    act(items::TBXItem115)->trigger();
    QTest::qWait(100);
    ASSERT_EQ(fakes.dialogs.errors.size(), 1);
    EXPECT_EQ(fakes.dialogs.errors[0],
              QStringLiteral("Поиск по регулярному выражению \"(a|a)*x\\d\" прерван: он длится дольше 3 с."));
    EXPECT_LT(pause.ms(), ed()->searchTimeBudget() + 2000) << "the window froze for " << pause.ms() << " ms";
    EXPECT_FALSE(win->document().modified());
}
