// The editor's key set: Home to column 1, the keys its help page lists do
// what it says, and every other key of the component's own map does nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QKeySequence>
#include <QRegularExpression>
#include <QSet>
#include <QWheelEvent>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include "EditorTestSupport.h"

#include <ostream>

// Drives a live editor with synthetic key presses and wheel events and compares what can be read
// back from it: text, caret, selection, zoom, scroll position and overtype. Tests build their own
// ShownEditor, so none depends on what another left behind. Keys that must do nothing are checked
// by taking a Snapshot before and after the press; keys that must work are checked against
// expected text and caret places. The last test instead compares the component's key map with a
// fixed list, then looks for those names in the help page. This operator lets a failed CaretPos
// comparison print as (column, line).
std::ostream& operator<<(std::ostream& os, CaretPos p)
{
    return os << "(" << p.x << ", " << p.y << ")";
}

namespace {

struct Key {
    int key;
    Qt::KeyboardModifiers mods;
    // Shown in the trace of a failing key. It stays empty where the enclosing case carries its own
    // name.
    const char* name;
};

// What the editor's state looks like from outside, for "nothing happened".
struct Snapshot {
    QString text;
    // Both ends and the caret are kept apart, so a selection that keeps its range but swaps the
    // caret to its other end still counts as a change.
    CaretPos start, end, caret;
    long zoom = 0;
    long firstVisible = 0;
    // Catches a key that turns the selection rectangular while its ends stay put.
    long selectionMode = 0;
    bool overtype = false;

    static Snapshot of(TSynEdit& ed)
    {
        Snapshot s;
        s.text = ed.text();
        s.start = ed.selStart();
        s.end = ed.selEnd();
        s.caret = ed.caretXY();
        s.zoom = ed.SendScintilla(QsciScintillaBase::SCI_GETZOOM);
        s.firstVisible = ed.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
        s.selectionMode = ed.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONMODE);
        s.overtype = ed.overwriteMode();
        return s;
    }
    // Compares field by field: a field added to the struct must be added here too, or a change in
    // it goes unnoticed.
    bool operator==(const Snapshot& o) const
    {
        return text == o.text && start == o.start && end == o.end && caret == o.caret && zoom == o.zoom
               && firstVisible == o.firstVisible && selectionMode == o.selectionMode && overtype == o.overtype;
    }
};

// Line n carries the number n, and its text starts at column 5 after four blanks.
QStringList someLines()
{
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("    <p>line %1 word</p>").arg(i);
    return lines;
}

// One notch of the wheel over the text, towards the end of the text.
void wheelDown(TSynEdit& ed, Qt::KeyboardModifiers mods)
{
    // The event goes to the viewport, so the point is in viewport coordinates; its global twin is
    // mapped from the same point.
    const QPointF at(ed.viewport()->width() / 2.0, ed.viewport()->height() / 2.0);
    // The pixel delta is left null, so the angle delta alone tells the distance: 120 is one notch,
    // negative towards the end of the text.
    QWheelEvent e(at, ed.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, which is why the event can live on the stack.
    QApplication::sendEvent(ed.viewport(), &e);
    settle();
}

} // namespace

// Zoom is not a command of the editor: Ctrl + wheel scrolls like the wheel
// and leaves the text's size alone.
TEST(EditorKeys, TheWheelScrollsAndCtrlWheelDoesNotZoom)
{
    ShownEditor ed;
    QStringList lines;
    // Long enough that the view still has lines to move to after the first notch; at the bottom of
    // the text the last check could not hold.
    for (int i = 1; i <= 500; ++i)
        lines << QStringLiteral("<p>line %1</p>").arg(i);
    ed->setLines(lines);
    settle();
    auto firstVisible = [&] { return ed->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE); };
    auto zoom = [&] { return ed->SendScintilla(QsciScintillaBase::SCI_GETZOOM); };
    ASSERT_EQ(firstVisible(), 0);
    ASSERT_EQ(zoom(), 0);

    wheelDown(*ed, Qt::NoModifier);
    const long afterWheel = firstVisible();
    EXPECT_GT(afterWheel, 0);

    // Both checks after this are needed: if Ctrl + wheel were merely swallowed, zoom would stay 0
    // and only the scroll check would fail.
    for (int i = 0; i < 3; ++i)
        wheelDown(*ed, Qt::ControlModifier);
    EXPECT_EQ(zoom(), 0);
    EXPECT_GT(firstVisible(), afterWheel);
}

