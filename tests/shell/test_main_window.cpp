// The main window: creation, first show, document state, change event,
// status bar, file and edit commands, through fake services.
#include "MainWindowFixture.h"

#include <QCloseEvent>
#include <QTabWidget>
#include <QTreeWidget>

#include "platform/core/CodePage.h"
#include "platform/lexers/Highlighters.h"
#include "platform/services/QtServices.h"
#include "shell/StatusTexts.h"

using namespace pw;

using Answer = Dialogs::Answer;

// ---- creation and first show ------------------------------------------------------

TEST_F(MainWindowTest, UntitledStartShowsTitleClockAndCaret)
{
    // A first argument of "1" means no document: the window starts untitled, and the New command
    // passes the same pair to the process it starts.
    TfrmMain& w = open({"1", "1"});
    EXPECT_EQ(w.windowTitle(), "Velmora Pagewright 2006 - Untitled");
    EXPECT_EQ(pw::applicationTitle(), w.windowTitle());
    EXPECT_EQ(w.statusPanel(2), "09:05:03");
    // The date panel's text ends in a blank, which the comparison includes.
    EXPECT_EQ(w.statusPanel(3), "05.03.2006 ");
    EXPECT_EQ(w.statusPanel(0), QString::fromUtf8("Столбец: 1, Строка:  1"));
    EXPECT_EQ(w.statusPanel(1), "");
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet1);
    // The item checked at start is the one for the mixed highlighter.
    EXPECT_TRUE(act(items::TBXItem101)->isChecked());
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
}

TEST_F(MainWindowTest, ClockTickRewritesTimeAndDate)
{
    TfrmMain& w = open();
    // The fake clock is moved and the timer's handler called by hand, so the test does not wait
    // for a real tick.
    fakes.clock.t = QDateTime(QDate(2006, 11, 15), QTime(12, 30, 45));
    w.Timer1Timer();
    EXPECT_EQ(w.statusPanel(2), "12:30:45");
    EXPECT_EQ(w.statusPanel(3), "15.11.2006 ");
}

TEST_F(MainWindowTest, DocumentFromArgumentIsLoadedUnmodified)
{
    writeBytes(doc("index.htm"), "<html>\r\n<body>x</body>\r\n</html>\r\n");
    TfrmMain& w = open({doc("index.htm"), "1"});
    EXPECT_EQ(w.windowTitle(), "Velmora Pagewright 2006 - index.htm");
    EXPECT_TRUE(w.document().hasFile());
    EXPECT_EQ(w.document().path(), doc("index.htm"));
    EXPECT_FALSE(w.document().modified());
    // getLine() counts from 0, so index 1 is the second line, while caret rows count from 1.
    EXPECT_EQ(ed()->getLine(1), "<body>x</body>");
    EXPECT_FALSE(act(items::TBXItem27)->isEnabled());
}

