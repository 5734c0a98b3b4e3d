// Colouring through the highlighter adapter: token styles, incremental
// re-lexing, switches and attribute changes.
#include <gtest/gtest.h>

#include <QPalette>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "Highlighters.h"
#include "SynLexerAdapter.h"

namespace {

using Sci = QsciScintillaBase;

// Null when the editor has no lexer or one of another class, so callers need a highlighter set on
// the editor first.
SynLexerAdapter* adapterOf(TSynEdit& ed)
{
    return dynamic_cast<SynLexerAdapter*>(ed.lexer());
}

// Colours at once, without a paint, so it works on an editor that is not shown. It takes up where
// styling ended and goes to the end of the text (-1). What is already styled is not touched, so
// the lexing counted after an edit is only what that edit made stale.
void colourAll(TSynEdit& ed)
{
    const long from = ed.SendScintilla(Sci::SCI_GETENDSTYLED);
    ed.SendScintilla(Sci::SCI_COLOURISE, static_cast<unsigned long>(from), -1L);
}

// Line and column count from 0, and the column is in bytes, not characters: it is added to the
// line's first position. After a Cyrillic letter in UTF-8 the next column is two further on.
// Nothing stops a column past the line's end from reading the break or the next line.
int styleAt(TSynEdit& ed, int line, int column)
{
    const long pos = ed.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)) + column;
    return static_cast<int>(ed.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
}

// One byte for each byte of the text, line breaks among them. A style number above 127 may come
// back negative from a char, so cast to unsigned char before comparing it with a number from
// styleFor().
QByteArray allStyles(TSynEdit& ed)
{
    const long len = ed.SendScintilla(Sci::SCI_GETLENGTH);
    QByteArray out(len, '\0');
    for (qsizetype i = 0; i < len; ++i)
        out[i] = static_cast<char>(ed.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(i)));
    return out;
}

// A highlighter handing its lines to a sub-highlighter, with an own marker.
class TwoLevelHighlighter : public lex::Highlighter {
public:
    enum Attr : std::uint8_t { MarkerAttri, AttrCount };
    static constexpr lex::AttributeInfo kAttributes[] = {LEX_ATTRIBUTE(MarkerAttri)};
    // The part is added in the body because sub, a member, is built after the base class; by then
    // its address belongs to a finished object, and it lives as long as this highlighter.
    TwoLevelHighlighter() : Highlighter("TestMulti", lex::LexerId::Multi, kAttributes) { addPart(&sub); }
    CommentHighlighter sub;

protected:
    // The state returned is the sub-highlighter's own, not packed with anything. A marker line
    // hands its state on unchanged, so a comment opened before "# marker" is still open on the
    // line after it.
    lex::State lex(const char* p, std::size_t from, std::size_t to, lex::State in,
                   std::vector<lex::Token>& out) const override
    {
        // The length is tested first, as an empty span has no byte to read at p[from].
        if (to > from && p[from] == '#') {
            // One token covers the whole span: "# marker" gives start 0, length 8. The lexer id
            // tells this attribute 0 from attribute 0 of the sub-highlighter, whose tokens carry
            // Html.
            out.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - from), lex::LexerId::Multi, 0});
            return in;
        }
        return sub.lexSpan(p, from, to, in, out);
    }
};

// The test highlighters' own look: keywords navy bold, comments grey italic.
void styleTestAttributes(TSynEdit& ed)
{
    // The look is kept by the editor, under lexer id and attribute, so each editor under test
    // needs this call. The values are ink, paper, bold, italic and underline; kColorNone as paper
    // leaves the editor's own.
    ed.setAttributeStyle(lex::LexerId::Html, CommentHighlighter::KeyAttri, {lex::colors::Navy, lex::kColorNone, true});
    ed.setAttributeStyle(lex::LexerId::Html, CommentHighlighter::CommentAttri,
                         {lex::colors::Gray, lex::kColorNone, false, true});
    ed.setAttributeStyle(lex::LexerId::Multi, TwoLevelHighlighter::MarkerAttri, {lex::colors::Red, lex::kColorNone, true});
}

} // namespace

