// Change, status and click events, clipboard routing, keys and completion.
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <functional>
#include <vector>

#include "EditorTestSupport.h"

namespace {

// One row of the table: before is loaded, the caret is placed, prepare runs, and only then does
// counting start. After act, the number of change events and the whole text are compared.
struct EditCase {
    const char* name;
    QStringList before;
    int caretY, caretX;
    std::function<void(TSynEdit&, FakeClipboard&)> prepare;   // not counted
    std::function<void(TSynEdit&)> act;
    // This counts events, not differences in the text: "line writes" ends with a new text and
    // still expects 0, because writes through the line list raise no change event.
    int changes;
    QStringList after;
};

// Selects by document position, counted from 0 with the end left out: 1 to 4 in "abcdef" is "bcd".
// Positions run through the whole text, so a \r\n before the place adds two. The caret ends up at
// the second position.
void selectChars(TSynEdit& ed, long from, long to)
{
    ed.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(from), to);
}

} // namespace

// Each row pins the exact number of events, so both a missing and a doubled one fail. An action
// made of several edits, such as a line break plus its indent or a removed selection plus the
// typed character, must still count as one.
TEST(TSynEditEvents, OneChangeEventPerEdit)
{
    const auto none = [](TSynEdit&, FakeClipboard&) {};
    const std::vector<EditCase> cases = {
        {"keystroke", {"abc"}, 1, 2, none, [](TSynEdit& e) { keyClicks(&e, "x"); }, 1, {"axbc"}},
        {"backspace", {"abc"}, 1, 2, none, [](TSynEdit& e) { keyClick(&e, Qt::Key_Backspace); }, 1, {"bc"}},
        {"delete", {"abc"}, 1, 2, none, [](TSynEdit& e) { keyClick(&e, Qt::Key_Delete); }, 1, {"ac"}},
        {"typing over a selection", {"abcdef"}, 1, 1, [](TSynEdit& e, FakeClipboard&) { selectChars(e, 1, 4); },
         [](TSynEdit& e) { keyClicks(&e, "Z"); }, 1, {"aZef"}},
        {"enter with auto indent", {"    abc"}, 1, 8, none, [](TSynEdit& e) { keyClick(&e, Qt::Key_Return); }, 1,
         {"    abc", "    "}},
        {"enter trims trailing blanks", {"ab   "}, 1, 6, none, [](TSynEdit& e) { keyClick(&e, Qt::Key_Return); }, 1,
         {"ab", ""}},
        {"enter in the middle", {"  ab cd"}, 1, 6, none, [](TSynEdit& e) { keyClick(&e, Qt::Key_Enter, Qt::KeypadModifier); }, 1,
         {"  ab", "  cd"}},
        {"paste", {"abc"}, 1, 2, [](TSynEdit&, FakeClipboard& c) { c.content = "1\r\n2"; },
         [](TSynEdit& e) { e.pasteFromClipboard(); }, 1, {"a1", "2bc"}},
        {"paste over a selection", {"abcdef"}, 1, 1,
         [](TSynEdit& e, FakeClipboard& c) { c.content = "XY"; selectChars(e, 2, 5); },
         [](TSynEdit& e) { e.paste(); }, 1, {"abXYf"}},
        {"paste of nothing", {"abc"}, 1, 2, [](TSynEdit&, FakeClipboard& c) { c.content.clear(); },
         [](TSynEdit& e) { e.pasteFromClipboard(); }, 0, {"abc"}},
        {"cut", {"abcdef"}, 1, 1, [](TSynEdit& e, FakeClipboard&) { selectChars(e, 1, 3); },
         [](TSynEdit& e) { e.cutToClipboard(); }, 1, {"adef"}},
        {"cut without selection", {"abc"}, 1, 2, none, [](TSynEdit& e) { e.cut(); }, 0, {"abc"}},
        {"copy", {"abc"}, 1, 1, [](TSynEdit& e, FakeClipboard&) { selectChars(e, 0, 2); },
         [](TSynEdit& e) { e.copyToClipboard(); }, 0, {"abc"}},
        {"undo", {"abc"}, 1, 4, [](TSynEdit& e, FakeClipboard&) { keyClicks(&e, "d"); },
         [](TSynEdit& e) { e.undoStep(); }, 1, {"abc"}},
        {"undo of auto indent is one step", {"  ab"}, 1, 5, [](TSynEdit& e, FakeClipboard&) { keyClick(&e, Qt::Key_Return); },
         [](TSynEdit& e) { e.undo(); }, 1, {"  ab"}},
        {"redo", {"abc"}, 1, 4, [](TSynEdit& e, FakeClipboard&) { keyClicks(&e, "d"); e.undo(); },
         [](TSynEdit& e) { e.redoStep(); }, 1, {"abcd"}},
        {"undo with nothing to undo", {"abc"}, 1, 1, none, [](TSynEdit& e) { e.undo(); }, 0, {"abc"}},
        {"keyboard undo", {"abc"}, 1, 4, [](TSynEdit& e, FakeClipboard&) { keyClicks(&e, "d"); },
         [](TSynEdit& e) { keyClick(&e, Qt::Key_Z, Qt::ControlModifier); }, 1, {"abc"}},
        {"keyboard redo", {"abc"}, 1, 4, [](TSynEdit& e, FakeClipboard&) { keyClicks(&e, "d"); e.undo(); },
         [](TSynEdit& e) { keyClick(&e, Qt::Key_Y, Qt::ControlModifier); }, 1, {"abcd"}},
        {"replace through the control", {"abc abc"}, 1, 1, none,
         [](TSynEdit& e) {
             // Plain text, any case, parts of words too, no wrapping, forwards from the start of
             // the text.
             e.findFirst("abc", false, false, false, false, true, 0, 0);
             e.replace("xyz");
             // The first replace changes only the match just found, so the second match has to be
             // selected before it can be replaced. Both replacements fall into one action and give
             // one event.
             e.findNext();
             e.replace("xyz");
         },
         1, {"xyz xyz"}},
        {"line writes", {"abc"}, 1, 1, none,
         [](TSynEdit& e) { e.putLine(0, "x"); e.addLine("y"); e.setLines({"z"}); }, 0, {"z"}},
        {"input method commit", {"ab"}, 1, 2, none,
         [](TSynEdit& e) {
             // An event with only a commit string is finished input, so it counts as an edit.
             QInputMethodEvent ime;
             ime.setCommitString(QStringLiteral("ж"));
             QApplication::sendEvent(&e, &ime);
         },
         1, {"aжb"}},
        {"input method composing", {"ab"}, 1, 2, none,
         [](TSynEdit& e) {
             // Text still being composed is already visible in lines(), but it is not yet an edit:
             // the row expects "aжb" and no event.
             QInputMethodEvent ime(QStringLiteral("ж"), {});
             QApplication::sendEvent(&e, &ime);
         },
         0, {"aжb"}},
        {"tab to the next tab stop", {"ab"}, 1, 3, none, [](TSynEdit& e) { keyClick(&e, Qt::Key_Tab); }, 1,
         {"ab      "}},
        {"smart tab", {"int     value", ""}, 2, 1, none, [](TSynEdit& e) { keyClick(&e, Qt::Key_Tab); }, 1,
         {"int     value", "        "}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShownEditor ed;
        // Unlike setLines(), this leaves no undo step behind, which the row "undo with nothing to
        // undo" depends on.
        startText(*ed, c.before);
        ed->setCaretY(c.caretY);
        ed->setCaretX(c.caretX);
        // Runs after the caret is placed, so that a selection made here is still there when act
        // starts.
        c.prepare(*ed, ed.clip);
        // A change event can wait for the event loop. Edits made by prepare, such as the "d" typed
        // for the undo rows, must be delivered before the log exists or they would be counted too.
        settle();
        EventLog log(ed.ed.get());
        c.act(*ed);
        // Delivers what act has left pending; without it, edits made by direct calls could be
        // missed.
        settle();
        EXPECT_EQ(log.changes, c.changes);
        EXPECT_EQ(ed->lines(), c.after);
    }
}

// Five keys are pressed, so five undos must pass through every state in between. Typed letters are
// not merged into one step, and neither is the line break with the letter after it.
TEST(TSynEditEvents, EveryKeystrokeIsAnUndoStepOfItsOwn)
{
    ShownEditor ed;
    keyClicks(ed.ed.get(), "abc");
    keyClick(ed.ed.get(), Qt::Key_Return);
    keyClicks(ed.ed.get(), "d");
    for (const char* e : {"abc\r\n", "abc", "ab", "a", ""}) {
        ed->undo();
        // Reads the raw text of the base class and not lines(), which does not list an empty line
        // after the last break and so could not tell "abc\r\n" from "abc".
        EXPECT_EQ(ed->QsciScintilla::text(), QString::fromLatin1(e));
    }
    EXPECT_FALSE(ed->canUndo());
    keyClick(ed.ed.get(), Qt::Key_Right);   // moving the caret records nothing
    EXPECT_FALSE(ed->canUndo());
    // The caret move has not thrown away the undone steps either.
    EXPECT_TRUE(ed->canRedo());
}

// Return here makes two changes, the break and the copied indent. The handler reads the text from
// inside the signal, so an event sent between them would record a text without the indent, and a
// second event would add a second entry.
TEST(TSynEditEvents, ChangeEventComesAfterTheEditIsComplete)
{
    ShownEditor ed;
    ed->setLines({"  ab"});
    ed->setCaretX(5);
    QStringList seen;
    QObject::connect(ed.ed.get(), &TSynEdit::changed, [&] { seen << ed->lines().join("|"); });
    // No settle() follows: for a key press the event has arrived by the time the key has been
    // handled.
    keyClick(ed.ed.get(), Qt::Key_Return);
    EXPECT_EQ(seen, QStringList({"  ab|  "}));
}

TEST(TSynEditEvents, ProgrammaticEditsOutsideAnActionAreReportedOnce)
{
    ShownEditor ed;
    ed->setLines({"abc"});
    EventLog log(ed.ed.get());
    // insertAt() counts lines and columns from 0, while caretY() and caretX() count from 1. The
    // second call inserts before the first one's text, hence "21abc".
    ed->insertAt("1", 0, 0);
    ed->insertAt("2", 0, 0);
    EXPECT_EQ(log.changes, 0);   // reported when control returns to the event loop
    settle();
    EXPECT_EQ(log.changes, 1);
    EXPECT_EQ(ed->getLine(0), "21abc");
}

// Lone \r, lone \n, the pair and a mixture must all give the same three lines. The pair counts as
// one break, so no empty line appears between x and y.
TEST(TSynEditEvents, PasteSplitsEveryKindOfLineBreakAndIsOneUndoStep)
{
    for (const char* text : {"x\ry\rz", "x\ny\nz", "x\r\ny\r\nz", "x\ry\nz"}) {
        SCOPED_TRACE(text);
        ShownEditor ed;
        startText(*ed, {"[]"});
        ed->setCaretX(2);
        ed.clip.content = QString::fromLatin1(text);
        ed->pasteFromClipboard();
        EXPECT_EQ(ed->lines(), QStringList({"[x", "y", "z]"}));
        EXPECT_EQ(ed->caretY(), 3);
        EXPECT_EQ(ed->caretX(), 2);   // just after the inserted text
        ed->undo();
        EXPECT_EQ(ed->lines(), QStringList({"[]"}));
        // With the paste undone nothing is left, so the paste was a single step and startText()
        // added none.
        EXPECT_FALSE(ed->canUndo());
    }
}

TEST(TSynEditEvents, ClipboardKeysGoThroughTheInjectedClipboard)
{
    struct KeyCase {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        // The paste rows expect "CLIP" to be still there, the copy and cut rows expect it to be
        // replaced by the selected "bcd".
        QString clipAfter;
        QString lineAfter;
    };
    const std::vector<KeyCase> cases = {
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "bcd", "abcdef"},
        {"Ctrl+Ins", Qt::Key_Insert, Qt::ControlModifier, "bcd", "abcdef"},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "bcd", "aef"},
        {"Shift+Del", Qt::Key_Delete, Qt::ShiftModifier, "bcd", "aef"},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, "CLIP", "aCLIPef"},
        {"Shift+Ins", Qt::Key_Insert, Qt::ShiftModifier, "CLIP", "aCLIPef"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShownEditor ed;
        ed.clip.content = "CLIP";
        ed->setLines({"abcdef"});
        // Selects "bcd": a cut leaves "aef" and a paste puts the clipboard text in its place.
        selectChars(*ed, 1, 4);
        keyClick(ed.ed.get(), c.key, c.mods);
        EXPECT_EQ(ed.clip.content, c.clipAfter);
        EXPECT_EQ(ed->getLine(0), c.lineAfter);
    }
}

