// A keystroke repaints the line it changes from a little before the change
// on. What the screen then shows is what painting the editor whole shows,
// whatever the edit (typing, deleting, a selection replaced, undo,
// overtyping), the text (colours that change before the caret, letters that
// combine or run right to left, tabs) and the view (scrolled sideways, the
// caret line coloured, marks under words).
#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <functional>

#include "EditorTestSupport.h"
#include "Highlighters.h"

namespace {

using Sci = QsciScintillaBase;

// The widths of the viewport's paints.
class Paints : public QObject {
public:
    explicit Paints(QWidget* viewport) { viewport->installEventFilter(this); }
    std::vector<int> widths;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            widths.push_back(static_cast<QPaintEvent*>(e)->rect().width());
        return false;
    }
};

// What the window shows: its backing store, as the paints left it.
QImage shown(TSynEdit& ed)
{
    settle();
    const QRect view(ed.viewport()->mapTo(&ed, QPoint(0, 0)), ed.viewport()->size());
    return ed.screen()->grabWindow(ed.winId()).toImage().copy(view);
}

QString firstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("first at %1, %2").arg(x).arg(y);
    return QString();
}

void key(TSynEdit& ed, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    keyClick(&ed, k, mods, text);
    settle();
}

void type(TSynEdit& ed, const QString& s)
{
    for (QChar c : s) {
        keyClicks(&ed, QString(c));
        settle();
    }
}

struct Case {
    const char* name;
    QStringList lines;
    CaretPos caret;                        // column, line (from 1)
    std::function<void(TSynEdit&)> edit;   // keys, the screen painted after each
    bool partial;                          // some repaint leaves the start of the line alone
};

} // namespace