TEST(SynLexerAdapter, ColourFromSetting)
{
    // A fallback unlike the other colours expected here, so a result that fell back by mistake is
    // noticed.
    const QColor none(1, 2, 3);
    // A setting holds red in its lowest byte and blue in its third: 0x00C08040 below is red 0x40,
    // green 0x80, blue 0xC0.
    EXPECT_EQ(colorFromSetting(0x0000FF, none), QColor(255, 0, 0));
    EXPECT_EQ(colorFromSetting(0xFF0000, none), QColor(0, 0, 255));
    EXPECT_EQ(colorFromSetting(0x00C08040, none), QColor(0x40, 0x80, 0xC0));
    EXPECT_EQ(colorFromSetting(lex::kColorNone, none), none);
    // With 0xFF in the top byte the low byte is no colour but picks one from the palette: here 5
    // gives Base and 8 gives Text.
    EXPECT_EQ(colorFromSetting(static_cast<lex::Color>(0xFF000005), none), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(colorFromSetting(static_cast<lex::Color>(0xFF000008), none), QApplication::palette().color(QPalette::Text));
    // Only that some valid colour comes back is required for this number; which one is left open.
    EXPECT_TRUE(colorFromSetting(static_cast<lex::Color>(0xFF0000FE), none).isValid());
}

TEST(SynLexerAdapter, TokensGetTheirAttributesStyle)
{
    CommentHighlighter h;
    TSynEdit ed;
    ed.setHighlighter(&h);
    styleTestAttributes(ed);
    ed.setLines({"a key b", "/* c", "d */ key"});
    colourAll(ed);
    SynLexerAdapter* a = adapterOf(ed);
    ASSERT_NE(a, nullptr);
    // The second argument is the attribute's index in its highlighter's table: 0 is plain text, 1
    // a keyword, 2 a comment.
    const int text = a->styleFor(lex::LexerId::Html, 0);
    const int key = a->styleFor(lex::LexerId::Html, 1);
    const int comment = a->styleFor(lex::LexerId::Html, 2);
    EXPECT_NE(key, comment);
    EXPECT_NE(key, 0);
    EXPECT_EQ(styleAt(ed, 0, 0), text);
    // In "a key b" the word takes columns 2 to 4; its first and last letters are looked at, so a
    // token one byte short or shifted fails.
    EXPECT_EQ(styleAt(ed, 0, 2), key);
    EXPECT_EQ(styleAt(ed, 0, 4), key);
    EXPECT_EQ(styleAt(ed, 1, 0), comment);
    EXPECT_EQ(styleAt(ed, 1, 3), comment);
    EXPECT_EQ(styleAt(ed, 2, 0), comment);   // the comment goes on across the line break
    EXPECT_EQ(styleAt(ed, 2, 5), key);

    // Compared without conversion, as Scintilla's colours and lex::Color both keep red in the
    // lowest byte.
    EXPECT_EQ(ed.SendScintilla(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(key)), lex::colors::Navy);
    EXPECT_TRUE(ed.lexer()->font(key).bold());
    EXPECT_FALSE(ed.lexer()->font(comment).bold());
    EXPECT_TRUE(ed.SendScintilla(Sci::SCI_STYLEGETITALIC, static_cast<unsigned long>(comment)));
    EXPECT_EQ(ed.SendScintilla(Sci::SCI_STYLEGETBACK, static_cast<unsigned long>(key)), 0xFFFFFF);   // no background: paper
}

TEST(SynLexerAdapter, SubHighlighterTokensResolveToTheirOwnStyles)
{
    TwoLevelHighlighter h;
    TSynEdit ed;
    ed.setHighlighter(&h);
    styleTestAttributes(ed);
    ed.setLines({"# marker", "key"});
    colourAll(ed);
    SynLexerAdapter* a = adapterOf(ed);
    const int marker = a->styleFor(lex::LexerId::Multi, 0);
    const int key = a->styleFor(lex::LexerId::Html, 1);
    // Were the marker not resolved, its style would be 0, the same as text never coloured, and the
    // comparison of the shown style below would prove nothing.
    EXPECT_NE(marker, 0);
    EXPECT_NE(marker, key);
    EXPECT_EQ(styleAt(ed, 0, 3), marker);
    EXPECT_EQ(styleAt(ed, 1, 1), key);
    EXPECT_EQ(ed.SendScintilla(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(marker)), lex::colors::Red);
}

TEST(SynLexerAdapter, StyleNumbersAvoidTheReservedOnes)
{
    // 63 attributes: the three of CommentHighlighter and 60 more.
    static const std::vector<std::string> names = [] {
        // Scintilla keeps styles 32 to 39 for itself, which leaves 31 numbers from 1 to 31. With
        // 63 attributes the numbering has to go past the reserved block, so the checks below reach
        // both sides of it.
        std::vector<std::string> v{"SpaceAttri", "KeyAttri", "CommentAttri"};
        for (int i = 0; i < 60; ++i)
            v.push_back("A" + std::to_string(i));
        return v;
    }();
    // The entries point into the strings of names, so names must be filled before this table,
    // outlive it and not change. Being static, both are built once, in this order.
    static const std::vector<lex::AttributeInfo> table = [] {
        std::vector<lex::AttributeInfo> t;
        for (std::size_t i = 0; i < names.size(); ++i)
            t.push_back({static_cast<std::uint8_t>(i), names[i].c_str()});
        return t;
    }();
    class Wide : public CommentHighlighter {
    public:
        // A local class may use only static variables of the function around it, which is another
        // reason for the table to be static.
        Wide() : CommentHighlighter(lex::AttributeTable(table.data(), table.size())) {}
    } h;
    TSynEdit ed;
    ed.setHighlighter(&h);
    SynLexerAdapter* a = adapterOf(ed);
    std::set<int> seen;
    for (int i = 0; i < static_cast<int>(h.attributes().size()); ++i) {
        const int s = a->styleFor(lex::LexerId::Html, i);
        EXPECT_FALSE(s >= 32 && s <= 39) << s;
        EXPECT_GT(s, 0);
        // insert() reports false for a number already in the set, so two attributes sharing a
        // style are caught here.
        EXPECT_TRUE(seen.insert(s).second) << "style " << s << " used twice";
    }
    EXPECT_EQ(a->styleFor(lex::LexerId::Css, 0), 0);   // not resolved: default style
}

TEST(SynLexerAdapter, DisabledHighlighterPaintsPlainText)
{
    CommentHighlighter h;
    TSynEdit ed;
    ed.setHighlighter(&h);
    ed.setLines({"key /* x */ key"});
    colourAll(ed);
    EXPECT_NE(styleAt(ed, 0, 0), 0);
    ed.enableHighlighter(false);
    EXPECT_FALSE(ed.highlighterEnabled());
    EXPECT_FALSE(ed.styles().enabled(lex::LexerId::Html));
    // colourAll() goes on from where styling ended, so this shows plain text only if the switch
    // itself made the old styles stale or replaced them. The same holds for each switch below.
    colourAll(ed);
    EXPECT_EQ(allStyles(ed), QByteArray(ed.SendScintilla(Sci::SCI_GETLENGTH), '\0'));
    ed.enableHighlighter(true);
    colourAll(ed);
    EXPECT_EQ(styleAt(ed, 0, 0), adapterOf(ed)->styleFor(lex::LexerId::Html, 1));
    ed.setHighlighter(nullptr);
    colourAll(ed);
    // Without a highlighter there is no attribute to look up, so the style is compared with the
    // default, 0, directly.
    EXPECT_EQ(styleAt(ed, 0, 0), 0);
}

TEST(SynLexerAdapter, RefreshAppliesChangedAttributes)
{
    CommentHighlighter h;
    TSynEdit ed;
    ed.setHighlighter(&h);
    ed.setLines({"key"});
    colourAll(ed);
    const int key = adapterOf(ed)->styleFor(lex::LexerId::Html, 1);
    // Reset after the first colouring, so that the count below holds only the lexing the new look
    // causes.
    h.lexedLines = 0;
    ed.setAttributeStyle(lex::LexerId::Html, 1, {lex::colors::Red, lex::colors::Yellow, false, false, true});
    colourAll(ed);
    EXPECT_EQ(h.lexedLines, 0);   // a new look needs no lexing
    // The bytes keep their style number; what changes is how that number is drawn.
    EXPECT_EQ(styleAt(ed, 0, 0), key);
    EXPECT_EQ(ed.SendScintilla(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(key)), lex::colors::Red);
    EXPECT_EQ(ed.SendScintilla(Sci::SCI_STYLEGETBACK, static_cast<unsigned long>(key)), lex::colors::Yellow);
    EXPECT_TRUE(ed.SendScintilla(Sci::SCI_STYLEGETUNDERLINE, static_cast<unsigned long>(key)));
    // by name, and kept when the whole table is applied again
    EXPECT_TRUE(ed.setAttributeForeground(h, "KeyAttri", lex::colors::Teal));
    // An unknown name is refused with false here and read as nullopt below, rather than taken for
    // some other attribute.
    EXPECT_FALSE(ed.setAttributeForeground(h, "NoSuchAttri", lex::colors::Teal));
    EXPECT_EQ(ed.attributeForeground(h, "KeyAttri"), lex::colors::Teal);
    EXPECT_EQ(ed.attributeForeground(h, "NoSuchAttri"), std::nullopt);
    ed.refreshHighlighting();
    EXPECT_EQ(ed.SendScintilla(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(key)), lex::colors::Teal);
    // Setting the ink by name left the other values alone: the yellow paper given earlier is still
    // there after the refresh.
    EXPECT_EQ(ed.SendScintilla(Sci::SCI_STYLEGETBACK, static_cast<unsigned long>(key)), lex::colors::Yellow);
}

TEST(SynLexerAdapter, EditRelexesOnlyUntilTheStateAgrees)
{
    CommentHighlighter h;
    TSynEdit ed;
    ed.setHighlighter(&h);
    QStringList text;
    for (int i = 0; i < 2000; ++i)
        text << "key x";
    ed.setLines(text);
    colourAll(ed);
    const int key = adapterOf(ed)->styleFor(lex::LexerId::Html, 1);
    const int comment = adapterOf(ed)->styleFor(lex::LexerId::Html, 2);

    h.lexedLines = 0;
    ed.insertAt("z", 1000, 0);
    colourAll(ed);
    EXPECT_LE(h.lexedLines, 3);
    EXPECT_EQ(styleAt(ed, 1999, 0), key);

    h.lexedLines = 0;
    ed.insertAt("/*", 1000, 0);   // opens a comment to the end of the text
    colourAll(ed);
    EXPECT_GE(h.lexedLines, 999);
    EXPECT_EQ(styleAt(ed, 1500, 0), comment);
    EXPECT_EQ(styleAt(ed, 1999, 0), comment);
    EXPECT_EQ(styleAt(ed, 999, 0), key);

    h.lexedLines = 0;
    ed.insertAt("*/", 1200, 0);
    colourAll(ed);
    EXPECT_EQ(styleAt(ed, 1100, 0), comment);
    EXPECT_EQ(styleAt(ed, 1200, 2), key);
    EXPECT_EQ(styleAt(ed, 1999, 0), key);
}

TEST(SynLexerAdapter, OnlyTheShownTextIsLexed)
{
    CommentHighlighter h;
    ShownEditor ed;
    QStringList text;
    for (int i = 0; i < 100000; ++i)
        text << "key x /* y */";
    // Each line closes its own comment, so every line starts in the same state.
    ed->setLines(text);
    ed->setHighlighter(&h);
    // Drops what was lexed while the highlighter was being attached, to count the repaint alone.
    h.lexedHere = 0;
    ed->viewport()->repaint();
    settle();
    // Rules out the count being low because nothing was lexed at all.
    EXPECT_GT(h.lexedHere, 0);
    EXPECT_LT(h.lexedHere, 1000);   // the window's thread lexes what it shows
    EXPECT_NE(styleAt(*ed, 0, 0), 0);
}

// Random edits with partial colouring in between: the text before the line
// Scintilla resumes styling at is always coloured right, and colouring the
// rest leaves exactly the styles of a text coloured from scratch.
namespace {
void incrementalColouringMatchesAFreshOne(unsigned seed);
}

TEST(SynLexerAdapter, IncrementalColouringMatchesAFreshOne)
{
    incrementalColouringMatchesAFreshOne(20061);
}

// More runs: these found line breaks split between CR and LF, and stored
// states left half relexed, taken for settled.
TEST(SynLexerAdapter, IncrementalColouringMatchesAFreshOneOnMoreRuns)
{
    for (const unsigned seed : {2u, 21u, 46u})
        incrementalColouringMatchesAFreshOne(seed);
}

namespace {
void incrementalColouringMatchesAFreshOne(unsigned seed)
{
    SCOPED_TRACE(seed);
    CommentHighlighter h;
    TSynEdit ed;
    ed.setHighlighter(&h);
    QStringList start;
    for (int i = 0; i < 300; ++i)
        start << (i % 7 == 0 ? "a /* b" : i % 5 == 0 ? "c */ key" : "key d");
    ed.setLines(start);
    colourAll(ed);
    // The lone "\r" and "\n" can join with a break already there or land inside a "\r\n", so lines
    // merge and split without any letter changing.
    const char* snippets[] = {"/*", "*/", "key", "\n", "\r", "\r\n", "x\ny", "*/\n/*", " ", "k"};
    // The generator's numbers are the same everywhere for a seed, but the distributions' are left
    // to the standard library, so a seed may make other edits under another library.
    std::mt19937 rng(seed);
    const auto firstDifference = [](const QByteArray& a, const QByteArray& b) {
        // Gives the length of the common start. For two arrays of which one begins the other that
        // is the shorter one's size, so a result equal to the first's size means the second begins
        // with it; equality needs the sizes compared too.
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
            ++i;
        return i;
    };
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        const long len = ed.SendScintilla(Sci::SCI_GETLENGTH);
        std::uniform_int_distribution<long> anyPos(0, len);
        if (rng() % 3 == 0 && len > 0) {
            const long from = anyPos(rng);
            // Up to 39 bytes, cut off at the end of the text; at the very end it is 0 and nothing
            // is deleted. The second argument of SCI_DELETERANGE is a length, not an end.
            const long count = std::min<long>(len - from, static_cast<long>(rng() % 40));
            ed.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(from), count);
        } else {
            const char* s = snippets[rng() % (sizeof snippets / sizeof *snippets)];
            ed.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(anyPos(rng)), s);
        }
        // Colour part of the text, as a screen would.
        const long upTo = std::uniform_int_distribution<long>(0, ed.SendScintilla(Sci::SCI_GETLENGTH))(rng);
        const long from = ed.SendScintilla(Sci::SCI_GETENDSTYLED);
        // When the random place lies before the end of styling, nothing is coloured in this step
        // and the next edit meets a text still partly stale.
        if (upTo > from) {
            ed.SendScintilla(Sci::SCI_COLOURISE, static_cast<unsigned long>(from), upTo);
            // the states it takes for known are right
            const int known = adapterOf(ed)->knownStates();
            lex::State state = 0;
            std::vector<lex::Token> tokens;
            for (int line = 0; line < known; ++line) {
                const long a = ed.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
                const long b = ed.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
                // The range ends before the line break, so the highlighter is given the line's
                // text alone.
                const QByteArray bytes = ed.bytes(static_cast<int>(a), static_cast<int>(b));
                tokens.clear();
                state = h.lexLine(bytes.constData(), static_cast<std::size_t>(b - a), state, tokens);
                ASSERT_EQ(static_cast<lex::State>(ed.SendScintilla(Sci::SCI_GETLINESTATE, static_cast<unsigned long>(line + 1))),
                          state)
                    << "line " << line + 1 << " of " << known;
            }
        }

        TSynEdit fresh;
        fresh.setHighlighter(&h);
        // Copies the raw bytes, so the mix of "\r", "\n" and "\r\n" the edits have made stays as
        // it is, and both editors have the same lines.
        fresh.SendScintilla(Sci::SCI_SETTEXT, 0UL, ed.SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
        colourAll(fresh);
        const QByteArray want = allStyles(fresh);
        // Styling may have ended in the middle of a line, and it resumes at that line's start.
        // Only the text before this line is settled, so the comparison stops there.
        const long resume = ed.SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                             static_cast<unsigned long>(ed.SendScintilla(Sci::SCI_GETENDSTYLED)), 0L);
        const long settled = ed.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(resume), 0L);
        const QByteArray prefix = allStyles(ed).left(settled);
        ASSERT_EQ(firstDifference(prefix, want), prefix.size());
        // In the nine steps between, the uncoloured rest stays behind, so several edits pile up
        // before the whole text has to be right.
        if (step % 10 == 9) {
            colourAll(ed);
            const QByteArray got = allStyles(ed);
            // Checked first, as firstDifference() alone would accept a text that merely begins
            // with the other.
            ASSERT_EQ(got.size(), want.size());
            const qsizetype diff = firstDifference(got, want);
            ASSERT_EQ(diff, got.size()) << "first difference in line "
                                        << ed.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(diff), 0L);
        }
    }
}
} // namespace