TEST(TSynEditEvents, CutAndCopyWithoutSelectionLeaveTheClipboardAlone)
{
    ShownEditor ed;
    ed.clip.content = "keep";
    ed->setLines({"abc"});
    ed->copyToClipboard();
    ed->cutToClipboard();
    keyClick(ed.ed.get(), Qt::Key_C, Qt::ControlModifier);
    keyClick(ed.ed.get(), Qt::Key_X, Qt::ControlModifier);
    // Counting the writes matters because writing "keep" back over itself would pass the check of
    // the content.
    EXPECT_EQ(ed.clip.writes, 0);
    EXPECT_EQ(ed.clip.content, "keep");
    EXPECT_EQ(ed->getLine(0), "abc");
}

// The caret stands after the a, so a line break from either Enter key would show up as "a" and
// "bc".
TEST(TSynEditEvents, RemovedKeysDoNothing)
{
    ShownEditor ed;
    ed->setLines({"abc"});
    ed->setCaretX(2);
    EventLog log(ed.ed.get());
    keyClick(ed.ed.get(), Qt::Key_Return, Qt::ShiftModifier);
    // The keypad's Enter is a key code of its own, so it needs its own check beside Return.
    keyClick(ed.ed.get(), Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    keyClick(ed.ed.get(), Qt::Key_F1);
    settle();
    EXPECT_EQ(ed->lines(), QStringList({"abc"}));
    EXPECT_EQ(log.changes, 0);
}

namespace {
// The point of the character at a position, a little inside it.
QPoint pointAt(TSynEdit& ed, long pos)
{
    // These messages take the position as their second argument and ignore the first, hence 0UL.
    const int x = static_cast<int>(ed.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = static_cast<int>(ed.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    // One pixel to the right is still in the left half of the character, so a click there resolves
    // to pos and not to the position after it.
    return QPoint(x + 1, y + 2);
}
} // namespace

// The middle button pastes the primary selection where it is pressed (not
// the clipboard, not at the caret): one undo step, one change event.
TEST(TSynEditEvents, MiddleClickPastesThePrimarySelectionAtThePointer)
{
    ShownEditor ed;
    ed.clip.content = "CLIP";
    ed.clip.selection = "one\ntwo";
    ed->setLines({"abcdef", "ghi"});
    // "abcdef" and its \r\n take positions 0 to 7, so 8 to 10 is "gh" on the second line.
    selectChars(*ed, 8, 10);   // a selection elsewhere stays in the text
    // The caret is kept away from position 3, where the click goes, so a paste at the caret would
    // give a different text.
    ed->setCaretXY({1, 2});
    settle();
    EventLog log(ed.ed.get());
    mouseClick(ed.ed.get(), Qt::MiddleButton, pointAt(*ed, 3));
    settle();
    EXPECT_EQ(ed->lines(), QStringList({"abcone", "twodef", "ghi"}));
    EXPECT_EQ(ed->caretY(), 2);
    EXPECT_EQ(ed->caretX(), 4);   // after the pasted text
    EXPECT_FALSE(ed->hasSelectedText());
    EXPECT_EQ(log.changes, 1);
    // The ordinary clipboard is not even read; its "CLIP" would otherwise be a possible source.
    EXPECT_EQ(ed.clip.reads, 0);
    EXPECT_TRUE(ed->hasFocus());
    ed->undo();   // the paste, as one step
    EXPECT_EQ(ed->lines(), QStringList({"abcdef", "ghi"}));

    // A quick second click pastes again (Qt reports it as a double click).
    const QPoint at = pointAt(*ed, 0);
    const QPointF global = ed->viewport()->mapToGlobal(QPointF(at));
    // Built by hand, as a second press within the double click interval reaches a widget as this
    // event type and not as another press.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), global, Qt::MiddleButton, Qt::MiddleButton,
                      Qt::NoModifier);
    QApplication::sendEvent(ed->viewport(), &twice);
    settle();
    EXPECT_EQ(ed->lines(), QStringList({"one", "twoabcdef", "ghi"}));
}

TEST(TSynEditEvents, MiddleClickWithoutAPrimarySelectionOrOnAReadOnlyTextChangesNothing)
{
    for (bool readOnly : {false, true}) {
        ShownEditor ed;
        // Each round has one reason to refuse: first an empty selection in a writable text, then a
        // filled selection in a read-only one.
        ed.clip.selection = readOnly ? "text" : "";
        ed->setLines({"abc"});
        ed->setReadOnly(readOnly);
        settle();
        EventLog log(ed.ed.get());
        mouseClick(ed.ed.get(), Qt::MiddleButton, pointAt(*ed, 1));
        settle();
        EXPECT_EQ(ed->lines(), QStringList({"abc"}));
        EXPECT_EQ(log.changes, 0);
        // Lifted so that the undo below can change the text.
        ed->setReadOnly(false);
        ed->undo();   // no step of its own: the one undone is the line-list write's
        // Had the click recorded a step, even an empty one, this undo would have used it up and
        // "abc" would still be here.
        EXPECT_TRUE(ed->lines().isEmpty());
    }
}

// The log is cleared before each action, so the flags checked belong to that action alone. Keys
// are followed by settle(), while the direct calls to setCaretY() and setLines() must report
// before they return.
TEST(TSynEditEvents, StatusFlagsForCaretSelectionAndWholeText)
{
    ShownEditor ed;
    ed->setLines({"abc", "def"});
    settle();
    EventLog log(ed.ed.get());

    keyClick(ed.ed.get(), Qt::Key_Right);
    settle();
    EXPECT_TRUE(log.allStatus().testFlag(TSynEdit::scCaretX));
    EXPECT_FALSE(log.allStatus().testFlag(TSynEdit::scCaretY));

    log.clear();
    keyClick(ed.ed.get(), Qt::Key_Down);
    settle();
    EXPECT_TRUE(log.allStatus().testFlag(TSynEdit::scCaretY));
    EXPECT_FALSE(log.allStatus().testFlag(TSynEdit::scCaretX));   // column 2 kept

    log.clear();
    keyClick(ed.ed.get(), Qt::Key_Left, Qt::ShiftModifier);
    settle();
    EXPECT_TRUE(log.allStatus().testFlag(TSynEdit::scSelection));

    log.clear();
    ed->setCaretY(1);
    EXPECT_TRUE(log.allStatus().testFlag(TSynEdit::scCaretY));

    log.clear();
    keyClick(ed.ed.get(), Qt::Key_Insert);
    settle();
    EXPECT_TRUE(log.allStatus().testFlag(TSynEdit::scInsertMode));
    EXPECT_TRUE(ed->overwriteMode());

    log.clear();
    ed->setLines({"x"});
    EXPECT_TRUE(log.allStatus().testFlag(TSynEdit::scAll));
}

namespace {
// A drag over the editor that ends in a drop at `at`; whether the editor
// took the drag.
bool dropOn(TSynEdit& ed, const QMimeData& mime, QPoint at)
{
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ed.viewport(), &enter);
    // Qt sends no move or drop to a widget that has refused the enter event, so the sequence ends
    // here.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ed.viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ed.viewport(), &drop);
    settle();
    // Both actions are offered and the editor must choose copying: after a move, the source of the
    // drag would delete its own data.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    return drop.isAccepted();
}
} // namespace

TEST(TSynEditEvents, DroppedTextGoesInAtTheDropPointAsOneEdit)
{
    ShownEditor ed;
    ed->setLines({"abcdef"});
    settle();
    EventLog log(ed.ed.get());
    QStringList dropped;
    QObject::connect(ed.ed.get(), &TSynEdit::filesDropped, [&](const QStringList& f) { dropped << f; });
    QMimeData mime;
    // The tags are there to show that the text goes in as it is, and the \r\n that a drop splits
    // lines as a paste does.
    mime.setText(QStringLiteral("<b>\r\n</b>"));
    ASSERT_TRUE(dropOn(*ed, mime, pointAt(*ed, 2)));
    EXPECT_EQ(ed->lines(), QStringList({"ab<b>", "</b>cdef"}));
    EXPECT_EQ(log.changes, 1);
    // Text alone must not be announced as files.
    EXPECT_TRUE(dropped.isEmpty());
    ed->undo();
    EXPECT_EQ(ed->lines(), QStringList({"abcdef"}));

    // An address that is no local file is text too.
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("http://example.org/"))});
    link.setText(QStringLiteral("http://example.org/"));
    ASSERT_TRUE(dropOn(*ed, link, pointAt(*ed, 0)));
    EXPECT_EQ(ed->getLine(0), "http://example.org/abcdef");

    // A read-only text takes no text.
    ed->setReadOnly(true);
    // The same text was taken above, so only the read-only state can be the reason for the
    // refusal.
    EXPECT_FALSE(dropOn(*ed, mime, pointAt(*ed, 0)));
    EXPECT_EQ(ed->getLine(0), "http://example.org/abcdef");
}

