// The multi-language highlighter: its scheme table, blocks and markers.

#include "Highlighters.h"
#include "LexTestUtil.h"
#include "StyleTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using lex::colors::Black;
using lex::colors::Yellow;

std::string upper(std::string s)
{
    // The string is a copy, so the caller's table text stays as it is. The cast matters for bytes
    // above 0x7F: where char is signed they would reach toupper as negative values, for which it
    // is undefined.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Builds the class string that a marker token is expected to carry, from the live scheme table:
// markerName(1) gives "SynMultiSyn1:CSS Style MarkerAttri". The index is not checked, so it must
// be below schemes().size().
std::string markerName(std::size_t i)
{
    return std::string("SynMultiSyn1:") + lex::MultiHighlighter::schemes()[i].name + " MarkerAttri";
}

// Covers just the three languages that the schemes embed. Any other id gives "?", which matches
// none of the class names used here, so a scheme with an unexpected lexer fails its test instead
// of passing unnoticed.
std::string sublexerName(lex::LexerId id)
{
    switch (id) {
    case lex::LexerId::Css: return "SynCssSyn1";
    case lex::LexerId::JScript: return "SynJScriptSyn1";
    case lex::LexerId::VBScript: return "SynVBScriptSyn1";
    default: return "?";
    }
}

// The position of a row matters as much as its content: the other tests name schemes by index (1
// for "<style>", 5 for JS2, 7 for JS3, 19 and 20 for the tag schemes), and schemeOf() reports the
// same index for a line's end state. A row inserted in the middle shifts them all.
TEST(MultiSchemes, TableInOrder)
{
    struct Row {
        const char* name;
        const char* start;
        const char* end;
        bool cs;
        lex::LexerId lexer;
        lex::Color fg, bg;
    };
    const lex::Color none = lex::kColorNone;
    // The start texts differ in little more than the blanks around "=" and the quotes, so each
    // spelling needs its own row. Rows 7 and 8, JS3 and JS4, are the only case-sensitive ones.
    const Row rows[] = {
        {"CSS Full", "<style type=\"text/css\">", "</style>", false, lex::LexerId::Css, lex::colors::Purple, none},
        {"CSS Style", "<style>", "</style>", false, lex::LexerId::Css, lex::colors::Fuchsia, none},
        {"JS Full", "<script language=\"JavaScript\">", "</script>", false, lex::LexerId::JScript, lex::colors::Maroon, none},
        {"JS Script", "<script>", "</script>", false, lex::LexerId::JScript, lex::colors::Red, none},
        {"VB Script", "<script language = \"VBScript\">", "</script>", false, lex::LexerId::VBScript, Black, Yellow},
        {"JS2", "<script language = \"JavaScript\">", "</script>", false, lex::LexerId::JScript, Black, Yellow},
        {"VB2", "<script language=\"VBScript\">", "</script>", false, lex::LexerId::VBScript, Black, Yellow},
        {"JS3", "<script language =\"JavaScript\">", "</script>", true, lex::LexerId::JScript, Black, Yellow},
        {"JS4", "<script language= \"JavaScript\">", "</script>", true, lex::LexerId::JScript, Black, Yellow},
        {"VB3", "<script language =\"VBScript\">", "</script>", false, lex::LexerId::VBScript, Black, Yellow},
        {"VB4", "<script language= \"VBScript\">", "</script>", false, lex::LexerId::VBScript, Black, Yellow},
        {"VB5", "<script language = VBScript>", "</script>", false, lex::LexerId::VBScript, Black, Yellow},
        {"VB6", "<script language =VBScript>", "</script>", false, lex::LexerId::VBScript, Black, Yellow},
        {"VB7", "<script language= VBScript>", "</script>", false, lex::LexerId::VBScript, Black, Yellow},
        {"VB8", "<script language=VBScript>", "</script>", false, lex::LexerId::VBScript, Black, Yellow},
        {"JS5", "<script language=JavaScript>", "</script>", false, lex::LexerId::JScript, Black, Yellow},
        {"JS6", "<script language = JavaScript>", "</script>", false, lex::LexerId::JScript, Black, Yellow},
        {"JS7", "<script language= JavaScript>", "</script>", false, lex::LexerId::JScript, Black, Yellow},
        {"JS8", "<script language =JavaScript>", "</script>", false, lex::LexerId::JScript, Black, Yellow},
        // after them, start tags with any attributes, with the markers of
        // "JS Script" and "CSS Style"
        {"Script Tag", "<script", "</script>", false, lex::LexerId::JScript, lex::colors::Red, none},
        {"Style Tag", "<style", "</style>", false, lex::LexerId::Css, lex::colors::Fuchsia, none},
    };
    const auto& schemes = lex::MultiHighlighter::schemes();
    // This has to be an ASSERT: the loops below run to schemes.size() and index rows with the same
    // i, so a longer scheme table would read past the end of the array.
    ASSERT_EQ(schemes.size(), std::size(rows));
    ASSERT_EQ(lex::MultiHighlighter::kLiteralSchemeCount, 19u);
    // Comparing the two conditions with each other checks both directions at once: row 18 must be
    // Literal, and rows 19 and 20 must not be.
    for (std::size_t i = 0; i < schemes.size(); ++i)
        EXPECT_EQ(schemes[i].kind == lex::MultiHighlighter::Start::Literal, i < 19) << i;
    EXPECT_EQ(schemes[19].kind, lex::MultiHighlighter::Start::ScriptTag);
    EXPECT_EQ(schemes[20].kind, lex::MultiHighlighter::Start::StyleTag);
    lex::HighlighterSet set;
    for (std::size_t i = 0; i < schemes.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        // The STREQ form compares the characters; EXPECT_EQ on two const char* would compare
        // addresses.
        EXPECT_STREQ(schemes[i].name, rows[i].name);
        EXPECT_STREQ(schemes[i].start, rows[i].start);
        EXPECT_STREQ(schemes[i].end, rows[i].end);
        EXPECT_EQ(schemes[i].caseSensitive, rows[i].cs);
        EXPECT_EQ(schemes[i].lexer, rows[i].lexer);
        // The scheme's index doubles as the number of its marker attribute, both in the style
        // table and in the highlighter's own attribute list, which the next check reads at the
        // same i.
        const lex::Style m = lex::StyleTable::defaultStyle(lex::LexerId::Multi, static_cast<int>(i));
        EXPECT_EQ(set.multi.attributes()[i].name, std::string(rows[i].name) + " MarkerAttri");
        EXPECT_TRUE(m.bold);
        EXPECT_FALSE(m.italic);
        EXPECT_EQ(m.foreground, rows[i].fg);
        EXPECT_EQ(m.background, rows[i].bg);
    }
}

// Each start text opens a block of its highlighter; both marker texts take
// the scheme's marker attribute; the text after the block is HTML again.
TEST(MultiSchemes, EachStartTextOpensItsBlock)
{
    lex::HighlighterSet set;
    const auto& schemes = lex::MultiHighlighter::schemes();
    // The loop ends before the two tag schemes because their start texts, "<script" and "<style",
    // are not whole tags: with the body appended directly, "<script" would become "<scriptx = 1".
    for (std::size_t i = 0; i < lex::MultiHighlighter::kLiteralSchemeCount; ++i) {
        const auto& s = schemes[i];
        SCOPED_TRACE(s.name);
        // CSS gets a complete rule; "x = 1" is a plain assignment in both script languages, so one
        // body serves them both.
        const std::string body = s.lexer == lex::LexerId::Css ? "p { color: red; }" : "x = 1";
        // The HTML on either side shows that the block takes neither what precedes its start text
        // nor what follows its end text.
        const std::string text = std::string("<p>a</p>") + s.start + body + s.end + "<b>z</b>";
        const lextest::Lexed l = lextest::lexAll(set.multi, text);
        EXPECT_EQ(lextest::classOf(l, s.start), markerName(i));
        EXPECT_EQ(lextest::classOf(l, s.end), markerName(i));
        const std::string bodyClass = lextest::classOf(l, body);
        // Only the highlighter's name is looked for, since the attribute differs with the
        // language. The next check makes sure that no HTML class is in the result as well.
        EXPECT_NE(bodyClass.find(sublexerName(s.lexer)), std::string::npos) << bodyClass;
        EXPECT_EQ(bodyClass.find("SynHTMLSyn1"), std::string::npos) << bodyClass;
        EXPECT_EQ(lextest::classOf(l, "p", 0), "SynHTMLSyn1:KeyAttri");
        EXPECT_EQ(lextest::classOf(l, "b", 0), "SynHTMLSyn1:KeyAttri");
        // State 0 is what a page starts with, so ending in it means that no block and no HTML
        // construct is left open.
        EXPECT_EQ(l.endStates.back(), 0u);
    }
}

TEST(MultiSchemes, LetterCase)
{
    lex::HighlighterSet set;
    const auto& schemes = lex::MultiHighlighter::schemes();
    for (std::size_t i = 0; i < lex::MultiHighlighter::kLiteralSchemeCount; ++i) {
        const auto& s = schemes[i];
        SCOPED_TRACE(s.name);
        // Both tags are upper-cased as a whole, attribute values included: "<style>" and
        // "</style>" become "<STYLE>" and "</STYLE>".
        const std::string start = upper(s.start);
        const std::string text = start + "x" + upper(s.end);
        const lextest::Lexed l = lextest::lexAll(set.multi, text);
        if (s.caseSensitive) {
            // no other scheme takes the upper-case tag either: it stays HTML
            EXPECT_EQ(lextest::classOf(l, "x").find("SynHTMLSyn1"), 0u) << lextest::classOf(l, "x");
            EXPECT_EQ(lextest::classOf(l, start).find("SynMultiSyn1"), std::string::npos);
        } else {
            // The index matters here, not just that a block opens: "<SCRIPT>" also fits the Script
            // Tag scheme at 19, yet the marker must be that of JS Script at 3.
            EXPECT_EQ(lextest::classOf(l, start), markerName(i));
            EXPECT_EQ(lextest::classOf(l, upper(s.end)), markerName(i));
            // A find result of 0 means that the class begins with the sub-highlighter's name,
            // which is stricter than finding it somewhere.
            EXPECT_EQ(lextest::classOf(l, "x").find(sublexerName(s.lexer)), 0u) << lextest::classOf(l, "x");
        }
    }
}

TEST(MultiSchemes, CaseSensitiveSchemesInExactCase)
{
    lex::HighlighterSet set;
    // exactly as in the table: a JavaScript block; the end tag of a
    // case-sensitive scheme must match exactly as well
    const lextest::Lexed exact = lextest::lexAll(set.multi, "<script language =\"JavaScript\">var a;</SCRIPT>b</script>");
    EXPECT_EQ(lextest::classOf(exact, "<script language =\"JavaScript\">"), markerName(7));
    EXPECT_EQ(lextest::classOf(exact, "var"), "SynJScriptSyn1:KeyAttri");
    // The "b" stands after "</SCRIPT>". Its being JavaScript still proves that the upper-case end
    // tag was passed over and that only the later "</script>" closed the block.
    EXPECT_EQ(lextest::classOf(exact, "b").find("SynJScriptSyn1"), 0u);
    EXPECT_EQ(lextest::classOf(exact, "</script>"), markerName(7));

    // The only difference from JS3 is the letter case of the quoted value. The Script Tag scheme
    // must not step in either, although the tag has no type and names JavaScript, so the code is
    // ordinary HTML text.
    const lextest::Lexed mixed = lextest::lexAll(set.multi, "<script language =\"javascript\">var a;</script>");
    EXPECT_EQ(lextest::classOf(mixed, "var"), "SynHTMLSyn1:TextAttri");
    EXPECT_EQ(lextest::classOf(mixed, "script", 0), "SynHTMLSyn1:KeyAttri");

    // The same for JS4, this time with the difference in the tag's name instead of the value.
    const lextest::Lexed js4 = lextest::lexAll(set.multi, "<SCRIPT language= \"JavaScript\">var a;</script>");
    EXPECT_EQ(lextest::classOf(js4, "var"), "SynHTMLSyn1:TextAttri");
}

TEST(MultiSchemes, BlockSpansLines)
{
    lex::HighlighterSet set;
    const std::string text =
        "<html><style>\n"
        "body { color: #222; }\n"
        "/* a comment\n"
        "   goes on */ p { margin: 0 }\n"
        "</style><p>text</p>\n"
        "<script language = \"JavaScript\">\n"
        "var s = 'x'; /* open\n"
        "still comment */ if (s) {}\n"
        "</script>\n"
        "<i>after</i>";
    const lextest::Lexed l = lextest::lexAll(set.multi, text);
    EXPECT_EQ(lextest::classOf(l, "<style>"), markerName(1));
    EXPECT_EQ(lextest::classOf(l, "</style>"), markerName(1));
    EXPECT_EQ(lextest::classOf(l, "body"), "SynCssSyn1:IdentifierAttri");
    EXPECT_EQ(lextest::classOf(l, "color"), "SynCssSyn1:KeyAttri");
    // The token includes the leading blanks of the line, as the comment was opened on the line
    // before and the CSS highlighter resumes inside it.
    EXPECT_EQ(lextest::classOf(l, "   goes on */"), "SynCssSyn1:CommentAttri");
    EXPECT_EQ(lextest::classOf(l, "margin"), "SynCssSyn1:KeyAttri");
    EXPECT_EQ(lextest::classOf(l, "text"), "SynHTMLSyn1:TextAttri");
    EXPECT_EQ(lextest::classOf(l, "<script language = \"JavaScript\">"), markerName(5));
    EXPECT_EQ(lextest::classOf(l, "</script>"), markerName(5));
    EXPECT_EQ(lextest::classOf(l, "var"), "SynJScriptSyn1:KeyAttri");
    EXPECT_EQ(lextest::classOf(l, "still comment */"), "SynJScriptSyn1:CommentAttri");
    EXPECT_EQ(lextest::classOf(l, "if"), "SynJScriptSyn1:KeyAttri");
    EXPECT_EQ(lextest::classOf(l, "after"), "SynHTMLSyn1:TextAttri");
    // states: inside the CSS block on lines 1-3, the JS block on lines 5-7
    for (int line : {0, 1, 2, 3})
        EXPECT_EQ(lex::MultiHighlighter::schemeOf(l.endStates[line]), 1) << line;
    EXPECT_EQ(lex::MultiHighlighter::schemeOf(l.endStates[4]), -1);
    for (int line : {5, 6, 7})
        EXPECT_EQ(lex::MultiHighlighter::schemeOf(l.endStates[line]), 5) << line;
    // Here the whole state is compared, not just the scheme, so nothing of the script
    // highlighter's own state may remain after "</script>".
    EXPECT_EQ(l.endStates[8], 0u);
}

TEST(MultiSchemes, MarkerStyles)
{
    lex::HighlighterSet set;
    // "<style>": bold fuchsia; "<script language = "JavaScript">": bold on yellow
    const lextest::Lexed l = lextest::lexAll(set.multi, "<style>p{}</style><script language = \"JavaScript\">x</script>");
    // The style table is asked by lexer id and attribute number, which the class strings from
    // lexAll do not give, so the line is lexed a second time for its raw tokens.
    std::vector<lex::Token> toks;
    const std::string text = l.text;
    set.multi.lexLine(text.data(), text.size(), 0, toks);
    ASSERT_FALSE(toks.empty());
    const lex::Token& first = toks.front();
    EXPECT_EQ(first.lexer, lex::LexerId::Multi);
    // "<style>" has seven characters; the whole tag is one marker token, not split into brackets
    // and name.
    EXPECT_EQ(first.length, 7u);
    const lex::StyleTable styles;
    EXPECT_EQ(set.multi.resolve(first.lexer), &set.multi);
    // The first token belongs to scheme 1, CSS Style, whose row in the table above has fuchsia and
    // no background.
    const lex::Style& styleMarker = styles.style(first.lexer, first.attr);
    EXPECT_TRUE(styleMarker.bold);
    EXPECT_EQ(styleMarker.foreground, lex::colors::Fuchsia);
    EXPECT_EQ(styleMarker.background, lex::kColorNone);
    // The text ends with "</script>", so the last token is an end marker. It must have the yellow
    // background of JS2, the scheme that opened the block, even though other schemes share the
    // same end text.
    const lex::Token& last = toks.back();
    EXPECT_EQ(last.lexer, lex::LexerId::Multi);
    const lex::Style& jsMarker = styles.style(last.lexer, last.attr);
    EXPECT_TRUE(jsMarker.bold);
    EXPECT_EQ(jsMarker.background, lex::colors::Yellow);
}

TEST(MultiSchemes, EarliestStartWins)
{
    lex::HighlighterSet set;
    // a later scheme's text earlier in the line wins over an earlier scheme's text
    const lextest::Lexed l = lextest::lexAll(set.multi, "<script>a</script><style>b{}</style>");
    // "<script>" is scheme 3 and "<style>" is scheme 1. Searching in table order would open the
    // style block first and leave the script before it as HTML; the position in the line has to
    // decide.
    EXPECT_EQ(lextest::classOf(l, "<script>"), markerName(3));
    EXPECT_EQ(lextest::classOf(l, "a").find("SynJScriptSyn1"), 0u);
    EXPECT_EQ(lextest::classOf(l, "<style>"), markerName(1));
    // an end text of another scheme does not close the block
    const lextest::Lexed m = lextest::lexAll(set.multi, "<style></script>p{}</style>");
    // While scheme 1 is open only its own "</style>" counts, so "</script>" is handed to the CSS
    // highlighter like any other text.
    EXPECT_EQ(lextest::classOf(m, "p").find("SynCssSyn1"), 0u);
    // script tags of other languages stay HTML
    const lextest::Lexed o = lextest::lexAll(set.multi, "<script type=\"text/x-template\"><b>a</b></script>");
    // The type names something other than JavaScript, so no block opens and the "<b>" inside is
    // coloured as a normal tag.
    EXPECT_EQ(lextest::classOf(o, "b"), "SynHTMLSyn1:KeyAttri");
}

// The start tags that pages use today open blocks too, after the 19
// schemes: a script tag with any attributes whose type is absent or names
// JavaScript, a style tag with any attributes.
TEST(MultiSchemes, ModernTagsOpenBlocks)
{
    lex::HighlighterSet set;
    // The table below keeps c_str() pointers into these two strings, so they must exist before it
    // and stay unchanged as long as it is used.
    const std::string script = markerName(19), style = markerName(20);
    struct Tag {
        const char* tag;
        const char* marker; // "" for none: the tag stays HTML
    };
    // Some rows fix a rule of their own: an empty type counts as absent, a type outranks a
    // language ("text/javascript" with "VBScript" is JavaScript), parameters after the MIME type
    // are ignored, and a ">" inside a quoted value does not end the tag.
    const Tag tags[] = {
        {"<script type=\"text/javascript\">", script.c_str()},
        {"<script type=\"module\">", script.c_str()},
        {"<script defer>", script.c_str()},
        {"<script async src=\"a.js\">", script.c_str()},
        {"<SCRIPT TYPE='Application/JavaScript; charset=utf-8'>", script.c_str()},
        {"<script type=\"\">", script.c_str()},
        {"<script\ttype=text/javascript id=x>", script.c_str()},
        {"<script language=\"JavaScript1.2\" defer>", script.c_str()},
        {"<script type=\"text/javascript\" language=\"VBScript\">", script.c_str()},
        {"<script data-x=\"a>b\">", script.c_str()},
        {"<style media=\"screen\">", style.c_str()},
        {"<STYLE type=\"text/css\" media=print>", style.c_str()},
        {"<style scoped>", style.c_str()},
        // not JavaScript, not closed on the line, not a script tag
        {"<script type=\"text/x-template\">", ""},
        {"<script type=\"application/ld+json\">", ""},
        {"<script language=\"VBScript\" defer>", ""},
        {"<script type=\"text/javascript\"\n", ""},
        {"<scripts type=\"text/javascript\">", ""},
        {"<styles media=x>", ""},
        // a case-sensitive scheme's text in another letter case opens nothing
        {"<SCRIPT language =\"JavaScript\">", ""},
        {"<script LANGUAGE= \"JavaScript\">", ""},
    };
    for (const Tag& t : tags) {
        SCOPED_TRACE(t.tag);
        // Rows without a marker count as script here, so even "<styles media=x>" gets the script
        // body and "</script>".
        const bool css = std::string(t.marker) == style;
        // The "<b>" inside the string tells the two readings apart: in a script block it is part
        // of a string literal, in HTML it would be a tag.
        const std::string body = css ? "p { color: red; }" : "var s = \"<b>\";";
        const std::string text = std::string(t.tag) + body + (css ? "</style>" : "</script>") + "<i>z</i>";
        const lextest::Lexed l = lextest::lexAll(set.multi, text);
        const std::string bodyClass = lextest::classOf(l, css ? "color" : "var");
        // An empty marker string has the terminating zero as its first character, which selects
        // the other branch.
        if (*t.marker) {
            EXPECT_EQ(lextest::classOf(l, t.tag), t.marker);
            EXPECT_EQ(bodyClass, css ? "SynCssSyn1:KeyAttri" : "SynJScriptSyn1:KeyAttri");
            EXPECT_EQ(lextest::classOf(l, css ? "</style>" : "</script>"), t.marker);
            if (!css) {
                EXPECT_EQ(lextest::classOf(l, "\"<b>\""), "SynJScriptSyn1:StringAttri");
            }
        } else {
            // Which HTML attribute the body takes is left open, as it is not the same for all
            // rows: after the row with the line break, the body follows a tag that is still
            // unclosed.
            EXPECT_EQ(bodyClass.find("SynMultiSyn1"), std::string::npos) << bodyClass;
            EXPECT_EQ(bodyClass.find("SynJScriptSyn1"), std::string::npos) << bodyClass;
        }
        // Checked for both kinds of row: whether or not a block was opened, the text after the end
        // tag is HTML.
        EXPECT_EQ(lextest::classOf(l, "z"), "SynHTMLSyn1:TextAttri");
        EXPECT_EQ(l.endStates.back(), 0u);
    }
}

// Where one of the 19 schemes matches, it wins over the tag schemes.
TEST(MultiSchemes, LiteralSchemesWinWhereTheyMatch)
{
    lex::HighlighterSet set;
    const auto& schemes = lex::MultiHighlighter::schemes();
    for (std::size_t i = 0; i < lex::MultiHighlighter::kLiteralSchemeCount; ++i) {
        SCOPED_TRACE(schemes[i].name);
        // Both texts come straight from the table, so the case-sensitive schemes match too.
        // Several rows compete with a tag scheme here: "<script>" fits 3 and 19, "<style>" fits 1
        // and 20, and the lower index must win.
        const lextest::Lexed l = lextest::lexAll(set.multi, std::string(schemes[i].start) + "x" + schemes[i].end);
        EXPECT_EQ(lextest::classOf(l, schemes[i].start), markerName(i));
    }
    // the exact letter case of JS3 is JS3's, any other is no block at all
    const lextest::Lexed js3 = lextest::lexAll(set.multi, "<script language =\"JavaScript\">var a;</script>");
    EXPECT_EQ(lextest::classOf(js3, "<script language =\"JavaScript\">"), markerName(7));
}

TEST(MultiSchemes, ResolvesItsSubHighlighters)
{
    lex::HighlighterSet set;
    // The checks compare addresses: the set must connect the multi highlighter to its own members,
    // not to other instances of the same classes.
    EXPECT_EQ(set.multi.resolve(lex::LexerId::Multi), &set.multi);
    EXPECT_EQ(set.multi.resolve(lex::LexerId::Html), &set.html);
    EXPECT_EQ(set.multi.resolve(lex::LexerId::Css), &set.css);
    EXPECT_EQ(set.multi.resolve(lex::LexerId::JScript), &set.jscript);
    EXPECT_EQ(set.multi.resolve(lex::LexerId::VBScript), &set.vbscript);
    // Perl has a highlighter but no scheme embeds it, and Count is no language at all; both must
    // give a null pointer, so callers have to be ready for one.
    EXPECT_EQ(set.multi.resolve(lex::LexerId::Perl), nullptr);
    EXPECT_EQ(set.multi.resolve(lex::LexerId::Count), nullptr);
    // The default highlighter colours everything outside the blocks.
    EXPECT_EQ(set.multi.defaultHighlighter(), &set.html);
}

TEST(MultiSchemes, MissingHighlightersGivePlainText)
{
    // Built alone, without a HighlighterSet, so it has neither an HTML nor a CSS highlighter to
    // hand text to. Blocks must still be found and their markers coloured; only the text between
    // falls back to the multi highlighter's TextAttri.
    lex::MultiHighlighter bare;
    const lextest::Lexed l = lextest::lexAll(bare, "<p>a</p><style>\np{}\n</style>b");
    EXPECT_EQ(lextest::classOf(l, "<p>a</p>"), "SynMultiSyn1:TextAttri");
    EXPECT_EQ(lextest::classOf(l, "p{}"), "SynMultiSyn1:TextAttri");
    EXPECT_EQ(lextest::classOf(l, "<style>"), markerName(1));
    // The style block spans three lines, so state 0 at the end shows that blocks are opened and
    // closed without any sub-highlighter.
    EXPECT_EQ(l.endStates.back(), 0u);
}

} // namespace