// With the program's own highlighters, every byte carries the style of the
// token the highlighter gives it, the line states carried across lines; and
// an edit that closes a block re-colours the text after it.
TEST(SynLexerAdapter, MultiLanguagePageIsColouredAsItsHighlighterSays)
{
    lex::HighlighterSet set;
    TSynEdit ed;
    ed.setHighlighter(&set.multi);
    const QStringList page = {
        "<html><head><title>Тест</title>",
        "<style>",
        "body { color: red; /* a",
        "comment */ }",
        "</style>",
        "<script>",
        "var x = 1; // c",
        "</script>",
        "<!-- open",
        "close --> <p class=\"a\">&amp; text</p>",
        "<script language=VBScript>",
        "Dim a",
        "</script></html>",
    };
    ed.setLines(page);
    colourAll(ed);
    SynLexerAdapter* a = adapterOf(ed);
    const auto check = [&]() -> std::size_t {
        lex::State state = 0;
        std::set<int> seen;
        for (int line = 0; line < ed.lineCount(); ++line) {
            // Tokens count bytes, so the line is taken as UTF-8: "Тест" is 4 letters but 8 bytes,
            // and styleAt() expects the same count.
            const QByteArray bytes = ed.getLine(line).toUtf8();
            std::vector<lex::Token> tokens;
            state = set.multi.lexLine(bytes.constData(), static_cast<std::size_t>(bytes.size()), state, tokens);
            for (const lex::Token& t : tokens)
                for (std::uint32_t i = t.start; i < t.start + t.length; ++i) {
                    const int want = a->styleFor(t.lexer, t.attr);
                    seen.insert(want);
                    if (styleAt(ed, line, static_cast<int>(i)) != want) {
                        ADD_FAILURE() << "line " << line << " byte " << i << ": style "
                                      << styleAt(ed, line, static_cast<int>(i)) << ", want " << want;
                        return 0;
                    }
                }
        }
        return seen.size();
    };
    EXPECT_GT(check(), 6u);   // several highlighters took part

    ed.putLine(3, "comment */ } </style>");   // the style block now ends here
    colourAll(ed);
    EXPECT_GT(check(), 6u);
}

