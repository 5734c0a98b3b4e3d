// A page held on one long line: edits colour it as colouring it whole does;
// the caret column, the selection, the search's finds, the printout and the
// colours are those of the same text split over lines; the x of a place on
// the line is that of the text before it, wherever the view stands.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>

#include <filesystem>
#include <fstream>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

#include "../tools/PdfTools.h"
#include "EditorTestSupport.h"
#include "Highlighters.h"
#include "SynLexerAdapter.h"

namespace {

using Sci = QsciScintillaBase;

// Pieces of markup that split cleanly: between two of them the highlighters
// are in their plain text state, so a line break there changes no colour.
QStringList pieces(int count)
{
    const QStringList kinds = {
        QStringLiteral("<p class=\"c%1\">Съешь же ещё этих мягких булок &amp; text%1 «№»</p>"),
        QStringLiteral("<style type=\"text/css\">.card-%1 > h2 { font: bold 1.2em/1.4 \"Sans\"; color: #%1a; }</style>"),
        QStringLiteral("<script type=\"text/javascript\">var rows = [], i = %1; if (i > 2) { rows.push(/a[b]/g.test('x')); }</script>"),
        QStringLiteral("<!-- section %1 --><table><tr><td>%1</td><td>lorem ipsum dolor</td></tr></table>"),
        QStringLiteral("<title>Заголовок %1 &lt;b&gt;</title><b>bold %1</b> <i>italic</i>"),
    };
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << kinds[i % kinds.size()].arg(i);
    return out;
}

// The pieces on one line (two blanks between them) and split over lines
// (CR LF between them): the same bytes at the same offsets but for the breaks.
QString oneLine(const QStringList& p)
{
    return p.join(QStringLiteral("  "));
}

QString splitLines(const QStringList& p)
{
    return p.join(QStringLiteral("\r\n"));
}

void setText(TSynEdit& ed, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    ed.SendScintilla(Sci::SCI_SETTEXT, 0UL, bytes.constData());
}

QByteArray textOf(const TSynEdit& ed)
{
    return QByteArray(reinterpret_cast<const char*>(ed.SendScintilla(Sci::SCI_GETCHARACTERPOINTER)),
                      static_cast<qsizetype>(ed.SendScintilla(Sci::SCI_GETLENGTH)));
}

std::vector<int> stylesOf(const TSynEdit& ed)
{
    const long n = ed.SendScintilla(Sci::SCI_GETLENGTH);
    std::vector<int> out(static_cast<std::size_t>(n));
    for (long p = 0; p < n; ++p)
        out[static_cast<std::size_t>(p)] = static_cast<int>(ed.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(p)));
    return out;
}

// The text coloured whole, on its own.
std::vector<int> wholeColouring(const lex::Highlighter& h, const QByteArray& text)
{
    TSynEdit whole;
    whole.setHighlighter(&h);
    whole.SendScintilla(Sci::SCI_SETTEXT, 0UL, text.constData());
    whole.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    return stylesOf(whole);
}

// Paints the editor, which colours what it shows (on a long line: to its end).
void paint(TSynEdit& ed)
{
    ed.viewport()->repaint();
    QApplication::processEvents();
}

// A shown editor with the program's highlighters, the multi-language one in use.
struct Page {
    Page()
    {
        shown->setHighlighter(&set.multi);
        shown->enableHighlighter(true);
    }
    TSynEdit& ed() { return *shown; }
    // The page: `repeated` to over 40000 bytes and `tail`, coloured by the
    // named highlighter with points to lex again from everywhere.
    const lex::Highlighter& longLine(const char* highlighter, const char* repeated, const char* tail = "")
    {
        const lex::Highlighter* h = set.byName(highlighter);
        EXPECT_NE(h, nullptr) << highlighter;
        if (!h)
            h = &set.multi;
        shown->setHighlighter(h);
        static_cast<SynLexerAdapter*>(shown->lexer())->setResumeSpacing(1);
        QString text;
        while (text.size() < 40000)
            text += QLatin1String(repeated);
        text += QLatin1String(tail);
        setText(*shown, text);
        paint(*shown);
        return *h;
    }
    lex::HighlighterSet set;
    ShownEditor shown;
};

std::size_t firstDifference(const std::vector<int>& a, const std::vector<int>& b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

} // namespace