TEST_F(MainWindowTest, LineBeforeThePageTakesTheCaretThere)
{
    writeBytes(doc("-lines.htm"), "one\r\ntwo\r\nthree\r\nfour\r\n");
    struct Case {
        QStringList args;
        int line;
    };
    const Case cases[] = {
        {{"+3", doc("-lines.htm"), "1"}, 3},
        {{"--", "+2", doc("-lines.htm")}, 2},
        {{"+400", doc("-lines.htm"), "1"}, 5},   // the empty line after the last break
        {{doc("-lines.htm"), "1"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        TfrmMain& w = open(c.args);
        EXPECT_EQ(w.document().path(), doc("-lines.htm"));
        EXPECT_EQ(ed()->caretY(), c.line);
        EXPECT_EQ(ed()->caretX(), 1);
        // The expected text is built by caretText(), so the panel must already match the caret
        // after loading, before any key is pressed.
        EXPECT_EQ(w.statusPanel(0), pw::caretText(1, c.line));
        EXPECT_FALSE(w.document().modified());
        // The window has to be gone before the next case opens another one on the same file.
        win.reset();
    }
}

TEST_F(MainWindowTest, UnreadableArgumentReportsAndStaysUntitled)
{
    TfrmMain& w = open({doc("missing.htm"), "1"});
    ASSERT_EQ(fakes.dialogs.errors.size(), 1);
    EXPECT_TRUE(fakes.dialogs.errors[0].contains("missing.htm"));
    // The title lacks even " - Untitled": the failed load ends the first-show steps before the
    // title is completed.
    EXPECT_EQ(w.windowTitle(), "Velmora Pagewright 2006");
    EXPECT_FALSE(w.document().hasFile());
    EXPECT_FALSE(act(items::TBXItem101)->isChecked());   // remaining show steps skipped
}

TEST_F(MainWindowTest, MissingCompletionFileIsReportedAndWindowComesUp)
{
    // Removed before open(), because the file is read during start. Unlike an unreadable page,
    // this failure does not cut the start short, and the title still gets its Untitled part.
    QFile::remove(prog("CP.txt"));
    TfrmMain& w = open();
    ASSERT_EQ(fakes.dialogs.errors.size(), 1);
    EXPECT_TRUE(fakes.dialogs.errors[0].contains("CP.txt"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Velmora Pagewright 2006 - Untitled");
}

TEST_F(MainWindowTest, NoSettingsFilesGiveDefaults)
{
    TfrmMain& w = open();
    lex::HighlighterSet& hs = w.highlighters();
    EXPECT_FALSE(ed()->styles().enabled(lex::LexerId::Multi));
    // The casts give both highlighters the common base type, without which the list in the loop
    // would not deduce a single type. With no settings, the two attributes tried on each have
    // colour 0.
    for (auto* h : {static_cast<lex::Highlighter*>(&hs.html), static_cast<lex::Highlighter*>(&hs.jscript)})
        for (const char* a : {"KeyAttri", "CommentAttri"})
            EXPECT_EQ(ed()->attributeForeground(*h, a), 0) << h->name() << " " << a;
    // Of the five toggles only perexod is on by default.
    EXPECT_TRUE(act(items::perexod)->isChecked());
    for (ItemId n : {items::simvol, items::script, items::table, items::img})
        EXPECT_FALSE(act(n)->isChecked()) << n;
}

TEST_F(MainWindowTest, EditorIniSetsSwitchAndColoursXmlNumberWins)
{
    // Any of the number forms will do: 255 in decimal, $FF00 and 0xFF0000 in hex. The word "red"
    // is no number and leaves 0. In the XML section Key=128 and Number=32768 both aim at the
    // element colour, and Number prevails. Highlight=2 counts as on.
    writeBytes(prog("editor.ini"),
               "[Syntax]\r\nHighlight=2\r\n[HTML]\r\nTags=255\r\nSymbol=$FF00\r\nUndef=red\r\n"
               "[JavaScript]\r\nString=0xFF0000\r\n[XML]\r\nKey=128\r\nNumber=32768\r\nString=8388608\r\n");
    // ActiveLine belongs to perexod and Image to img. Both values are the opposite of the
    // defaults, so the checks show that they were really read.
    writeBytes(prog("Pagewrite.ini"), "[Debug]\r\nActiveLine=0\r\nImage=1\r\n");
    TfrmMain& w = open();
    lex::HighlighterSet& hs = w.highlighters();
    EXPECT_TRUE(ed()->styles().enabled(lex::LexerId::Multi));
    EXPECT_EQ(ed()->attributeForeground(hs.html, "KeyAttri"), 255);
    EXPECT_EQ(ed()->attributeForeground(hs.html, "AndAttri"), 0xFF00);
    EXPECT_EQ(ed()->attributeForeground(hs.html, "UndefKeyAttri"), 0);
    EXPECT_EQ(ed()->attributeForeground(hs.jscript, "StringAttri"), 0xFF0000);
    EXPECT_EQ(ed()->attributeForeground(hs.xml, "ElementAttri"), 32768);
    EXPECT_EQ(ed()->attributeForeground(hs.xml, "NamespaceAttributeAttri"), 8388608);
    EXPECT_FALSE(act(items::perexod)->isChecked());
    EXPECT_TRUE(act(items::img)->isChecked());
}

// ---- change event and edit items -------------------------------------------------------

TEST_F(MainWindowTest, FirstKeystrokeMarksModifiedEnablesItemsWritesPreview)
{
    writeBytes(doc("index.htm"), "abc\r\n");
    TfrmMain& w = open({doc("index.htm"), "1"});
    // Loading alone writes no preview. The file that appears after the keystroke can only come
    // from the change event.
    EXPECT_FALSE(QFile::exists(prog("temp.htm")));
    type("x");
    EXPECT_TRUE(w.document().modified());
    for (ItemId n : {items::TBXItem9, items::TBXItem27, items::TBXItem12, items::TBXItem19})
        EXPECT_TRUE(act(n)->isEnabled()) << n;
    EXPECT_FALSE(act(items::TBXItem20)->isEnabled());
    // The preview gets the whole text with its line breaks, not just the changed line.
    EXPECT_EQ(readBytes(prog("temp.htm")), "xabc\r\n");
    EXPECT_EQ(w.statusPanel(0), QString::fromUtf8("Столбец: 2, Строка:  1"));
}

TEST_F(MainWindowTest, InitialEditItemStates)
{
    open();
    // These are the menu and toolbar items for undo, redo and paste. They start disabled, whereas
    // the popup's items below are enabled from the start.
    for (ItemId n : {items::TBXItem19, items::TBXItem12, items::TBXItem20, items::TBXItem11, items::TBXItem21, items::TBXItem3})
        EXPECT_FALSE(act(n)->isEnabled()) << n;
    for (ItemId n : {items::TBXItem13, items::TBXItem15, items::TBXItem16, items::TBXItem17, items::TBXItem18, items::TBXItem23, items::TBXItem22})
        EXPECT_TRUE(act(n)->isEnabled()) << n;
    // Text on the clipboard does not enable the two paste items. The popup's paste does not depend
    // on them.
    fakes.clipboard.setText("pasted");
    act(items::TBXItem16)->trigger();   // popup paste works even now
    EXPECT_EQ(ed()->getLine(0), "pasted");
}

TEST_F(MainWindowTest, UndoRedoEnabledStateRules)
{
    open();
    type("a");
    act(items::TBXItem19)->trigger();   // menu undo
    EXPECT_EQ(ed()->lineCount() == 0 ? QString() : ed()->getLine(0), "");
    EXPECT_FALSE(act(items::TBXItem19)->isEnabled());
    // The menu's undo switches off its own item but not its toolbar twin. That one learns that
    // nothing is left only when it is pressed.
    EXPECT_TRUE(act(items::TBXItem12)->isEnabled());   // toolbar undo stays until pressed
    EXPECT_TRUE(act(items::TBXItem20)->isEnabled());
    EXPECT_TRUE(act(items::TBXItem11)->isEnabled());
    act(items::TBXItem12)->trigger();   // undoes nothing, disables itself
    EXPECT_FALSE(act(items::TBXItem12)->isEnabled());
    act(items::TBXItem11)->trigger();   // toolbar redo brings "a" back
    EXPECT_EQ(ed()->getLine(0), "a");
    // With redo it is the other way round: the toolbar button turns off the menu item and stays
    // enabled itself.
    EXPECT_FALSE(act(items::TBXItem20)->isEnabled());
    EXPECT_TRUE(act(items::TBXItem11)->isEnabled());
}

TEST_F(MainWindowTest, CutOrCopyWithoutSelectionStillEnablesPaste)
{
    open();
    type("abc");
    for (ItemId n : {items::TBXItem22, items::TBXItem4, items::TBXItem23, items::TBXItem2}) {
        // Both paste items are switched off in every round, so each of the four commands has to
        // enable them on its own.
        act(items::TBXItem21)->setEnabled(false);
        act(items::TBXItem3)->setEnabled(false);
        act(n)->trigger();
        EXPECT_TRUE(act(items::TBXItem21)->isEnabled()) << n;
        EXPECT_TRUE(act(items::TBXItem3)->isEnabled()) << n;
        // Nothing is selected, so cut must not take any text away.
        EXPECT_EQ(ed()->getLine(0), "abc") << n;
    }
}

TEST_F(MainWindowTest, UndoAfterSaveMarksModifiedAgain)
{
    writeBytes(doc("a.htm"), "x\r\n");
    TfrmMain& w = open({doc("a.htm"), "1"});
    type("y");
    act(items::TBXItem27)->trigger();
    EXPECT_FALSE(w.document().modified());
    act(items::TBXItem19)->trigger();
    // The save put "yx" on disk. Taking the "y" back makes the text differ from the file, so undo
    // counts as a change.
    EXPECT_TRUE(w.document().modified());
    EXPECT_EQ(ed()->getLine(0), "x");
}

TEST_F(MainWindowTest, StatusChangeOnlyForCaretFlags)
{
    TfrmMain& w = open();
    type("abc");
    const QString before = w.statusPanel(0);
    EXPECT_EQ(before, QString::fromUtf8("Столбец: 4, Строка:  1"));
    // Signals are blocked while the caret moves, so the panel goes stale on purpose and still says
    // column 4. An update caused by a flag that is not about the caret would show at once.
    ed()->blockSignals(true);
    ed()->setCaretX(1);
    ed()->blockSignals(false);
    for (int flags : {0, int(TSynEdit::scTopLine), int(TSynEdit::scLeftChar), int(TSynEdit::scSelection)}) {
        w.SynEdit1StatusChange(flags);
        EXPECT_EQ(w.statusPanel(0), before) << flags;
    }
    for (int flags : {int(TSynEdit::scCaretX), int(TSynEdit::scCaretY), int(TSynEdit::scAll)}) {
        ed()->blockSignals(true);
        // The column is 1 for scCaretX and 2 for the other two flags.
        ed()->setCaretX(flags == int(TSynEdit::scAll) ? 2 : 1 + (flags == int(TSynEdit::scCaretY)));
        ed()->blockSignals(false);
        // An unrelated flag is mixed in: one caret flag among several is enough to rewrite the
        // panel.
        w.SynEdit1StatusChange(flags | TSynEdit::scTopLine);
        // The column is padded to two places, so 1 is shown as a blank and then 1.
        EXPECT_EQ(w.statusPanel(0), QString::fromUtf8("Столбец:%1, Строка:  1").arg(ed()->caretX(), 2)) << flags;
    }
}

// ---- file commands ---------------------------------------------------------------------

TEST_F(MainWindowTest, NewAndOpenStartAnotherProcess)
{
    TfrmMain& w = open();
    type("changed");
    act(items::TBXItem14)->trigger();
    fakes.dialogs.openAnswers.push_back(doc("with blank.htm"));
    act(items::TBXItem5)->trigger();
    // An empty name is how the fake dialog reports a cancel. Three commands ran, but only two
    // processes may start.
    fakes.dialogs.openAnswers.push_back(QString());
    act(items::TBXItem24)->trigger();   // cancelled: nothing
    ASSERT_EQ(fakes.launcher.detached.size(), 2);
    EXPECT_EQ(fakes.launcher.detached[0].program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(fakes.launcher.detached[0].args, QStringList({"1", "1"}));
    // The path travels as one argument in spite of its blank, so no quoting is needed.
    EXPECT_EQ(fakes.launcher.detached[1].args, QStringList({doc("with blank.htm"), "1"}));
    EXPECT_EQ(fakes.dialogs.openTitles.value(0), QString::fromUtf8("Открыть HTML-документ"));
    // The current window keeps its unsaved text and asks nothing, because the other document opens
    // in a process of its own.
    EXPECT_TRUE(w.document().modified());
    EXPECT_TRUE(fakes.dialogs.questions.isEmpty());
}

TEST_F(MainWindowTest, DialogFilterListsTheFiveEntriesInOrder)
{
    open();
    fakes.dialogs.saveAnswers.push_back(QString());
    act(items::TBXItem126)->trigger();
    // Qt parts the entries of a filter string with two semicolons. The dialog is cancelled, but
    // the fake has recorded what it was given.
    const QStringList entries = fakes.dialogs.saveFilters.value(0).split(";;");
    ASSERT_EQ(entries.size(), 5);
    EXPECT_TRUE(entries[0].startsWith(QString::fromUtf8("HTML-файлы (*.htm, *.html, *.phtml, *.shtml)")));
    EXPECT_TRUE(entries[1].startsWith(QString::fromUtf8("Все файлы (*.*)")));
    EXPECT_TRUE(entries[4].startsWith(QString::fromUtf8("XML-файлы (*.xml)")));
    EXPECT_EQ(fakes.dialogs.saveTitles.value(0), QString::fromUtf8("Сохранить HTML-документ"));
    EXPECT_EQ(fakes.dialogs.saveSuffixes.value(0), "htm");
}

TEST_F(MainWindowTest, SaveUntitledWithDialogCancelledWritesNothing)
{
    TfrmMain& w = open();
    type("abc");
    fakes.dialogs.saveAnswers.push_back(QString());
    act(items::TBXItem27)->trigger();
    // A cancelled dialog leaves the document as it was: still modified, still without a file.
    EXPECT_TRUE(w.document().modified());
    EXPECT_FALSE(w.document().hasFile());
    EXPECT_EQ(w.windowTitle(), "Velmora Pagewright 2006 - Untitled");
}

TEST_F(MainWindowTest, SaveUntitledThroughDialogSetsTitleAndDisablesBothSaveItems)
{
    TfrmMain& w = open();
    type("abc");
    fakes.dialogs.saveAnswers.push_back(doc("new.htm"));
    act(items::TBXItem9)->trigger();
    EXPECT_EQ(readBytes(doc("new.htm")), "abc");
    EXPECT_EQ(w.windowTitle(), "Velmora Pagewright 2006 - new.htm");
    EXPECT_FALSE(w.document().modified());
    // After a first save through the dialog both save items go off. For a document that already
    // has a file, the toolbar and menu items behave differently, as
    // ToolbarSaveDisablesOnlyToolbarItemMenuSaveLeavesBoth checks.
    EXPECT_FALSE(act(items::TBXItem9)->isEnabled());
    EXPECT_FALSE(act(items::TBXItem27)->isEnabled());
    EXPECT_TRUE(fakes.dialogs.questions.isEmpty());
}

TEST_F(MainWindowTest, SaveAsOntoExistingFileAnsweredNoChangesNothing)
{
    writeBytes(doc("old.htm"), "old\r\n");
    TfrmMain& w = open();
    type("abc");
    fakes.dialogs.saveAnswers.push_back(doc("old.htm"));
    // The dialog's answer names an existing file, so a second answer is needed for the overwrite
    // question.
    fakes.dialogs.questionAnswers.push_back(Answer::No);
    act(items::TBXItem126)->trigger();
    ASSERT_EQ(fakes.dialogs.questions.size(), 1);
    EXPECT_EQ(fakes.dialogs.questions[0].caption, QString::fromUtf8("Сохранение файла"));
    EXPECT_EQ(fakes.dialogs.questions[0].text, QString::fromUtf8("Файл с таким именем существует. Перезаписать?"));
    EXPECT_EQ(fakes.dialogs.questions[0].buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(readBytes(doc("old.htm")), "old\r\n");
    EXPECT_TRUE(w.document().modified());
    // Refusing also drops the chosen name: the document does not take over old.htm.
    EXPECT_FALSE(w.document().hasFile());
}

TEST_F(MainWindowTest, ToolbarSaveDisablesOnlyToolbarItemMenuSaveLeavesBoth)
{
    writeBytes(doc("a.htm"), "a\r\n");
    TfrmMain& w = open({doc("a.htm"), "1"});
    type("1");
    act(items::TBXItem9)->trigger();
    EXPECT_FALSE(w.document().modified());
    // The toolbar save turns off only its own item. The next keystroke enables it again, and the
    // menu save that follows leaves both on.
    EXPECT_FALSE(act(items::TBXItem9)->isEnabled());
    EXPECT_TRUE(act(items::TBXItem27)->isEnabled());
    EXPECT_EQ(readBytes(doc("a.htm")), "1a\r\n");
    type("2");
    EXPECT_TRUE(act(items::TBXItem9)->isEnabled());
    act(items::TBXItem27)->trigger();
    EXPECT_TRUE(act(items::TBXItem9)->isEnabled());
    EXPECT_TRUE(act(items::TBXItem27)->isEnabled());
    // Typing goes on behind the first character, so "1" and then "2" in front of "a" gives "12a".
    EXPECT_EQ(readBytes(doc("a.htm")), "12a\r\n");
}

TEST_F(MainWindowTest, FailedSaveShowsErrorAndKeepsState)
{
    TfrmMain& w = open();
    type("abc");
    fakes.dialogs.saveAnswers.push_back(doc("no/such/dir/x.htm"));
    act(items::TBXItem27)->trigger();
    ASSERT_EQ(fakes.dialogs.errors.size(), 1);
    EXPECT_TRUE(fakes.dialogs.errors[0].contains("x.htm"));
    EXPECT_TRUE(w.document().modified());
    // The path is taken over only after a successful write, so a failed one leaves the document
    // untitled and modified.
    EXPECT_FALSE(w.document().hasFile());
}

TEST_F(MainWindowTest, CharacterOutsideCp1251AsksHowToSave)
{
    TfrmMain& w = open();
    fakes.clipboard.setText(QString::fromUtf8("a€b\u4e2d"));   // the euro sign is in 1251, the CJK one is not
    act(items::TBXItem16)->trigger();
    fakes.dialogs.saveAnswers.push_back(doc("u.htm"));
    // One character without a place in 1251 is enough to raise the question. Cancel writes no file
    // and keeps the document modified.
    fakes.dialogs.questionAnswers.push_back(Answer::Cancel);
    act(items::TBXItem126)->trigger();
    EXPECT_FALSE(QFile::exists(doc("u.htm")));
    EXPECT_TRUE(w.document().modified());
    ASSERT_EQ(fakes.dialogs.errors.size(), 1);
    // The earlier answers are used up, so the second attempt needs a name and a reply of its own.
    fakes.dialogs.saveAnswers.push_back(doc("u.htm"));
    fakes.dialogs.questionAnswers.push_back(Answer::Yes);
    act(items::TBXItem126)->trigger();
    // Yes stores the whole text as UTF-8, the euro sign included, with no byte order mark in
    // front.
    EXPECT_EQ(readBytes(doc("u.htm")), QString::fromUtf8("a€b\u4e2d").toUtf8());
    EXPECT_FALSE(w.document().modified());
}

// ---- save question, exit and close -----------------------------------------------------

TEST_F(MainWindowTest, ExitOnModifiedUntitledYesThenDialogCancelledCloses)
{
    TfrmMain& w = open();
    type("abc");
    fakes.dialogs.questionAnswers.push_back(Answer::Yes);
    // Yes followed by a cancelled file dialog does not stop the exit: the window closes and asks
    // no second time.
    fakes.dialogs.saveAnswers.push_back(QString());
    act(items::TBXItem34)->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(fakes.dialogs.questions.size(), 1);
    EXPECT_EQ(fakes.dialogs.questions[0].text, QString::fromUtf8("Файл был изменен. Сохранить?"));
    EXPECT_EQ(fakes.dialogs.questions[0].buttons, Dialogs::Buttons::YesNoCancel);
    // The settings file is written on the way out even though the document was not saved.
    EXPECT_TRUE(QFile::exists(prog("Pagewrite.ini")));
}

TEST_F(MainWindowTest, OverwriteRefusedDuringQuestionAsksAgain)
{
    writeBytes(doc("old.htm"), "old\r\n");
    TfrmMain& w = open();
    type("abc");
    // Yes starts the save, No refuses to overwrite old.htm, and that leads back to the first
    // question, where Cancel keeps the window open. Three questions for one exit, and a single
    // file dialog.
    fakes.dialogs.questionAnswers = {Answer::Yes, Answer::No, Answer::Cancel};
    fakes.dialogs.saveAnswers.push_back(doc("old.htm"));
    act(items::TBXItem6)->trigger();
    ASSERT_EQ(fakes.dialogs.questions.size(), 3);
    EXPECT_EQ(fakes.dialogs.questions[1].text, QString::fromUtf8("Файл с таким именем существует. Перезаписать?"));
    EXPECT_EQ(fakes.dialogs.questions[2].text, QString::fromUtf8("Файл был изменен. Сохранить?"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(readBytes(doc("old.htm")), "old\r\n");
}

TEST_F(MainWindowTest, QuestionYesSavesThroughDialogWithoutChangingTitle)
{
    TfrmMain& w = open();
    type("abc");
    fakes.dialogs.questionAnswers = {Answer::Yes};
    fakes.dialogs.saveAnswers.push_back(doc("s.htm"));
    EXPECT_EQ(w.fileCommands().saveQuestion(), FileCommands::QuestionResult::GoOn);
    EXPECT_EQ(readBytes(doc("s.htm")), "abc");
    EXPECT_TRUE(w.document().hasFile());
    // A save made through this question gives the document its file but leaves the title alone,
    // unlike the save commands, which put the new name there.
    EXPECT_EQ(w.windowTitle(), "Velmora Pagewright 2006 - Untitled");
    EXPECT_FALSE(w.document().modified());
}

TEST_F(MainWindowTest, RefusedCloseStillWritesDebugKeys)
{
    TfrmMain& w = open();
    type("abc");
    // One toggle is changed from its default, so that the file shows current states and not fixed
    // values.
    act(items::simvol)->trigger();
    fakes.dialogs.questionAnswers.push_back(Answer::Cancel);
    w.close();
    EXPECT_TRUE(w.isVisible());
    IniFile ini(prog("Pagewrite.ini"));
    // The fallback is the opposite of the expected value in each read, so a missing key would fail
    // the check.
    EXPECT_TRUE(ini.readBool("Debug", "ActiveLine", false));
    EXPECT_TRUE(ini.readBool("Debug", "Simvol", false));
    EXPECT_FALSE(ini.readBool("Debug", "Image", true));
    // The bytes fix the order and form of the keys. The section is there although the close was
    // refused, so writing it does not depend on the answer.
    EXPECT_EQ(readBytes(prog("Pagewrite.ini")),
              "[Debug]\r\nActiveLine=1\r\nSimvol=1\r\nScript=0\r\nTable=0\r\nImage=0\r\n");
}

TEST_F(MainWindowTest, QuestionNoClosesWithoutSaving)
{
    writeBytes(doc("a.htm"), "a\r\n");
    TfrmMain& w = open({doc("a.htm"), "1"});
    type("zz");
    fakes.dialogs.questionAnswers.push_back(Answer::No);
    w.close();
    EXPECT_FALSE(w.isVisible());
    // The two typed letters are dropped and the file keeps its old bytes.
    EXPECT_EQ(readBytes(doc("a.htm")), "a\r\n");
}

// ---- preview -----------------------------------------------------------------------------

TEST_F(MainWindowTest, PreviewPageRefreshesOncePerSelectionAndSwitchesCheckerItems)
{
    TfrmMain& w = open();
    QStringList targets;
    QObject::connect(&preview(), &PreviewPage::previewRefreshed, [&](const QString& t) { targets << t; });
    for (int round = 0; round < 2; ++round) {
        w.PageControl1->setCurrentWidget(w.TabSheet2);
        for (ItemId n : {items::TBXItem130, items::TBXItem136, items::TBXOptions})
            EXPECT_FALSE(act(n)->isEnabled()) << n;
        // The refresh arrives some time after the page change, so the count is polled. Round 0
        // waits for 1, round 1 for 2.
        QTRY_COMPARE(targets.size(), round + 1);
        w.PageControl1->setCurrentWidget(w.TabSheet1);
        for (ItemId n : {items::TBXItem130, items::TBXItem136, items::TBXOptions})
            EXPECT_TRUE(act(n)->isEnabled()) << n;
    }
    // Extra time for a late second refresh to show up. Two visits must give exactly two.
    QTest::qWait(100);
    EXPECT_EQ(targets.size(), 2);
    EXPECT_EQ(targets[0], prog("temp.htm"));   // untitled: the preview file, written just before
    EXPECT_TRUE(QFile::exists(prog("temp.htm")));
    EXPECT_EQ(preview().WebBrowser1->navigationCount(), 2);
}

TEST_F(MainWindowTest, PreviewTargetFollowsDocumentState)
{
    writeBytes(doc("page.htm"), "<p>x</p>\r\n");
    TfrmMain& w = open({doc("page.htm"), "1"});
    act(items::TBXItem26)->trigger();   // popup preview: direct, checker items kept
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
    // The popup's preview changes the page without switching off the checker items, which happens
    // when the page is selected by its tab.
    EXPECT_TRUE(act(items::TBXItem130)->isEnabled());
    // An unmodified document with a file is shown from that file, so no preview file is written.
    EXPECT_EQ(preview().WebBrowser1->lastTarget(), doc("page.htm"));
    EXPECT_FALSE(QFile::exists(prog("temp.htm")));
    act(items::TBXItem8)->trigger();
    EXPECT_EQ(fakes.shell.opened.value(0), doc("page.htm"));
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    type("y");
    act(items::TBXItem25)->trigger();
    // Once there is unsaved text the target changes to the preview file, which holds that text.
    EXPECT_EQ(fakes.shell.opened.value(1), prog("temp.htm"));
    EXPECT_EQ(readBytes(prog("temp.htm")), "y<p>x</p>\r\n");
}

// ---- checker toggles and list click --------------------------------------------------------

TEST_F(MainWindowTest, PerexodOffClearsMarkAndListClickRules)
{
    TfrmMain& w = open();
    ed()->setLines({"a", "b", "c", "d"});
    ed()->setActiveLineColor(QColor(Qt::yellow));
    // perexod starts on, so one trigger turns it off. That also takes away the line mark that was
    // just set.
    act(items::perexod)->trigger();   // now off
    EXPECT_FALSE(ed()->activeLineColor().has_value());
    auto* row = new QTreeWidgetItem({QString::fromUtf8("Предупреждение"), "3", "1", " x"});
    // The list takes ownership of the row, so it is not deleted here. Its second column holds the
    // line number, 3.
    checker().ListView1->addTopLevelItem(row);
    checker().ListView1->setCurrentItem(row);
    checker().ListView1Click();
    // With perexod off a click on the list leaves the caret where it was.
    EXPECT_EQ(ed()->caretY(), 1);
    act(items::perexod)->trigger();   // on again: nothing marked until a click
    EXPECT_FALSE(ed()->activeLineColor().has_value());
    checker().ListView1Click();
    EXPECT_EQ(ed()->caretY(), 3);
    EXPECT_EQ(ed()->caretX(), 1);
    EXPECT_EQ(ed()->activeLineColor(), QColor(Qt::yellow));
    // A click in the editor itself takes the mark away again.
    w.SynEdit1Click();
    EXPECT_FALSE(ed()->activeLineColor().has_value());
}

TEST_F(MainWindowTest, LineFieldThatIsNotANumberShowsConversionError)
{
    TfrmMain& w = open();
    ed()->setLines({"a", "b"});
    // The caret starts away from the first line and column, so that any move made before the
    // failure can be seen.
    ed()->setCaretY(2);
    ed()->setCaretX(2);
    auto* row = new QTreeWidgetItem({"x", "abc", "1", " y"});
    checker().ListView1->addTopLevelItem(row);
    checker().ListView1->setCurrentItem(row);
    // The handler runs inside run(), which turns the conversion error into an error box instead of
    // letting it leave the test.
    w.run([&] { checker().ListView1Click(); });
    ASSERT_EQ(fakes.dialogs.errors.size(), 1);
    EXPECT_EQ(fakes.dialogs.errors[0], "'abc' is not a valid integer value");
    EXPECT_EQ(ed()->caretY(), 2);
    // The column has already gone back to 1 when the number is converted. The row and the line
    // mark come later and stay untouched.
    EXPECT_EQ(ed()->caretX(), 1);
    EXPECT_FALSE(ed()->activeLineColor().has_value());
}

// ---- highlighter menu and display change ------------------------------------------------------

TEST_F(MainWindowTest, HighlighterMenuMovesCheckMark)
{
    TfrmMain& w = open();
    act(items::TBXItem127)->trigger();
    EXPECT_EQ(ed()->highlighter(), &w.highlighters().php);
    // The items act as one group: choosing PHP must clear the other seven.
    for (ItemId n : {items::TBXItem101, items::TBXItem105, items::TBXItem104, items::TBXItem103, items::TBXItem102, items::TBXItem129, items::TBXItem128})
        EXPECT_FALSE(act(n)->isChecked()) << n;
    EXPECT_TRUE(act(items::TBXItem127)->isChecked());
    act(items::TBXItem101)->trigger();
    EXPECT_EQ(ed()->highlighter(), &w.highlighters().multi);
}

TEST_F(MainWindowTest, DisplayChangeScalesWindowAndRemembersNewSize)
{
    TfrmMain& w = open();
    // The first call fixes 1024 by 768 as the starting point for the change below, whatever screen
    // the test runs on.
    w.displayChanged(1024, 768);   // remember a known size first
    w.resize(882, 618);
    QApplication::processEvents();
    // Window managers may refuse or adjust a size. Without the requested one the rest has no fixed
    // basis, so the test is skipped, not failed.
    if (w.size() != QSize(882, 618))
        GTEST_SKIP() << "the platform does not allow this window size";
    w.displayChanged(1280, 1024);
    QApplication::processEvents();
    // What is remembered is the size of the screen, not of the window, and it becomes the basis
    // for the next change.
    EXPECT_EQ(w.rememberedScreen(), QSize(1280, 1024));
}
