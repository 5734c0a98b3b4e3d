// Points inside a line to lex it again from: lexing from one, with the state
// the highlighter gave for it, colours the rest of the line as lexing the
// line from its start does, and ends in the same state; a sink that says
// stop ends lexing at the point, with the tokens before it in place.
#include "Highlighters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Takes every point offered (or every `spacing` bytes), and may stop at one.
class Collect final : public lex::ResumeSink {
public:
    // With the defaults the sink asks for a point at every byte and never stops, since no offset
    // reaches SIZE_MAX.
    explicit Collect(std::size_t spacing = 1, std::size_t stopAt = SIZE_MAX) : spacing_(spacing), stopAt_(stopAt) {}
    // Returning false tells the highlighter to stop at this offset; returning true lets it go on.
    // The state is the one to pass to lexSpan when starting again from that offset.
    bool note(std::size_t offset, lex::State state) override
    {
        // The stopping point is kept in stoppedAt alone and not added to points.
        if (offset >= stopAt_) {
            stoppedAt = offset;
            return false;
        }
        points.push_back({offset, state});
        // Tells the highlighter from which offset the next point is of interest: with a spacing of
        // 64, a point at 10 sets it to 74.
        wantFrom = offset + spacing_;
        return true;
    }
    struct Point {
        std::size_t offset;
        lex::State state;
    };
    std::vector<Point> points;
    std::size_t stoppedAt = SIZE_MAX;

private:
    std::size_t spacing_;
    std::size_t stopAt_;
};

// The class of every byte of [from, n): lexer and attribute.
std::vector<int> classes(const std::vector<lex::Token>& toks, std::size_t from, std::size_t n)
{
    // Bytes that no token covers keep -1, so a gap shows up as a difference. The caller must keep
    // from at or below n, or the unsigned subtraction wraps round.
    std::vector<int> c(n - from, -1);
    // Comparing bytes instead of tokens allows a token to be split at the resume point. With from
    // at 10, a token of bytes 8 to 12 fills the entries 0 to 2, just as a resumed token of bytes
    // 10 to 12 does.
    for (const lex::Token& t : toks)
        for (std::size_t k = t.start; k < t.start + t.length && k < n; ++k)
            if (k >= from)
                c[k - from] = static_cast<int>(t.lexer) * 256 + t.attr;
    return c;
}

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The reference pages of a highlighter, each as it is (line by line) and
// held on one line.
std::vector<std::string> linesOf(const char* folder)
{
    std::vector<std::string> lines;
    // The pages are found beside this source file, so the source tree must be there when the tests
    // run; directory_iterator throws if the folder is missing.
    const fs::path dir = fs::path(__FILE__).parent_path() / "pages" / folder;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".ref")
            continue;
        std::string text = readFile(entry.path());
        // Each line break character becomes one blank, so the whole page, with its multi-line
        // comments and blocks, goes through a single lexSpan call.
        std::string joined = text;
        for (char& c : joined)
            if (c == '\n' || c == '\r')
                c = ' ';
        lines.push_back(joined);
        std::istringstream s(text);
        for (std::string line; std::getline(s, line);) {
            // The file is read in binary mode, so lines ending in CR LF still have their CR after
            // getline.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }
    return lines;
}

struct Case {
    const char* name;
    const char* folder;
    // A function instead of a pointer, so the list of cases can be built without a highlighter
    // set; the set is asked for when a test runs.
    const lex::Highlighter* (*pick)(const lex::HighlighterSet&);
};

lex::HighlighterSet& set()
{
    // Built on the first call and kept until the program ends, so highlighter pointers taken from
    // it stay valid in all tests.
    static lex::HighlighterSet hs;
    return hs;
}