// The points to lex again from close together, so that edits fall right
// after them as well as far from them; with each highlighter that tells
// points.
TEST(LongLineColouring, EditsColourItAsColouringItWhole)
{
    for (const char* name : {"SynMultiSyn1", "SynXMLSyn1", "SynPHPSyn1"}) {
        SCOPED_TRACE(name);
        Page page;
        TSynEdit& ed = page.ed();
        const lex::Highlighter* h = page.set.byName(name);
        ASSERT_NE(h, nullptr);
        page.shown->setHighlighter(h);
        static_cast<SynLexerAdapter*>(ed.lexer())->setResumeSpacing(24);
        setText(ed, oneLine(pieces(400)));
        ASSERT_EQ(ed.lineCount(), 1);
        ASSERT_GT(ed.SendScintilla(Sci::SCI_GETLENGTH), static_cast<long>(SynLexerAdapter::kLongLine) * 2);
        paint(ed);

        // Pieces that open and close what changes the colours after them.
        const char* const inserts[] = {"<", ">", "\"", "'", "<!--", "-->", "<script>", "</script>", "<style>",
                                       "</style>", "/*", "*/", "{", "}", "`", "${", "/", "&amp;", "<title>",
                                       "</title>", "<script type=\"x", "a", " ", "(", ")", "if (", "ё", "\r\n", "x\r\n<p>",
                                       "<?php ", "?>", "<?", "<![CDATA[", "]]>", "<!DOCTYPE r [", "]", "$"};
        std::mt19937 rng(26);
        for (int round = 0; round < 250; ++round) {
            const long len = ed.SendScintilla(Sci::SCI_GETLENGTH);
            const long at = ed.SendScintilla(Sci::SCI_POSITIONBEFORE,
                                             static_cast<unsigned long>(std::uniform_int_distribution<long>(0, len)(rng) + 1));
            const int what = std::uniform_int_distribution<int>(0, 9)(rng);
            if (what < 6) {
                const char* piece = inserts[std::uniform_int_distribution<std::size_t>(0, std::size(inserts) - 1)(rng)];
                ed.replaceRange(at, at, QString::fromUtf8(piece));
            } else if (what < 9) {
                const long to = ed.SendScintilla(Sci::SCI_POSITIONAFTER,
                                                 static_cast<unsigned long>(std::min(len, at + std::uniform_int_distribution<long>(0, 40)(rng))));
                ed.replaceRange(at, to, QString());
            } else {
                ed.undoStep();
            }
            ed.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(std::min(at, ed.SendScintilla(Sci::SCI_GETLENGTH))));
            paint(ed);
            ASSERT_EQ(ed.SendScintilla(Sci::SCI_GETENDSTYLED), ed.SendScintilla(Sci::SCI_GETLENGTH)) << "round " << round;
            if (round % 5 == 0 || round > 240) {
                const std::vector<int> got = stylesOf(ed);
                const std::vector<int> want = wholeColouring(*h, textOf(ed));
                ASSERT_EQ(got.size(), want.size());
                const std::size_t at2 = firstDifference(got, want);
                ASSERT_EQ(at2, got.size()) << "round " << round << ": colours differ at " << at2 << " near \""
                                           << textOf(ed).mid(static_cast<qsizetype>(at2) - 20, 60).toStdString() << "\"";
            }
        }
    }
}

// Typing a letter right after a word that ends where lexing could start
// again ("return" before a pattern, a character reference without its ';'):
// the word takes the letter, so lexing starts again before the word.
TEST(LongLineColouring, TypingOntoTheEndOfAWord)
{
    struct Case {
        const char* highlighter;
        const char* repeated;
        const char* word;
    };
    const Case cases[] = {{"SynJScriptSyn1", "x = 1; return /re/.test(s); ", "return"},
                          {"SynHTMLSyn1", "<b>a</b> &amp b ", "&amp"},
                          {"SynMultiSyn1", "<p>a</p><script>do /x/.exec(y); while (0);</script> ", "do"},
                          {"SynXMLSyn1", "<a b=\"c\">text &amp</a><!-- c --> ", "&amp"},
                          {"SynPHPSyn1", "a <?php $x = 1; echo $x; ?> b ", "echo"}};
    for (const Case& c : cases) {
        Page page;
        TSynEdit& ed = page.ed();
        const lex::Highlighter& h = page.longLine(c.highlighter, c.repeated);
        const QByteArray bytes = textOf(ed);
        const long at = bytes.indexOf(c.word, bytes.size() / 2) + static_cast<long>(std::strlen(c.word));
        ed.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(at));
        paint(ed);
        keyClicks(&ed, QStringLiteral("x"));
        paint(ed);
        const std::vector<int> got = stylesOf(ed);
        const std::vector<int> want = wholeColouring(h, textOf(ed));
        const std::size_t d = firstDifference(got, want);
        EXPECT_EQ(d, got.size()) << c.highlighter << ": colours differ at " << d << " (typed at " << at << ")";
    }
}