// Files win over the text offered with them, and a read-only editor hands them on as well, since
// its own text is not touched.
TEST(TSynEditEvents, DroppedFilesAreHandedOnAndLeaveTheTextAlone)
{
    for (bool readOnly : {false, true}) {
        ShownEditor ed;
        ed->setLines({"abc"});
        ed->setReadOnly(readOnly);
        settle();
        EventLog log(ed.ed.get());
        QStringList dropped;
        QObject::connect(ed.ed.get(), &TSynEdit::filesDropped, [&](const QStringList& f) { dropped << f; });
        // A file manager offers the paths as text too.
        QMimeData mime;
        // A blank and a leading hyphen must come through as plain local paths, not encoded and in
        // the order given.
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.htm")), QUrl::fromLocalFile(QStringLiteral("/tmp/-x.htm"))});
        mime.setText(QStringLiteral("/tmp/a b.htm\n/tmp/-x.htm"));
        ASSERT_TRUE(dropOn(*ed, mime, pointAt(*ed, 1)));
        EXPECT_EQ(dropped, QStringList({"/tmp/a b.htm", "/tmp/-x.htm"}));
        EXPECT_EQ(ed->lines(), QStringList({"abc"}));
        EXPECT_EQ(log.changes, 0);
    }
    // Nothing to take: refused.
    ShownEditor ed;
    QMimeData nothing;
    nothing.setData(QStringLiteral("application/octet-stream"), "x");
    // The data is neither text nor addresses, so the place of the drop does not matter.
    EXPECT_FALSE(dropOn(*ed, nothing, QPoint(5, 5)));
}

