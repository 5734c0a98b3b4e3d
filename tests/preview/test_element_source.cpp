// The start tag of an element of the shown page, from its path in the
// browser's tree: the tree built as browsers build it (implied elements,
// closed paragraphs, script text), positions in bytes of the text.
#include <gtest/gtest.h>

#include "preview/ElementSource.h"

using namespace pw;

namespace {

struct Case {
    const char* what;
    const char* page;
    // Each pair is an element name and its zero-based place among all element siblings, whatever
    // their names; comments don't count, but elements the parser adds do. After a comment, a
    // script and a div, the second div is ["div",2], and body is 1 even where the page writes no
    // head.
    const char* path;       // JSON as the page's script gives it
    const char* startTag;   // nullptr: none
};

class ElementSourceCase : public ::testing::TestWithParam<Case> {};

TEST_P(ElementSourceCase, FindsTheStartTag)
{
    const Case& c = GetParam();
    const QByteArray page(c.page);
    // Both functions run in each row, so a malformed path must end as an invalid range, whichever
    // of them turns it down.
    const SourceRange r = elementStartTag(page, elementPathFromJson(QString::fromUtf8(c.path)));
    if (!c.startTag) {
        EXPECT_FALSE(r.valid()) << c.what;
        return;
    }
    // A fatal check, because the slice below means nothing for an invalid range.
    ASSERT_TRUE(r.valid()) << c.what;
    // The range is half-open and counts UTF-8 bytes: in the Cyrillic row the second paragraph's
    // tag is 29 to 39, though only 19 characters precede it.
    EXPECT_EQ(page.mid(r.from, r.to - r.from), QByteArray(c.startTag)) << c.what;
}

// Where a step has no tag in the source, the nearest matched ancestor is expected: tbody gives its
// table, and a missing section gives the div above it.
const Case kCases[] = {
    {"a nested element in a table whose tbody the parser adds",
     "<html><head><title>t</title></head><body>\r\n<div id=\"outer\"><table><tr><td>a</td>"
     "<td><span id=\"t\">x</span></td></tr></table></div></body></html>",
     R"([["html",0],["body",1],["div",0],["table",0],["tbody",0],["tr",0],["td",1],["span",0]])",
     "<span id=\"t\">"},
    {"the implied tbody itself: the table above it", "<table><tr><td>a</td></tr></table>",
     R"([["html",0],["body",1],["table",0],["tbody",0]])", "<table>"},
    {"paragraphs that close themselves", "<p>one<p>two <b class=x>three</b>",
     R"([["html",0],["body",1],["p",1],["b",0]])", "<b class=x>"},
    {"tags in comments and scripts are text",
     "<body><!-- <div> --><script>var s = '<div>';</script><div>а</div><DIV Class=\"two\">б</DIV>",
     R"([["html",0],["body",1],["div",2]])", "<DIV Class=\"two\">"},
    {"bytes counted after Cyrillic text", "<p>Съешь же ещё</p><p id=\"n\">x</p>",
     R"([["html",0],["body",1],["p",1]])", "<p id=\"n\">"},
    {"a tree changed by the page's script: the deepest element reached", "<div id=\"a\"><p>x</p></div>",
     R"([["html",0],["body",1],["div",0],["section",3],["p",0]])", "<div id=\"a\">"},
    {"only made-up elements: none", "text only", R"([["html",0],["body",1]])", nullptr},
    {"a root that is not html: none", "<p>x</p>", R"([["svg",0]])", nullptr},
    {"no path", "<p>x</p>", "null", nullptr},
    {"a path that is no path", "<p>x</p>", R"([["html",-1]])", nullptr},
};

INSTANTIATE_TEST_SUITE_P(ElementSource, ElementSourceCase, ::testing::ValuesIn(kCases));

TEST(ElementSource, PathsFromTheScriptOnly)
{
    EXPECT_EQ(elementPathFromJson(QStringLiteral("[[\"html\",0],[\"body\",1]]")).size(), 2);
    // Each text breaks the list-of-[name, number] shape at a different level, and the result must
    // be empty, not a partial path.
    for (const char* bad : {"", "{}", "[1]", "[[\"a\"]]", "[[\"a\",\"b\"]]", "[[1,2]]", "not json"})
        EXPECT_TRUE(elementPathFromJson(QString::fromUtf8(bad)).isEmpty()) << bad;
}

} // namespace
