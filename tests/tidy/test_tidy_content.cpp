// The content comparison behind the write-back: what libtidy may change
// (markup, indentation, case of names, the form of entities and quotes)
// reads as the same content; anything else is an item lost.
#include "Content.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

using namespace pw::tidy;

namespace {

// Reduces a page to a list of hashed content items with content::Lexer and compares the lists of
// two pages. lexed() feeds a page to the lexer, whole or in chunks, and lost() counts the items of
// the first page that the second lacks. One table of pairs must lose nothing, the other must lose
// something, and further tests require the same items however the page is cut. The last tests
// cover the text helpers: the UTF-8 check, code page 866 and UTF-16. Entities outside this small
// table, such as &foo;, are unknown to the lexer here.
const content::EntityTable kEntities = {
    {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"nbsp", "\xc2\xa0"},
    {"mdash", "\xe2\x80\x94"}, {"copy", "\xc2\xa9"}, {"eacute", "\xc3\xa9"}};

// Feeds the page in pieces of `chunk` bytes, then finishes the lexer, which must come before its
// results are read. With 10 bytes and a chunk of 4 the pieces are 4, 4 and 2. The default feeds
// all at once, and an empty page is finished without a feed. A chunk of 0 would never advance the
// loop.
content::Lexer lexed(const std::string& page, size_t chunk = std::string::npos)
{
    content::Lexer l(kEntities, content::Lexer::Collect::Hashes);
    // The step is capped at the page size, so that adding the default, the largest size_t, cannot
    // wrap `i` round.
    for (size_t i = 0; i < page.size(); i += std::min(chunk, page.size())) {
        const size_t n = std::min(chunk, page.size() - i);
        l.feed(page.data() + i, n);
    }
    l.finish();
    return l;
}

// Items of `read` that `written` lacks.
int lost(const std::string& read, const std::string& written)
{
    const content::Lexer a = lexed(read), b = lexed(written);
    // Counts copies, not mere presence, so that a repeated word which was dropped once is noticed.
    std::unordered_map<uint64_t, int> have;
    for (uint64_t h : b.hashes())
        ++have[h];
    int missing = 0;
    // Each item read uses up one copy. If a word is read twice and written once, the first takes
    // the count from 1 to 0 and the second finds 0 and is missing. Order plays no part, and items
    // that only `written` has are not counted.
    for (uint64_t h : a.hashes())
        if (have[h]-- <= 0)
            ++missing;
    return missing;
}

struct Pair {
    const char* name;
    // A std::string and not a char pointer, since one row holds a NUL byte that would end a C
    // string early.
    std::string read;
    std::string written;
};

TEST(TidyContent, WhatLibtidyMayChangeIsTheSameContent)
{
    // Where a literal is split, as in "\xc2\xa0" "b", the split ends the hex escape; b is a hex
    // digit and would be taken into it. &#128; is expected to read as the euro sign, as HTML maps
    // that number, and not as a control character.
    const Pair pairs[] = {
        {"indentation and case of tags", "<p>Hello <b>World</b>, again</p>",
         "<P>\n  Hello <B>World</B>, again\n</P>\n"},
        {"blocks around text", "<div>one</div><div>two</div>", "<DIV>\n  one\n</DIV>\n<DIV>\n  two\n</DIV>"},
        {"wrapped line", "<p>a long line of words</p>", "<P>a long line\n  of words</P>"},
        {"inline tag dropped", "<p>bo</b>ld</p>", "<P>bold</P>"},
        {"attribute quotes and name case", "<a HREF=x.htm title='say \"hi\"'>x</a>",
         "<A href=\"x.htm\" title=\"say &quot;hi&quot;\">x</A>"},
        {"escaped characters", "<p>a & b < c > d</p>", "<P>a &amp; b &lt; c &gt; d</P>"},
        {"named entity as character", "<p>a &mdash; b &copy 2024</p>", "<P>a \xe2\x80\x94 b \xc2\xa9 2024</P>"},
        {"numeric references", "<p>&#x41;&#66; &#128;</p>", "<P>AB \xe2\x82\xac</P>"},
        {"unknown entity and bare ampersand", "<p>AT&T &foo;</p>", "<P>AT&amp;T &amp;foo;</P>"},
        {"no-break space", "<p>a\xc2\xa0" "b</p>", "<P>a&nbsp;b</P>"},
        {"script re-indented", "<script>\n\tif (a) {\n\t\tb(\"x\ty\");\n\t}\n</script>",
         "<SCRIPT>\n  if (a) {\n  b(\"x\ty\");\n  }\n  </SCRIPT>\n"},
        {"XHTML wrapper around style", "<style>p { color: red }</style>",
         "<style>\n/*<![CDATA[*/\np { color: red }\n/*]]>*/\n</style>"},
        {"XHTML wrapper around script", "<script>a();</script>", "<script>\n//<![CDATA[\na();\n//]]>\n</script>"},
        {"boolean attribute written out", "<input type=checkbox checked>", "<INPUT type=\"checkbox\" checked=\"checked\">"},
        {"line breaks of a pre", "<pre>a\r\n\tb\r\n</pre>", "<PRE>a\n\tb\n</PRE>"},
        {"server code blank after the opener", "<% x = 1 %>", "<%x = 1 %>"},
        {"byte-order mark", "\xef\xbb\xbf<p>x</p>", "<P>x</P>"},
        {"doctype", "<p>x</p>", "<!DOCTYPE html>\n<P>x</P>"},
        {"comment kept", "<!-- a\n   b -->", "<!-- a\nb -->"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(lost(p.read, p.written), 0);
        // lost() looks one way only, so the sums of both pages are compared as well. The doctype
        // row shows that a doctype added on writing does not alter the sum.
        EXPECT_EQ(lexed(p.read).sum(), lexed(p.written).sum());
    }
}

TEST(TidyContent, ChangedOrMissingContentIsLost)
{
    // Each row alters something a reader or a script could notice. In the last one the words one
    // and two both find no match, because the written page has only onetwo.
    const Pair pairs[] = {
        {"control bytes in text", std::string("<p>a\x01" "b c") + '\0' + "d</p>", "<P>ab cd</P>"},
        {"control byte in an attribute", "<p title=\"a\x02" "b\">x</p>", "<P title=\"ab\">x</P>"},
        {"tab in a pre", "<pre>\tx</pre>", "<PRE>        x</PRE>"},
        {"leading blanks of a textarea", "<textarea>   x</textarea>", "<TEXTAREA>  x</TEXTAREA>"},
        {"tab inside a script string", "<script>s = \"a\tb\";</script>", "<SCRIPT>s = \"a    b\";</SCRIPT>"},
        {"link percent-escaped", "<a href=\"a b.htm\">x</a>", "<A href=\"a%20b.htm\">x</A>"},
        {"server code in a value escaped", "<input value=\"<?= $v ?>\">", "<INPUT value=\"&lt;?= $v ?&gt;\">"},
        {"unterminated CDATA swallows the rest", "<p>a</p><![CDATA[ open\n<p>rest</p>", "<P>a</P>"},
        {"unterminated PHP", "<p>a</p><?php echo 1;\n<p>rest</p>", "<P>a</P>"},
        {"comment mended", "<!-- a -- b -->", "<!-- a == b -->"},
        {"charset declaration", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">",
         "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"},
        {"duplicate attribute dropped", "<p class=\"a\" class=\"b\">x</p>", "<P class=\"a\">x</P>"},
        {"empty element with an attribute dropped", "<p>a<span class=\"icon\"></span></p>", "<P>a</P>"},
        {"xmp become pre", "<xmp>a<b></xmp>", "<PRE>a&lt;b&gt;</PRE>"},
        {"words joined", "<p>one two</p>", "<P>onetwo</P>"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        EXPECT_GT(lost(p.read, p.written), 0);
    }
}

TEST(TidyContent, ChunkBoundariesChangeNothing)
{
    // Many of the marks here are several bytes long, such as the byte-order mark, <![CDATA[ and
    // the Cyrillic letters, so small chunks cut them in the middle.
    const std::string page =
        "\xef\xbb\xbf<!DOCTYPE html><html><head><title>T &amp; t</title>"
        "<script>\n\tvar s = \"</p>\";\n</script><style>p{}</style></head><body>"
        "<p class=\"c\" title='&eacute;&#1078;'>\xd0\x96\xd0\xb6 words &mdash; more<br>x</p>"
        "<pre>\r\n a\tb\r\n</pre><textarea>  t</textarea><!-- c -- d --><![CDATA[x]]><![if !IE]>"
        "<a href=\"<?php echo $u; ?>\">u</a><% asp %><?php echo 2; ?></body></html>";
    const content::Lexer whole = lexed(page);
    // Guards the comparison below, which two empty lists would also pass.
    EXPECT_GT(whole.count(), 20u);
    for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(64)}) {
        SCOPED_TRACE(chunk);
        const content::Lexer l = lexed(page, chunk);
        // Compares the lists in order, which is stricter than lost().
        EXPECT_EQ(l.hashes(), whole.hashes());
    }
}

// Pages made of random pieces of markup: the fast paths of the lexer, which
// read whole runs of a chunk, and its byte-by-byte path give the same items.
TEST(TidyContent, RandomMarkupGivesTheSameItemsWholeAndByteByByte)
{
    // Unfinished pieces are there on purpose: "<!--", "<p>" and "-->" in a row turn a tag into
    // comment text. The NUL is built with a length, since a plain literal of it would give an
    // empty string.
    const std::vector<std::string> pieces = {
        "<p>", "</p>", "<b>", "</b>", "<div class=\"a b\">", "<img src='x.png' alt=\"\" checked>",
        "<a href=\"x?a=1&amp;b=2\" title=\"&eacute;&#x41;&#66;\">", "</a>", "<br/>", "<input value=<?= $v ?>>",
        "<script>", "</script>", "<style>p { color: red }</style>", "<pre>", "</pre>", "<textarea>", "</textarea>",
        "<title>", "</title>", "<!-- c -- d -->", "<!--", "-->", "<![CDATA[x]]>", "<![if IE]>", "<![endif]>",
        "<?php echo 1; ?>", "<% x %>", "<!DOCTYPE html>", "&amp;", "&mdash;", "&nbsp;", "&#128;", "&#xD800;",
        "&copy", "&foo;", "&", "&#", "<", "</", "< x", "=", "\"", "'", ">", " ", "  ", "\t", "\n", "\r\n", "\r",
        "word", "\xd0\x96\xd0\xb6", "\xe6\xe6", "x\x01y", std::string(1, '\0'), "</SCRIPT >", "<SCRIPT>",
        "<plaintext>", "<xmp>", "</xmp>", "<a\nhref=x\ntitle='y'>", "<p title=\"a\r\nb\">",
    };
    uint32_t seed = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps by definition, so the same 300 pages come up on every
        // platform.
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly; the lowest one merely alternates
        // between 0 and 1. The shift drops the lowest eight.
        return seed >> 8;
    };
    for (int page = 0; page < 300; ++page) {
        std::string text;
        const int count = int(next() % 60) + 1;
        for (int k = 0; k < count; ++k) {
            text += pieces[next() % pieces.size()];
        }
        SCOPED_TRACE(text);
        const content::Lexer whole = lexed(text);
        for (size_t chunk : {size_t(1), size_t(5), size_t(17)}) {
            const content::Lexer cut = lexed(text, chunk);
            // Stops at the first difference; the trace then prints the page that caused it.
            ASSERT_EQ(cut.hashes(), whole.hashes()) << "chunk " << chunk;
            ASSERT_EQ(cut.entityInAttribute(), whole.entityInAttribute());
            ASSERT_EQ(cut.surrogateReference(), whole.surrogateReference());
        }
    }
}