TEST(TSynEditEvents, ScrollingAloneReportsOnlyScrolling)
{
    ShownEditor ed;
    QStringList many;
    // A scroll bar limits a value to its range, so the text has to be taller and wider than the
    // window for the values below to move anything.
    for (int i = 0; i < 500; ++i)
        many << QString(300, QLatin1Char('x'));
    ed->setLines(many);
    settle();
    EventLog log(ed.ed.get());
    ed->verticalScrollBar()->setValue(100);
    settle();
    EXPECT_TRUE(log.allStatus().testFlag(TSynEdit::scTopLine));
    ed->horizontalScrollBar()->setValue(200);
    settle();
    EXPECT_TRUE(log.allStatus().testFlag(TSynEdit::scLeftChar));
    // The log is not cleared between the two scrolls, so the checks that follow cover both.
    const auto f = log.allStatus();
    EXPECT_FALSE(f.testFlag(TSynEdit::scCaretX));
    EXPECT_FALSE(f.testFlag(TSynEdit::scCaretY));
    EXPECT_FALSE(f.testFlag(TSynEdit::scAll));
    EXPECT_EQ(ed->caretY(), 1);
}

TEST(TSynEditEvents, ClickInTheTextRaisesClickAndMovesTheCaret)
{
    ShownEditor ed;
    ed->setLines({"abc", "def", "ghi"});
    settle();
    EventLog log(ed.ed.get());
    // The message counts lines from 0, so 2 is the third line, "ghi", which caretY() reports as 3.
    const int y = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                                     ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 2UL)));
    const int x = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 9L));
    mouseClick(ed.ed.get(), Qt::LeftButton, QPoint(x + 2, y + 2));
    settle();
    EXPECT_EQ(log.clicks, 1);
    EXPECT_EQ(ed->caretY(), 3);
    EXPECT_TRUE(log.allStatus().testFlag(TSynEdit::scCaretY));
}