// The PHP highlighter colours a page of HTML with a PHP block all in its own
// styles: no byte takes a style of the HTML highlighter.
TEST(SynLexerAdapter, PhpHighlighterColoursTheWholePage)
{
    lex::HighlighterSet set;
    TSynEdit ed;
    ed.setHighlighter(&set.php);
    ed.setLines({"<html><body class=\"x\">", "<p>Hello &amp; <?php echo $name; ?></p>", "</body></html>"});
    colourAll(ed);
    SynLexerAdapter* a = adapterOf(ed);
    std::set<int> php;
    for (int i = 0; i < lex::PhpHighlighter::AttrCount; ++i)
        php.insert(a->styleFor(lex::LexerId::Php, i));
    // Style 0 is the answer for an attribute that is not resolved.
    EXPECT_EQ(a->styleFor(lex::LexerId::Html, lex::HtmlHighlighter::KeyAttri), 0);   // HTML takes no part
    const QByteArray styles = allStyles(ed);
    for (qsizetype i = 0; i < styles.size(); ++i) {
        const char c = static_cast<char>(ed.SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(i)));
        // The highlighter sees lines without their breaks, so no token gives these bytes a style.
        if (c == '\r' || c == '\n')
            continue;
        // The cast brings styles above 127 back to the numbers styleFor() gives, where char is
        // signed.
        ASSERT_TRUE(php.count(static_cast<unsigned char>(styles.at(i)))) << "byte " << i;
    }
    EXPECT_EQ(styleAt(ed, 0, 1), a->styleFor(lex::LexerId::Php, lex::PhpHighlighter::TextAttri));
    // Column 21 follows 15 bytes of text and entity, the five of "<?php" and a space; "echo" and a
    // space then put the variable at 26.
    EXPECT_EQ(styleAt(ed, 1, 21), a->styleFor(lex::LexerId::Php, lex::PhpHighlighter::KeyAttri));    // echo
    EXPECT_EQ(styleAt(ed, 1, 26), a->styleFor(lex::LexerId::Php, lex::PhpHighlighter::VariableAttri)); // $name
}