// Where lexing read far ahead of a place to tell what came before it, an
// edit there, far after the points before it, changes what came before: a
// script start tag left open to the line's end (no later tag starts a
// block) closed; a declaration told from the ';' far after it given a '{'
// first; a string's "${" that found no '}' given one; a '#' that found no
// date's end given one.
TEST(LongLineColouring, EditsFarAfterWhatTheyChange)
{
    struct Case {
        const char* highlighter;
        const char* repeated;   // to over 40000 bytes
        const char* tail;       // then this
        long insertAt;          // counted back from the end
        const char* insert;
    };
    const Case cases[] = {
        {"SynMultiSyn1", "<p>a &amp; b</p> ", "<script a=\"b x = 1; <b>c</b> <i>d</i>", 25, "\">"},
        {"SynCssSyn1", "p { color: red; } ", "q { unknown: a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a; } r { b: c; }", 30, " { "},
        {"SynPHPSyn1", "a <?php $x = 1; ?> ", "<?php $s = \"v ${open\"; $t = 2; ?> b <?php $u = 3; ?> c", 5, "}"},
        {"SynVBScriptSyn1", "x = y + 1 : ", "d = #1 and then a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n o p q r s t u v w x y z e = 2", 4, "#"},
    };
    for (const Case& c : cases) {
        Page page;
        TSynEdit& ed = page.ed();
        const lex::Highlighter& h = page.longLine(c.highlighter, c.repeated, c.tail);
        const std::vector<int> before = stylesOf(ed);
        const long end = ed.SendScintilla(Sci::SCI_GETLENGTH);
        ed.replaceRange(end - c.insertAt, end - c.insertAt, QLatin1String(c.insert));
        paint(ed);
        const std::vector<int> got = stylesOf(ed);
        const std::vector<int> want = wholeColouring(h, textOf(ed));
        // the edit changed colours before it
        const std::size_t changed = firstDifference(before, want);
        EXPECT_LT(changed, static_cast<std::size_t>(end - c.insertAt)) << c.highlighter << " changed only from " << changed;
        EXPECT_EQ(firstDifference(got, want), got.size()) << c.highlighter;
    }
}

TEST(LongLineColouring, SameAsTheTextSplitOverLines)
{
    Page one;
    Page split;
    const QStringList p = pieces(300);
    setText(one.ed(), oneLine(p));
    setText(split.ed(), splitLines(p));
    one.ed().SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    split.ed().SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    const std::vector<int> a = stylesOf(one.ed());
    const std::vector<int> b = stylesOf(split.ed());
    ASSERT_EQ(a.size(), b.size());
    const QByteArray text = textOf(split.ed());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (text[static_cast<qsizetype>(i)] == '\r' || text[static_cast<qsizetype>(i)] == '\n')
            continue;
        ASSERT_EQ(a[i], b[i]) << "at " << i << " near \"" << text.mid(static_cast<qsizetype>(i) - 20, 40).toStdString() << "\"";
    }
    // and keystrokes in the middle keep it so
    TSynEdit& ed = one.ed();
    ed.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(ed.SendScintilla(Sci::SCI_GETLENGTH) / 2));
    paint(ed);
    keyClicks(&ed, QStringLiteral("<b>x"));
    keyClick(&ed, Qt::Key_Backspace);
    keyClicks(&ed, QStringLiteral("</b>"));
    paint(ed);
    EXPECT_EQ(firstDifference(stylesOf(ed), wholeColouring(one.set.multi, textOf(ed))), stylesOf(ed).size());
}