TEST(EditorKeys, HomeGoesToColumnOneOnAnIndentedLine)
{
    ShownEditor ed;
    ed->setLines({"        <p>text</p>", "x"});
    // selectedFrom is read only for cases with Shift; the others must end without a selection.
    struct Case { int fromColumn; Qt::KeyboardModifiers mods; int caretColumn; int selectedFrom; };
    const Case cases[] = {
        {13, Qt::NoModifier, 1, 1},   // inside the text
        {9, Qt::NoModifier, 1, 1},    // on the first non-blank
        {1, Qt::NoModifier, 1, 1},    // already there: stays, no jump to the text
        {4, Qt::NoModifier, 1, 1},    // inside the indentation
        {13, Qt::ShiftModifier, 1, 1}, // selects back to column 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromColumn);
        ed->setCaretXY({c.fromColumn, 1});
        keyClick(ed.ed.get(), Qt::Key_Home, c.mods);
        EXPECT_EQ(ed->caretX(), c.caretColumn);
        EXPECT_EQ(ed->caretY(), 1);
        if (c.mods & Qt::ShiftModifier) {
            EXPECT_EQ(ed->selStart(), (CaretPos{c.selectedFrom, 1}));
            // The selection reads in text order whichever way it was made: Shift+Home from column
            // 13 leaves the caret at 1, yet the start is 1 and the end 13.
            EXPECT_EQ(ed->selEnd(), (CaretPos{c.fromColumn, 1}));
        } else {
            EXPECT_FALSE(ed->hasSelectedText());
        }
    }
}