TEST(PartialRepaint, ScreenIsWhatAWholeRepaintShows)
{
    const QString tagLine = QStringLiteral("<p class=\"c1\">Съешь же ещё этих мягких булок</p> <b>bold</b>");
    QString longLine;
    while (longLine.size() < 400)
        longLine += QStringLiteral("<td class=\"cell\">lorem ipsum</td>");
    const Case cases[] = {
        {"typing at the end of a line", {tagLine, QStringLiteral("second")}, {int(tagLine.size()) + 1, 1},
         [](TSynEdit& ed) { type(ed, QStringLiteral("ab<i>x")); }, true},
        {"typing and deleting inside an attribute", {tagLine}, {12, 1},
         [](TSynEdit& ed) {
             type(ed, QStringLiteral("xy"));
             key(ed, Qt::Key_Backspace);
             key(ed, Qt::Key_Delete);
         },
         true},
        // (both change the state the line ends in: the lines after it are repainted too)
        {"a tag begun before the caret", {QStringLiteral("plain text here and more"), QStringLiteral("after")}, {7, 1},
         [](TSynEdit& ed) { type(ed, QStringLiteral("<b")); }, true},
        {"a quote opening a value", {QStringLiteral("<a href=x title=y>link</a> after"), QStringLiteral("after")}, {9, 1},
         [](TSynEdit& ed) { type(ed, QStringLiteral("\"")); }, true},
        {"Cyrillic", {QStringLiteral("<p>Съешь же ещё</p>")}, {11, 1},
         [](TSynEdit& ed) { type(ed, QStringLiteral("булок")); }, true},
        // (the line is repainted whole while it holds the mark)
        {"a combining mark", {QStringLiteral("cafe au lait")}, {5, 1},
         [](TSynEdit& ed) {
             type(ed, QString(QChar(0x0301)));
             key(ed, Qt::Key_Backspace);
         },
         true},
        {"right-to-left letters", {QStringLiteral("abc \u05E9\u05DC\u05D5\u05DD def")}, {13, 1},
         [](TSynEdit& ed) { type(ed, QStringLiteral("xyz")); }, false},
        // a letter typed onto a word read right to left shows at its left end
        {"right-to-left letters typed", {QStringLiteral("abc \u05E9\u05DC")}, {7, 1},
         [](TSynEdit& ed) {
             type(ed, QStringLiteral("\u05D5\u05DD"));
             key(ed, Qt::Key_Backspace);
         },
         false},
        {"tabs", {QStringLiteral("\tkey\tvalue\t<b>x</b>")}, {20, 1},
         [](TSynEdit& ed) {
             type(ed, QStringLiteral("ab"));
             key(ed, Qt::Key_Backspace);
         },
         true},
        {"a selection replaced", {tagLine}, {30, 1},
         [](TSynEdit& ed) {
             for (int i = 0; i < 3; ++i)
                 key(ed, Qt::Key_Left, Qt::ShiftModifier);
             type(ed, QStringLiteral("Z"));
             key(ed, Qt::Key_Left, Qt::ShiftModifier);
             key(ed, Qt::Key_Right);
         },
         true},
        {"scrolled sideways", {longLine, QStringLiteral("next")}, {int(longLine.size()) - 5, 1},
         [](TSynEdit& ed) {
             type(ed, QStringLiteral("ab"));
             key(ed, Qt::Key_Backspace);
         },
         true},
        {"undo and redo", {tagLine}, {20, 1},
         [](TSynEdit& ed) {
             type(ed, QStringLiteral("abc"));
             key(ed, Qt::Key_Z, Qt::ControlModifier);
             key(ed, Qt::Key_Y, Qt::ControlModifier);
         },
         true},
        {"overtyping", {tagLine}, {20, 1},
         [](TSynEdit& ed) {
             key(ed, Qt::Key_Insert);
             type(ed, QStringLiteral("XYZ"));
             key(ed, Qt::Key_Insert);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lex::HighlighterSet set;
        ShownEditor ed;
        ed->setHighlighter(&set.multi);
        ed->enableHighlighter(true);
        ed->SendScintilla(Sci::SCI_SETCARETPERIOD, 0UL);
        startText(*ed, c.lines);
        ed->setCaretXY(c.caret);
        ed->viewport()->repaint();
        settle();
        Paints paints(ed->viewport());
        c.edit(*ed);
        const QImage afterKeys = shown(*ed);
        ed->viewport()->repaint();
        const QImage whole = shown(*ed);
        EXPECT_TRUE(afterKeys == whole) << firstDifference(afterKeys, whole).toStdString();
        // a line's width: from the gutter's edge to the right
        const int text = ed->viewport()->width() - ed->marginWidth(0);
        const bool someNarrower =
            std::any_of(paints.widths.begin(), paints.widths.end(), [&](int w) { return w < text; });
        EXPECT_EQ(someNarrower, c.partial);
    }
}

// The caret line's colour and marks under words: the line repaints as a
// whole repaint draws it, also when the caret leaves it.
TEST(PartialRepaint, CaretLineAndMarksStayRight)
{
    lex::HighlighterSet set;
    ShownEditor ed;
    ed->setHighlighter(&set.multi);
    ed->enableHighlighter(true);
    ed->SendScintilla(Sci::SCI_SETCARETPERIOD, 0UL);
    startText(*ed, {QStringLiteral("<p>first wrongg line of text</p>"), QStringLiteral("<p>second wrongg line</p>"),
                    QStringLiteral("third")});
    const int indicator = ed->indicatorDefine(QsciScintilla::SquiggleIndicator);
    ed->SendScintilla(Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator));
    ed->SendScintilla(Sci::SCI_INDICATORFILLRANGE, 9UL, 6L);    // "wrongg" before the caret
    ed->SendScintilla(Sci::SCI_INDICATORFILLRANGE, 43UL, 6L);   // and on the second line
    ed->setActiveLineColor(QColor(Qt::yellow));
    ed->setCaretXY({26, 1});
    ed->viewport()->repaint();
    settle();
    type(*ed, QStringLiteral("xy"));
    key(*ed, Qt::Key_Backspace);
    // a mark changed before the caret, as the spelling marks do after a key
    ed->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 9UL, 6L);
    settle();
    key(*ed, Qt::Key_Down);
    type(*ed, QStringLiteral("z"));
    key(*ed, Qt::Key_Up);
    const QImage afterKeys = shown(*ed);
    ed->viewport()->repaint();
    const QImage whole = shown(*ed);
    EXPECT_TRUE(afterKeys == whole) << firstDifference(afterKeys, whole).toStdString();
}