// A press inside a selection could be the start of a drag of the selected text. Without any
// movement it has to end as a plain click: the selection goes and the caret lands at the pointer.
TEST(TSynEditEvents, ClickInsideASelectionDropsItInsteadOfDragging)
{
    ShownEditor ed;
    ed->setLines({"abcdefghij"});
    selectChars(*ed, 0, 8);
    settle();
    const int x = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 4L));
    const int y = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, 4L));
    mouseClick(ed.ed.get(), Qt::LeftButton, QPoint(x + 1, y + 2));
    settle();
    EXPECT_FALSE(ed->hasSelectedText());
    // The click was at position 4, between d and e, which is column 5.
    EXPECT_EQ(ed->caretX(), 5);
}

// Accepting an item replaces the token left of the caret, not just appends the rest of it. In "x
// <tdrest" with the caret at column 6 the token is "<td": it becomes "<td>", "rest" stays, and the
// caret goes to column 7.
TEST(TSynEditEvents, CompletionReplacesTheWordBeingTyped)
{
    struct CompletionCase {
        const char* name;
        QString line;
        int caretX;
        std::function<void(TSynEdit&)> open;
        QString after;
        int caretAfter;
    };
    const std::vector<CompletionCase> cases = {
        {"trigger character", "", 1, [](TSynEdit& e) { keyClicks(&e, "<"); }, "<table>", 8},
        {"Ctrl+Space after a prefix", "<ta", 4,
         [](TSynEdit& e) { keyClick(&e, Qt::Key_Space, Qt::ControlModifier); }, "<table>", 8},
        {"prefix typed after opening", "", 1, [](TSynEdit& e) { keyClicks(&e, "<tr"); }, "<tr>", 5},
        {"token ends at a bracket", "f(<t", 5,
         [](TSynEdit& e) { keyClick(&e, Qt::Key_Space, Qt::ControlModifier); }, "f(<table>", 10},
        {"only the part before the caret", "x <tdrest", 6,
         [](TSynEdit& e) { keyClick(&e, Qt::Key_Space, Qt::ControlModifier); }, "x <td>rest", 7},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShownEditor ed;
        // The order matters: when several items fit, as with "<t", the rows expect Return to take
        // the first, "<table>".
        ed->setCompletionList({"<table>", "<td>", "<tr>"});
        if (!c.line.isEmpty())
            ed->setLines({c.line});
        ed->setCaretX(c.caretX);
        c.open(*ed);
        settle();
        // Stops the whole test, because with no list open the Return below would break the line
        // and the later checks would mean nothing.
        ASSERT_TRUE(ed->isListActive());
        // Attached only now, so the characters typed to open the list are not counted. Removing
        // the prefix and inserting the item must then be one event.
        EventLog log(ed.ed.get());
        keyClick(ed.ed.get(), Qt::Key_Return);
        settle();
        EXPECT_FALSE(ed->isListActive());
        EXPECT_EQ(ed->getLine(0), c.after);
        EXPECT_EQ(ed->caretX(), c.caretAfter);
        EXPECT_EQ(log.changes, 1);
        // Return was used up by the list and added no line.
        EXPECT_EQ(ed->lineCount(), 1);
    }
}