// The caret's column on the line, typed on, moved, and over bytes that are
// no UTF-8, against the characters counted from the line's start.
TEST(LongLineCaret, ColumnCountsTheCharactersBeforeIt)
{
    ShownEditor ed;
    setText(*ed, oneLine(pieces(400)));
    std::mt19937 rng(7);
    const auto expectColumn = [&](int round) {
        const long pos = ed->SendScintilla(Sci::SCI_GETCURRENTPOS);
        const long line = ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
        const long start = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        ASSERT_EQ(ed->caretX(), ed->SendScintilla(Sci::SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), pos) + 1)
            << "round " << round << " at " << pos;
    };
    for (int round = 0; round < 400; ++round) {
        const long len = ed->SendScintilla(Sci::SCI_GETLENGTH);
        const int what = std::uniform_int_distribution<int>(0, 9)(rng);
        if (what < 2) {
            const long at = std::uniform_int_distribution<long>(0, len)(rng);
            ed->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(ed->SendScintilla(Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(at + 1))));
        } else if (what < 5) {
            keyClicks(ed.ed.get(), what == 2 ? QStringLiteral("ж") : what == 3 ? QStringLiteral("a") : QStringLiteral("№ "));
        } else if (what < 7) {
            keyClick(ed.ed.get(), what == 5 ? Qt::Key_Backspace : Qt::Key_Left);
        } else if (what < 8) {
            keyClick(ed.ed.get(), Qt::Key_Right);
        } else if (what < 9) {
            // a lone lead or continuation byte just before the caret
            const long pos = ed->SendScintilla(Sci::SCI_GETCURRENTPOS);
            ed->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(std::max(0L, pos - 1)), round % 2 ? "\xD0" : "\x81");
        } else {
            ed->undoStep();
        }
        expectColumn(round);
        if (HasFatalFailure())
            return;
    }
}

// Columns, the selection and the finds of a search on the long line and on
// the same text split over lines: the same places, counted as each holds them.
TEST(LongLineCaret, ColumnsSelectionAndFindsAsOnSplitLines)
{
    ShownEditor one;
    ShownEditor split;
    const QStringList p = pieces(400);
    setText(*one, oneLine(p));
    setText(*split, splitLines(p));
    const QString text = oneLine(p);
    // the characters before each byte offset, on the long line
    const auto charsBefore = [&](long offset) { return QString::fromUtf8(text.toUtf8().left(offset)).size(); };
    const auto placeOnSplit = [&](long offset) {
        const QByteArray bytes = splitLines(p).toUtf8().left(offset);
        const qsizetype lineStart = bytes.lastIndexOf('\n') + 1;
        return CaretPos{static_cast<int>(QString::fromUtf8(bytes.mid(lineStart)).size()) + 1,
                        static_cast<int>(bytes.count('\n')) + 1};
    };

    // every find of a word, one after the other from the start
    std::vector<long> onOne, onSplit;
    for (ShownEditor* ed : {&one, &split}) {
        (*ed)->SendScintilla(Sci::SCI_GOTOPOS, 0UL);
        while ((*ed)->searchReplace(QStringLiteral("lorem"), QString(), SearchOptions()) == 1) {
            const long start = (*ed)->SendScintilla(Sci::SCI_GETSELECTIONSTART);
            (ed == &one ? onOne : onSplit).push_back(start);
            if (ed == &one) {
                EXPECT_EQ((*ed)->selStart(), (CaretPos{static_cast<int>(charsBefore(start)) + 1, 1}));
                EXPECT_EQ((*ed)->caretX(), static_cast<int>(charsBefore(start + 5)) + 1);
            } else {
                EXPECT_EQ((*ed)->selStart(), placeOnSplit(start));
            }
        }
    }
    EXPECT_EQ(onOne, onSplit);
    EXPECT_EQ(onOne.size(), 80u);

    // a selection by columns selects the same text, and the caret set by
    // column stands where counting the characters puts it
    ASSERT_FALSE(onOne.empty());
    for (const long offset : {onOne.front() - 3, onOne[onOne.size() / 2], onOne.back() + 2}) {
        const long end = offset + 11;   // within the piece: "lorem ipsum"
        one->setSelStart(CaretPos{static_cast<int>(charsBefore(offset)) + 1, 1});
        one->setSelEnd(CaretPos{static_cast<int>(charsBefore(end)) + 1, 1});
        split->setSelStart(placeOnSplit(offset));
        split->setSelEnd(placeOnSplit(end));
        EXPECT_EQ(one->SendScintilla(Sci::SCI_GETSELECTIONSTART), offset);
        EXPECT_EQ(split->SendScintilla(Sci::SCI_GETSELECTIONSTART), offset);
        EXPECT_EQ(one->selectedText(), split->selectedText().replace(QStringLiteral("\r\n"), QStringLiteral("  ")));
        EXPECT_EQ(one->selEnd(), (CaretPos{static_cast<int>(charsBefore(end)) + 1, 1}));
    }
}