// Lexes the line once with a sink and once without, which must agree, and then again from the
// points collected. The ASSERTs leave only this function, so a caller that must stop has to ask
// HasFatalFailure().
void expectResumesAsFromTheStart(const lex::Highlighter& h, const std::string& line, lex::State start,
                                 std::size_t& pointsSeen)
{
    const char* p = line.data();
    const std::size_t n = line.size();
    std::vector<lex::Token> full;
    Collect all;
    const lex::State end = h.lexSpan(p, 0, n, start, full, &all);
    std::vector<lex::Token> plain;
    ASSERT_EQ(h.lexSpan(p, 0, n, start, plain), end) << "noting points changed the lexing of: " << line;
    ASSERT_EQ(classes(plain, 0, n), classes(full, 0, n));
    const std::vector<int> want = classes(full, 0, n);
    // Every point of a short line; of a long one a spread of them.
    const std::size_t step = std::max<std::size_t>(1, all.points.size() / 200);
    // The stride is at least 1: 150 points give 150 / 200 = 0, raised to 1, while 1000 points give
    // 5 and so 200 checks.
    for (std::size_t k = 0; k < all.points.size(); k += step) {
        const Collect::Point& pt = all.points[k];
        // A point may lie exactly at the end, leaving an empty tail; one beyond it would make the
        // size in classes() wrap.
        ASSERT_LE(pt.offset, n);
        std::vector<lex::Token> again;
        // The pointer stays at the start of the line and only the offset moves, so token starts
        // still count from the line's beginning.
        const lex::State e = h.lexSpan(p, pt.offset, n, pt.state, again);
        EXPECT_EQ(e, end) << h.name() << " from " << pt.offset << " of: " << line;
        const std::vector<int> got = classes(again, pt.offset, n);
        const std::vector<int> tail(want.begin() + static_cast<std::ptrdiff_t>(pt.offset), want.end());
        if (got != tail) {
            // Both vectors have n - pt.offset entries and are known to differ, so the search stops
            // at a real difference.
            std::size_t at = 0;
            while (at < got.size() && got[at] == tail[at])
                ++at;
            ADD_FAILURE() << h.name() << " from " << pt.offset << " differs at " << pt.offset + at << ": "
                          << line.substr(pt.offset, 80);
            // One report per line is enough, as later points would probably repeat it. The failure
            // is not fatal, so the caller goes on with the next line.
            return;
        }
        ++pointsSeen;
    }
}

class Resume : public ::testing::TestWithParam<Case> {};

TEST_P(Resume, FromEveryPointAsFromTheLineStart)
{
    const Case& c = GetParam();
    const lex::Highlighter& h = *c.pick(set());
    std::size_t seen = 0;
    for (const std::string& line : linesOf(c.folder)) {
        // Each line starts from state 0, even one taken from inside a block. That is no loss, as a
        // line is compared only with its own full pass.
        expectResumesAsFromTheStart(h, line, 0, seen);
        if (HasFatalFailure())
            return;
    }
    // A highlighter that offers no points would pass every comparison without making one; the
    // count rules that out.
    EXPECT_GT(seen, 20u) << "hardly a point offered";
}