// The list is closed in three ways: by a letter that leaves no match, by a blank and by Escape. In
// each case the typed characters stay in the text.
TEST(TSynEditEvents, CompletionListClosesWhenNoItemFits)
{
    ShownEditor ed;
    ed->setCompletionList({"<table>", "<td>"});
    keyClicks(ed.ed.get(), "<t");
    EXPECT_TRUE(ed->isListActive());
    keyClicks(ed.ed.get(), "x");
    EXPECT_FALSE(ed->isListActive());
    keyClick(ed.ed.get(), Qt::Key_Return);   // an ordinary line break again
    EXPECT_EQ(ed->lines(), QStringList({"<tx"}));
    EXPECT_EQ(ed->caretY(), 2);

    keyClicks(ed.ed.get(), "<");
    EXPECT_TRUE(ed->isListActive());
    keyClicks(ed.ed.get(), " ");
    EXPECT_FALSE(ed->isListActive());

    keyClicks(ed.ed.get(), "<");
    keyClick(ed.ed.get(), Qt::Key_Escape);
    EXPECT_FALSE(ed->isListActive());
    EXPECT_EQ(ed->getLine(1), "< <");
}

// Tries both ways of opening the list, the trigger character and the key. Ctrl+Space must not type
// a blank either.
TEST(TSynEditEvents, NoCompletionWithoutAList)
{
    ShownEditor ed;
    keyClicks(ed.ed.get(), "<");
    keyClick(ed.ed.get(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(ed->isListActive());
    EXPECT_EQ(ed->getLine(0), "<");
}

// Qt asks the focused widget with a ShortcutOverride event before it looks for a matching
// shortcut, and accepting it claims the key for the widget. The editor must therefore leave these
// combinations unaccepted, or the window's actions for them would not fire, while plain typing and
// caret keys stay its own.
TEST(TSynEditEvents, WindowShortcutsWinOverTheEditorsOwnKeys)
{
    struct OverrideCase {
        int key;
        Qt::KeyboardModifiers mods;
        bool editorWantsIt;
    };
    const std::vector<OverrideCase> cases = {
        {Qt::Key_X, Qt::ControlModifier, false},      {Qt::Key_C, Qt::ControlModifier, false},
        {Qt::Key_V, Qt::ControlModifier, false},      {Qt::Key_Z, Qt::ControlModifier, false},
        {Qt::Key_Y, Qt::ControlModifier, false},      {Qt::Key_Insert, Qt::ShiftModifier, false},
        {Qt::Key_Delete, Qt::ShiftModifier, false},   {Qt::Key_Insert, Qt::ControlModifier, false},
        {Qt::Key_Return, Qt::ShiftModifier, false},   {Qt::Key_A, Qt::NoModifier, true},
        {Qt::Key_Left, Qt::NoModifier, true},
    };
    TSynEdit ed;
    for (const OverrideCase& c : cases) {
        SCOPED_TRACE(c.key);
        // Only the letter carries text, as a key that types something does; the others have none.
        QKeyEvent e(QEvent::ShortcutOverride, c.key, c.mods, c.key == Qt::Key_A ? QStringLiteral("a") : QString());
        // Starts the event as unclaimed, so if it is accepted afterwards the editor has done it.
        e.ignore();
        QApplication::sendEvent(&ed, &e);
        EXPECT_EQ(e.isAccepted(), c.editorWantsIt);
    }
}