TEST(TidyContent, CapturedItemNamesItsLineAndText)
{
    const std::string page = "<p>one</p>\n<p title=\"two\">\nthree\tfour</p>\n<pre>\n\tfive</pre>";
    const content::Lexer all = lexed(page);
    struct Expected {
        content::Kind kind;
        int line;
        const char* name;
        const char* excerpt;
    };
    const Expected items[] = {
        {content::Kind::Word, 1, "", "one"},
        {content::Kind::Attribute, 2, "title", "two"},
        {content::Kind::Word, 3, "", "three"},
        {content::Kind::Word, 3, "", "four"},
        {content::Kind::Exact, 4, "", "\n\tfive"},
    };
    // Must hold before the loop, which uses the same index for this table and for the list of
    // hashes.
    ASSERT_EQ(all.count(), std::size(items));
    for (size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE(i);
        // The last argument is the number of the item to capture, counted from 0. Nothing else is
        // collected, so the hashes to compare with come from `all`.
        content::Lexer l(kEntities, content::Lexer::Collect::Nothing, int64_t(i));
        l.feed(page.data(), page.size());
        l.finish();
        EXPECT_EQ(l.captured().kind, items[i].kind);
        EXPECT_EQ(l.captured().line, items[i].line);
        EXPECT_EQ(l.captured().name, items[i].name);
        EXPECT_EQ(l.captured().excerpt, items[i].excerpt);
        // Ties the number of a captured item to its place in hashes(), so a second pass can give
        // the line and text of an item known only by its index.
        EXPECT_EQ(l.captured().hash, all.hashes()[i]);
    }
}