INSTANTIATE_TEST_SUITE_P(
    Highlighters, Resume,
    ::testing::Values(Case{"Multi", "multi", [](const lex::HighlighterSet& s) -> const lex::Highlighter* { return &s.multi; }},
                      Case{"MultiOnHtml", "html", [](const lex::HighlighterSet& s) -> const lex::Highlighter* { return &s.multi; }},
                      Case{"Html", "html", [](const lex::HighlighterSet& s) -> const lex::Highlighter* { return &s.html; }},
                      Case{"Css", "css", [](const lex::HighlighterSet& s) -> const lex::Highlighter* { return &s.css; }},
                      Case{"JScript", "javascript",
                           [](const lex::HighlighterSet& s) -> const lex::Highlighter* { return &s.jscript; }},
                      Case{"VBScript", "vbscript",
                           [](const lex::HighlighterSet& s) -> const lex::Highlighter* { return &s.vbscript; }},
                      Case{"Xml", "xml", [](const lex::HighlighterSet& s) -> const lex::Highlighter* { return &s.xml; }},
                      Case{"Php", "php", [](const lex::HighlighterSet& s) -> const lex::Highlighter* { return &s.php; }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Texts where lexing hangs on what came far before: an unclosed start tag,
// a pattern after a keyword, a selector told by what follows, nested
// templates and blocks in one line.
TEST(Resume, ConstructsThatLookAheadOrBack)
{
    const std::vector<std::pair<const lex::Highlighter*, std::string>> cases = {
        {&set().multi, "<p>a</p><script type=\"text/javascript\" x=\"1 <b>b</b> <style>i{}</style> <b>c</b>"},
        {&set().multi, "<b>x</b><script>if (a) /re/.test(s); x = a / b / c; `t${ {a:`u${1}`} }v`;</script><i>y</i>"},
        {&set().multi, "<style>a { color: red; &:hover { b: c } } .x, #y > z { --v: 1px; }</style> text &amp; more"},
        {&set().multi, "<title>a <b> &lt; </title><textarea>x</b></textarea><!-- c --> <p>d</p>"},
        {&set().jscript, "return /a\\/b/g; do /x/; y = (a) / 2; for (;;) /z/; var s = 'q\\'' + \"w\" /* c */ + 1e-5;"},
        {&set().css, "@media screen { a:hover, b > c { margin: 0 auto !important; } } d { x: url(a.png); }"},
        {&set().php, "a <?php $x = \"v ${y} {$z->w} ${open\"; echo \"$a {$b}\"; /* c */ # d ?> e <?= 1.5e3 ?> f <? g"},
        {&set().xml, "<!DOCTYPE r [ <!ENTITY e \"]>\"> <!-- c > --> ]><r xmlns:a='u' a:b=\"&e;\"><![CDATA[ <x> ]]>"
                     "<?pi ?> t &amp; <s/></r>"},
    };
    std::size_t seen = 0;
    for (const auto& c : cases) {
        std::string line;
        // Repeating the text on one line lets whatever one copy leaves open, such as the unclosed
        // quote of the first case, run into the next copy.
        for (int i = 0; i < 8; ++i)
            line += c.second + ' ';
        expectResumesAsFromTheStart(*c.first, line, 0, seen);
    }
    EXPECT_GT(seen, 50u);
}

TEST(Resume, StoppingEndsLexingAtThePoint)
{
    const lex::Highlighter& h = set().multi;
    std::string line;
    for (int i = 0; i < 40; ++i)
        line += "<p class=\"a\">text &amp; <b>more</b></p><style>x { y: z; }</style><script>var a = 1;</script>";
    Collect all(64);
    std::vector<lex::Token> full;
    h.lexSpan(line.data(), 0, line.size(), 0, full, &all);
    ASSERT_GT(all.points.size(), 10u);
    // Taken from the points of a full run with the same spacing, so the second run is offered
    // exactly this offset. The ASSERT before it makes the index valid.
    const std::size_t stopAt = all.points[all.points.size() / 2].offset;

    Collect stopping(64, stopAt);
    std::vector<lex::Token> part;
    h.lexSpan(line.data(), 0, line.size(), 0, part, &stopping);
    // The sink never sets this inherited flag itself, so the lexing side must have recorded that
    // it was told to stop.
    EXPECT_TRUE(stopping.stopped);
    EXPECT_EQ(stopping.stoppedAt, stopAt);
    std::size_t covered = 0;
    for (const lex::Token& t : part) {
        // Each token must begin where the one before ended, the first at 0. Together with the
        // final check on covered, this means there is no gap, no overlap and no token reaching
        // past the stopping point.
        EXPECT_EQ(t.start, covered);
        covered = t.start + t.length;
    }
    EXPECT_EQ(covered, stopAt);
    const std::vector<int> want = classes(full, 0, stopAt);
    EXPECT_EQ(classes(part, 0, stopAt), want);
}

} // namespace