// The x of a place on the long line is the width of the text before it,
// asked for anywhere on the line and wherever the view has scrolled to.
TEST(LongLineLayout, PlacesStandWhereTheTextBeforeThemEnds)
{
    ShownEditor ed;   // no highlighter: one style, the editor's font
    const QString text = oneLine(pieces(400));
    setText(*ed, text);
    ASSERT_GT(ed->SendScintilla(Sci::SCI_GETLENGTH), static_cast<long>(SynLexerAdapter::kLongLine) * 2);
    const QByteArray bytes = text.toUtf8();
    const auto xOf = [&](long offset) {
        return static_cast<double>(ed->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, offset)) +
               static_cast<double>(ed->SendScintilla(Sci::SCI_GETXOFFSET));
    };
    const double x0 = xOf(0);
    std::vector<long> offsets;
    for (long o = 0; o < bytes.size(); o += 1733)
        offsets.push_back(static_cast<long>(ed->SendScintilla(Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(o + 1))));
    offsets.push_back(static_cast<long>(bytes.size()));
    std::vector<double> first;
    for (const long o : offsets) {
        const QByteArray before = bytes.left(o);
        const double width = static_cast<double>(ed->SendScintilla(Sci::SCI_TEXTWIDTH, 0UL, before.constData()));
        // TEXTWIDTH gives whole pixels
        EXPECT_NEAR(xOf(o) - x0, width, 1.0) << "at " << o;
        first.push_back(xOf(o) - x0);
    }
    // From the far end (where those shown are laid out anew), then back at
    // the start: the same places. (A place left of the view has a negative x,
    // which the component rounds the other way.)
    ed->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(bytes.size()));
    ed->viewport()->repaint();
    ASSERT_GT(ed->SendScintilla(Sci::SCI_GETXOFFSET), 10000);
    int shown = 0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (ed->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, offsets[i]) < 0)
            continue;
        EXPECT_EQ(xOf(offsets[i]) - x0, first[i]) << "at " << offsets[i];
        ++shown;
    }
    EXPECT_GE(shown, 1);
    ed->SendScintilla(Sci::SCI_SETXOFFSET, 0UL);
    ed->viewport()->repaint();
    for (std::size_t i = 0; i < offsets.size(); ++i)
        EXPECT_EQ(xOf(offsets[i]) - x0, first[i]) << "at " << offsets[i];
    // after edits before them, the places after are where the text before them ends
    for (const long at : {offsets[1] + 5, offsets[offsets.size() / 2] - 7}) {
        ed->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(ed->SendScintilla(Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(at))));
        keyClicks(ed.ed.get(), QStringLiteral("Жw"));
        keyClick(ed.ed.get(), Qt::Key_Backspace);
        keyClicks(ed.ed.get(), QStringLiteral("ёё "));
        ed->viewport()->repaint();
    }
    const QByteArray edited = textOf(*ed);
    ed->SendScintilla(Sci::SCI_SETXOFFSET, 0UL);
    for (const long o : offsets) {
        const long p = static_cast<long>(ed->SendScintilla(Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(o + 1)));
        const QByteArray before = edited.left(p);
        EXPECT_NEAR(xOf(p) - x0, static_cast<double>(ed->SendScintilla(Sci::SCI_TEXTWIDTH, 0UL, before.constData())), 1.0)
            << "at " << p << " after the edits";
    }
    // a click at a place puts the caret there
    const long target = offsets[offsets.size() / 2];
    ed->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(target));
    ed->viewport()->repaint();
    const int x = static_cast<int>(ed->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, target));
    const int y = static_cast<int>(ed->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, target));
    EXPECT_EQ(ed->SendScintilla(Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(x + 1), static_cast<long>(y + 2)), target);
}