TEST(TidyContent, EntitiesThatLibtidyReadsOtherwiseWhenKeptAreNoticed)
{
    struct Case {
        const char* page;
        bool inAttribute;
        bool surrogate;
    };
    // The same &amp; is accepted between the parameters of a link but noticed as the whole value
    // of bgcolor. 56320 is 0xDC00, so the last two rows cover both halves of the surrogate range,
    // in hex and in decimal.
    const Case cases[] = {
        {"<p>&copy; &nbsp; &#1078;</p>", false, false},
        {"<a href=\"x?a=1&amp;b=2\">x</a>", false, false},
        {"<a href=\"a&#32;b\">x</a>", true, false},
        {"<td bgcolor=\"&amp;\">x</td>", true, false},
        {"<p title=\"&eacute;\">x</p>", true, false},
        {"<p>&#xD800;</p>", false, true},
        {"<p>&#56320;</p>", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const content::Lexer l = lexed(c.page);
        EXPECT_EQ(l.entityInAttribute(), c.inAttribute);
        EXPECT_EQ(l.surrogateReference(), c.surrogate);
    }
}

TEST(TidyText, Utf8CheckOverChunks)
{
    // Characters of 1, 2, 3, 4 and 1 bytes, 11 in all. The loop tries each cut from 0 to 11, so
    // every character is split at every place and each side is empty once.
    const std::string valid = "a\xd0\x96\xe2\x82\xac\xf0\x9f\x98\x80z";
    // In order: a two-byte character cut short, an overlong NUL, the surrogate U+D800, a
    // three-byte character cut short, U+110000 just past the last code point, and a continuation
    // byte alone.
    const std::string invalid[] = {"a\xd0", "\xc0\x80", "\xed\xa0\x80", "\xe2\x82", "\xf4\x90\x80\x80", "\x80"};
    for (size_t cut = 0; cut <= valid.size(); ++cut) {
        text::Utf8Check c;
        c.feed(reinterpret_cast<const unsigned char*>(valid.data()), cut);
        c.feed(reinterpret_cast<const unsigned char*>(valid.data()) + cut, valid.size() - cut);
        EXPECT_TRUE(c.valid()) << cut;
        EXPECT_TRUE(c.nonAscii());
    }
    for (const std::string& s : invalid) {
        text::Utf8Check c;
        c.feed(reinterpret_cast<const unsigned char*>(s.data()), s.size());
        // There is no finishing call, so valid() itself has to count a character still incomplete
        // at the end as an error.
        EXPECT_FALSE(c.valid()) << s;
    }
}

TEST(TidyText, Code866ReportKeepsWhatItCannotHoldReadable)
{
    EXPECT_EQ(text::utf8ToCp866("\xd0\x96 \xd1\x91 \xe2\x84\x96"), std::string("\x86 \xf1 \xfc"));
    // Characters that code page 866 lacks become decimal references, one for each code point: F0
    // 9F 98 80 is U+1F600, hence 128512.
    EXPECT_EQ(text::utf8ToCp866("\xce\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80"), "&#937; &#8212; &#128512;");
    // A byte that is not UTF-8 has no code point to name, so it becomes a question mark.
    EXPECT_EQ(text::utf8ToCp866("a\xff" "b"), "a?b");
}

TEST(TidyText, Utf16BothOrders)
{
    std::string le, be;
    // One ASCII character, one Cyrillic letter and one beyond U+FFFF, which UTF-16 writes as the
    // pair D83D DE00.
    for (char32_t cp : {char32_t('<'), char32_t(0x416), char32_t(0x1F600)}) {
        text::appendUtf16(le, cp, false);
        text::appendUtf16(be, cp, true);
    }
    std::string out;
    EXPECT_TRUE(text::utf16ToUtf8(le, false, &out));
    EXPECT_EQ(out, "<\xd0\x96\xf0\x9f\x98\x80");
    EXPECT_TRUE(text::utf16ToUtf8(be, true, &out));
    EXPECT_EQ(out, "<\xd0\x96\xf0\x9f\x98\x80");
    // Little-endian D800 followed by 003C, so the high half has no partner. The length is given
    // because the leading NUL would otherwise make the string empty.
    EXPECT_FALSE(text::utf16ToUtf8(std::string("\x00\xd8<\x00", 4), false, &out));  // lone surrogate
    EXPECT_FALSE(text::utf16ToUtf8(std::string("<\x00<", 3), false, &out));         // odd byte
}

} // namespace