TEST(EditorKeys, KeysOfTheComponentOutsideTheHelpDoNothing)
{
    const Key removed[] = {
        {Qt::Key_D, Qt::ControlModifier, "Ctrl+D duplicate selection"},
        {Qt::Key_T, Qt::ControlModifier, "Ctrl+T swap lines"},
        {Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+L delete line"},
        {Qt::Key_L, Qt::ControlModifier, "Ctrl+L cut line"},
        {Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+T copy line"},
        {Qt::Key_U, Qt::ControlModifier, "Ctrl+U lower case"},
        {Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+U upper case"},
        {Qt::Key_Plus, Qt::ControlModifier, "Ctrl++ zoom in"},
        {Qt::Key_Minus, Qt::ControlModifier, "Ctrl+- zoom out"},
        {Qt::Key_Down, Qt::ControlModifier, "Ctrl+Down scroll"},
        {Qt::Key_Up, Qt::ControlModifier, "Ctrl+Up scroll"},
        {Qt::Key_BracketRight, Qt::ControlModifier, "Ctrl+] paragraph"},
        {Qt::Key_BracketLeft, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+[ paragraph"},
        {Qt::Key_Slash, Qt::ControlModifier, "Ctrl+/ word part"},
        {Qt::Key_Backslash, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+\\ word part"},
        {Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier, "Alt+Shift+Down rectangle"},
        {Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier, "Alt+Shift+Right rectangle"},
        {Qt::Key_Home, Qt::AltModifier, "Alt+Home display line"},
        {Qt::Key_End, Qt::AltModifier, "Alt+End display line"},
        {Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Backspace line left"},
        {Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Del line right"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab unindent"},
    };
    ShownEditor ed;
    ed->setLines(someLines());
    EventLog log(ed.ed.get());
    for (const Key& k : removed) {
        SCOPED_TRACE(k.name);
        ed->setCaretXY({9, 20});
        ed->setSelEnd({13, 21});
        const Snapshot before = Snapshot::of(*ed);
        // Cleared after the caret and selection are placed, so that only what the key causes is
        // counted.
        log.clear();
        keyClick(ed.ed.get(), k.key, k.mods);
        settle();
        EXPECT_TRUE(Snapshot::of(*ed) == before);
        // Catches an edit that the snapshot would miss because the text ends up the same.
        EXPECT_EQ(log.changes, 0);
        // Shift+Tab must not hand the focus to another widget. An inactive window has no focus to
        // keep, so the check passes there.
        EXPECT_TRUE(ed->hasFocus() || !ed->isActiveWindow());
    }
}

TEST(EditorKeys, TheListedKeysDoWhatTheHelpSays)
{
    ShownEditor ed;
    ed->setLines({"    one two three", "second line", "last"});
    // Ctrl+A selects the whole text.
    keyClick(ed.ed.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ed->selStart(), (CaretPos{1, 1}));
    EXPECT_EQ(ed->selEnd(), (CaretPos{1, 4}));   // the empty line after the last break

    struct Case {
        const char* name;
        CaretPos from;
        Key key;
        // The first line after the key, compared with getLine(0): lines count from 0 there but
        // from 1 in CaretPos.
        QString line1;
        CaretPos caret;
    };
    // Columns in the first line: "one" starts at 5, "two" at 9, "three" at 13, and the end is 18.
    // Ctrl+Backspace from 12 removes just "two" and leaves both blanks, while Ctrl+Del from 9 also
    // takes the blank after it.
    const Case cases[] = {
        {"End", {1, 1}, {Qt::Key_End, Qt::NoModifier, ""}, "    one two three", {18, 1}},
        {"Ctrl+End", {1, 1}, {Qt::Key_End, Qt::ControlModifier, ""}, "    one two three", {1, 4}},
        {"Ctrl+Home", {3, 2}, {Qt::Key_Home, Qt::ControlModifier, ""}, "    one two three", {1, 1}},
        {"Ctrl+Right", {5, 1}, {Qt::Key_Right, Qt::ControlModifier, ""}, "    one two three", {9, 1}},
        {"Ctrl+Left", {12, 1}, {Qt::Key_Left, Qt::ControlModifier, ""}, "    one two three", {9, 1}},
        {"Ctrl+Backspace", {12, 1}, {Qt::Key_Backspace, Qt::ControlModifier, ""}, "    one  three", {9, 1}},
        {"Ctrl+Del", {9, 1}, {Qt::Key_Delete, Qt::ControlModifier, ""}, "    one three", {9, 1}},
        {"Backspace", {6, 1}, {Qt::Key_Backspace, Qt::NoModifier, ""}, "    ne two three", {5, 1}},
        {"Shift+Backspace", {6, 1}, {Qt::Key_Backspace, Qt::ShiftModifier, ""}, "    ne two three", {5, 1}},
        {"Del", {5, 1}, {Qt::Key_Delete, Qt::NoModifier, ""}, "    ne two three", {5, 1}},
        {"Down", {3, 1}, {Qt::Key_Down, Qt::NoModifier, ""}, "    one two three", {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some keys edit the text, so each case starts from a fresh copy.
        ed->setLines({"    one two three", "second line", "last"});
        ed->setCaretXY(c.from);
        keyClick(ed.ed.get(), c.key.key, c.key.mods);
        EXPECT_EQ(ed->getLine(0), c.line1);
        EXPECT_EQ(ed->caretXY(), c.caret);
    }

    // Insert switches to overtype and back.
    ed->setLines({"abc"});
    ed->setCaretXY({1, 1});
    keyClick(ed.ed.get(), Qt::Key_Insert);
    keyClicks(ed.ed.get(), "X");
    EXPECT_EQ(ed->getLine(0), "Xbc");
    // Were overtype still on, "Y" would replace the "b" and give "XYc".
    keyClick(ed.ed.get(), Qt::Key_Insert);
    keyClicks(ed.ed.get(), "Y");
    EXPECT_EQ(ed->getLine(0), "XYbc");
}

TEST(EditorKeys, TheHelpPageListsEveryKeyTheEditorHas)
{
    ShownEditor ed;
    // The component's map, as key names.
    QSet<QString> bound;
    for (QsciCommand* c : ed->standardCommands()->commands()) {
        for (int k : {c->key(), c->alternateKey()}) {
            // A command without a key, or without an alternate one, reports 0 and adds no name.
            if (k)
                bound << QKeySequence(k).toString(QKeySequence::PortableText);
        }
    }
    const QSet<QString> expected = {
        "Down", "Shift+Down", "Up", "Shift+Up", "Left", "Shift+Left", "Right", "Shift+Right",
        "Ctrl+Left", "Ctrl+Shift+Left", "Ctrl+Right", "Ctrl+Shift+Right", "Home", "Shift+Home", "End",
        "Shift+End", "Ctrl+Home", "Ctrl+Shift+Home", "Ctrl+End", "Ctrl+Shift+End", "PgUp", "Shift+PgUp",
        "PgDown", "Shift+PgDown", "Del", "Backspace", "Shift+Backspace", "Ctrl+Backspace", "Ctrl+Del",
        "Ctrl+A", "Ins", "Return", "Tab", "Esc"};
    // Equality works both ways: a binding that appears and one that disappears both fail.
    EXPECT_EQ(bound, expected);

    // With the variable unset the path begins at "/data", and unless a page exists there the open
    // check ends the test.
    QFile page(qEnvironmentVariable("PW_SOURCE_DIR") + "/data/src/help/editor.htm");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString help = QString::fromUtf8(page.readAll());
    // The names the page uses; the arrows are "стрелки" there.
    const QHash<QString, QString> helpName = {{"PgDown", "PgDn"}, {"Ins", "Insert"}, {"Return", "Enter"}};
    // The search below wants no letter, digit, underscore or plus sign next to a name, so "Home"
    // is not satisfied by "Ctrl+Home" and needs a mention of its own.
    QStringList keys;
    for (const QString& k : bound) {
        QString name = k;
        name.remove(QRegularExpression("^(Ctrl\\+)?(Shift\\+)?"));
        // Arrows are skipped together with their modified forms, since the prefix is already gone.
        if (QStringList{"Down", "Up", "Left", "Right"}.contains(name))
            continue;
        // A lone Ctrl is kept and Shift is dropped, except for Shift+Backspace: "Ctrl+Home" stays,
        // "Ctrl+Shift+Home" becomes "Home", "Shift+PgDown" becomes "PgDn". Repeated names are just
        // looked up again.
        keys << (k.startsWith("Ctrl+") && !k.startsWith("Ctrl+Shift+") ? "Ctrl+" : k == "Shift+Backspace" ? "Shift+" : "")
                    + helpName.value(name, name);
    }
    // Handled by the editor itself, outside the component's map.
    keys << "Ctrl+Z" << "Ctrl+Y" << "Alt+Backspace" << "Ctrl+Shift+Z" << "Ctrl+X" << "Ctrl+C" << "Ctrl+V"
         << "Shift+Del" << "Ctrl+Ins" << "Shift+Ins" << "Ctrl+Space" << "Shift+Enter" << "Shift+Tab" << "F1";
    for (const QString& k : keys)
        EXPECT_TRUE(help.contains(QRegularExpression("(^|[^+\\w])" + QRegularExpression::escape(k) + "($|[^+\\w])")))
            << k.toStdString();
}