// A tab on a long line ends at a tab stop, also once the text before it has
// grown: the tab's end stays or moves on by a whole tab, never by the text
// typed.
TEST(LongLineLayout, TabsStopAtTabStops)
{
    ShownEditor shortLine;
    setText(*shortLine, QStringLiteral("\tx"));
    const double tab = static_cast<double>(shortLine->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, 1L) -
                                           shortLine->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, 0L));
    ASSERT_GT(tab, 20.0);

    ShownEditor ed;
    setText(*ed, oneLine(pieces(400)));
    ASSERT_GT(ed->SendScintilla(Sci::SCI_GETLENGTH), static_cast<long>(SynLexerAdapter::kLongLine) * 2);
    const long at = ed->SendScintilla(Sci::SCI_GETLENGTH) / 2;
    ed->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(at), "\t");
    const auto xAt = [&](long pos) {
        ed->SendScintilla(Sci::SCI_SETXOFFSET, 0UL);
        return static_cast<double>(ed->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos) -
                                   ed->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, 0L));
    };
    long tabAt = at;
    double end = xAt(tabAt + 1);
    EXPECT_LE(end - xAt(tabAt), tab + 1);
    EXPECT_GT(end - xAt(tabAt), 0);
    // what follows the tab, far after it, stays as far from its end
    const long after = 6000;
    const double beyond = xAt(tabAt + 1 + after) - end;
    int moved = 0;
    for (int i = 0; i < 12; ++i) {
        ed->SendScintilla(Sci::SCI_INSERTTEXT, 10UL, "a");   // far before it
        ++tabAt;
        ed->viewport()->repaint();
        const double now = xAt(tabAt + 1);
        const double step = now - end;
        EXPECT_TRUE(std::abs(step) <= 1 || std::abs(step - tab) <= 1) << "the tab's end moved by " << step;
        EXPECT_NEAR(xAt(tabAt + 1 + after) - now, beyond, 1.0);
        moved += step > 1;
        end = now;
    }
    EXPECT_GE(moved, 1);
}

// Runs of text as the editor lays them out, against Qt's own layout of them:
// Latin and Cyrillic, punctuation, a combining accent, Hebrew, a wide sign.
TEST(LongLineLayout, RunsMeasuredAsQtLaysThemOut)
{
    const QStringList runs = {QStringLiteral("plain ASCII text, with: punctuation!?"),
                              QStringLiteral("Съешь же ещё этих мягких «французских» булок — №5"),
                              QStringLiteral("cafe\u0301 and e\u0300 combined"), QStringLiteral("mixed \u05E9\u05DC\u05D5\u05DD text"),
                              QStringLiteral("wide \u4E2D\u6587 signs")};
    for (const QString& run : runs) {
        ShownEditor ed;
        setText(*ed, run);
        QTextLayout layout(run, ed->lexer()->font(0), ed->viewport());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const QByteArray bytes = run.toUtf8();
        const double x0 = static_cast<double>(ed->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, 0L));
        long pos = 0;
        for (int i = 0; i <= run.size(); ++i) {
            if (i > 0 && run[i - 1].isHighSurrogate())
                continue;
            const double x = static_cast<double>(ed->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos)) - x0;
            EXPECT_NEAR(x, line.cursorToX(i), 1.0) << run.toStdString() << " at " << i;
            if (i < run.size())
                pos = ed->SendScintilla(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(pos));
        }
    }
}

// The whole long line is printed, over many pages: its text as that of the
// split text (the lines wrap at other places). The component once printed a
// wrapped line that runs over more than two pages from too late a place on
// each page after the second.
TEST(LongLinePrint, PrintsTheWordsOfTheSplitText)
{
    if (!pdf::toolsPresent())
        GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
    QTemporaryDir dir;
    lex::HighlighterSet set;
    const QStringList p = pieces(400);   // on many pages, the long line on all of them
    QString printed[2];
    int k = 0;
    for (const QString& text : {oneLine(p), splitLines(p)}) {
        TSynEdit ed;
        ed.setHighlighter(&set.multi);
        setText(ed, text);
        const QString file = dir.filePath(QStringLiteral("out%1.pdf").arg(k));
        QPrinter printer(QPrinter::HighResolution);
        pdf::output(file)(printer);
        ed.print(QStringLiteral("page"), printer);
        EXPECT_GE(pdf::pages(file), 4);
        printed[k++] = pdf::text(file).remove(QRegularExpression(QStringLiteral("\\s+")));
    }
    EXPECT_GT(printed[1].size(), 25000);
    qsizetype at = 0;
    while (at < printed[0].size() && at < printed[1].size() && printed[0][at] == printed[1][at])
        ++at;
    EXPECT_EQ(at, printed[1].size()) << printed[0].mid(at - 30, 60).toStdString() << "\n"
                                     << printed[1].mid(at - 30, 60).toStdString();
    EXPECT_EQ(printed[0].size(), printed[1].size());
}