namespace {

// A dark desktop palette, as a dark theme gives it.
QPalette darkPalette()
{
    // Qt derives the other roles from these two; Base, Text and Highlight, which the test reads,
    // are set outright below and differ from one another, so a role taken for another shows.
    QPalette p(QColor(0xE0, 0xE0, 0xE0), QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    p.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
    p.setColor(QPalette::Highlight, QColor(0x20, 0x60, 0xA0));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

// The application palette for the life of a test.
struct PaletteGuard {
    PaletteGuard() : saved(QApplication::palette()) {}
    // The palette belongs to the whole application. Restored in a destructor, it does not leak
    // into later tests even when an assertion ends this one early.
    ~PaletteGuard() { QApplication::setPalette(saved); }
    QPalette saved;
};

QColor colourOnScreen(QWidget* w, QPoint at)
{
    // grab() draws the widget anew into a pixmap, so another window on top of it does not matter.
    // The point is in the widget's own coordinates.
    return w->grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0);
}

} // namespace

// System colours and the default ink and paper follow the desktop's palette,
// at creation and whenever it changes; explicit colours stay as they are.
TEST(SynLexerAdapter, SystemColoursFollowThePaletteExplicitOnesStay)
{
    // Declared before the editor, so it is destroyed after it: the palette is put back once no
    // editor of this test is left.
    PaletteGuard guard;
    CommentHighlighter h;
    ShownEditor ed;
    ed->setHighlighter(&h);
    ed->setAttributeStyle(lex::LexerId::Html, CommentHighlighter::KeyAttri, {lex::colors::Red, lex::kColorNone});
    ed->setAttributeStyle(lex::LexerId::Html, CommentHighlighter::CommentAttri,
                          {static_cast<lex::Color>(0xFF00000D), lex::kColorNone});   // clHighlight
    ed->setLines({"a key /* c */"});
    colourAll(*ed);
    SynLexerAdapter* a = adapterOf(*ed);
    // Looked up once, before any palette change: the loop relies on the style numbers staying the
    // same while their colours change.
    const int text = a->styleFor(lex::LexerId::Html, CommentHighlighter::SpaceAttri);
    const int key = a->styleFor(lex::LexerId::Html, CommentHighlighter::KeyAttri);
    const int comment = a->styleFor(lex::LexerId::Html, CommentHighlighter::CommentAttri);
    // fromRgb() reads red from the third byte, where Scintilla has blue, so the two come out
    // swapped; bgr() swaps the expected colour alike. Red is stored as 0x0000FF and gives
    // "#0000ff" on both sides.
    const auto fore = [&](int style) {
        return QColor::fromRgb(QRgb(ed->SendScintilla(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(style))))
            .name();   // Scintilla keeps 0x00BBGGRR
    };
    const auto bgr = [](const QColor& c) { return QColor(c.blue(), c.green(), c.red()).name(); };
    const QPoint below(300, 300);   // under the last line

    // The palette goes dark, back and dark again, so a colour fixed at the first change, or
    // followed in one direction only, is found out.
    for (const QPalette& pal : {darkPalette(), guard.saved, darkPalette()}) {
        QApplication::setPalette(pal);
        settle();
        SCOPED_TRACE(pal.color(QPalette::Base).name().toStdString());
        // Plain text was given no colour of its own here, so its ink has to come from the palette,
        // as the comment's does through its system colour.
        EXPECT_EQ(fore(text), bgr(pal.color(QPalette::Text)));
        EXPECT_EQ(fore(comment), bgr(pal.color(QPalette::Highlight)));
        EXPECT_EQ(fore(key), bgr(QColor(Qt::red)));
        // The pixel shows what is painted where there is no text; the adapter's paper and the
        // caret's colour below are kept apart from it and could each lag behind.
        EXPECT_EQ(colourOnScreen(ed.ed.get(), below), pal.color(QPalette::Base));
        EXPECT_EQ(a->paper(), pal.color(QPalette::Base));
        EXPECT_EQ(QColor::fromRgb(QRgb(ed->SendScintilla(Sci::SCI_GETCARETFORE))).name(), bgr(pal.color(QPalette::Text)));
    }
}
