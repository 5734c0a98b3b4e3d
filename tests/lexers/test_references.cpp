// Whole pages against their reference renderings.
//
// tests/lexers/pages/<highlighter>/ holds small pages written for these
// tests, each beside its reference rendering <page>.ref: every line of the
// page followed by its tokens, one per line, with the attribute and the
// text. A page's rendering must equal its reference; the tokens must cover
// every line exactly; and lexing from the state stored at any line must give
// what the full pass gave from there on.
//
// After a deliberate change of the colouring, write the references anew and
// review the differences before committing them:
//     PW_UPDATE_REFERENCES=1 build/tests-bin/lexers_test_references

#include "Highlighters.h"
#include "LexTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folder of a highlighter's pages, by instance name.
struct Folder {
    const char* name;
    const char* instance;
};
constexpr Folder kFolders[] = {
    {"html", "SynHTMLSyn1"}, {"css", "SynCssSyn1"}, {"javascript", "SynJScriptSyn1"},
    {"vbscript", "SynVBScriptSyn1"}, {"php", "SynPHPSyn1"}, {"xml", "SynXMLSyn1"},
    {"perl", "SynPerlSyn1"}, {"multi", "SynMultiSyn1"},
};

fs::path pagesDir()
{
    return fs::path(PW_TESTS_SOURCE_DIR) / "lexers" / "pages";
}

struct Page {
    std::string folder;
    std::string instance;
    fs::path path;
};

std::vector<Page> allPages()
{
    std::vector<Page> pages;
    for (const Folder& f : kFolders) {
        const fs::path dir = pagesDir() / f.name;
        if (!fs::is_directory(dir))
            continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().extension() != ".ref")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& p : files)
            pages.push_back({f.name, f.instance, p});
    }
    return pages;
}

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Each line of the page and then its tokens: the attribute (with the
// highlighter's name when it is another one than the page's) and the text.
std::string render(const lex::Highlighter& h, const std::string& fileName, const std::string& text)
{
    const lextest::Lexed l = lextest::lexAll(h, text);
    std::ostringstream r;
    r << "# " << fileName << " as " << h.name() << " colours it: each line, then its tokens\n";
    std::size_t lineStart = 0, span = 0;
    int number = 1;
    for (;;) {
        std::size_t e = text.find('\n', lineStart);
        if (e == std::string::npos)
            e = text.size();
        r << number << " " << text.substr(lineStart, e - lineStart) << "\n";
        for (; span < l.spans.size() && l.spans[span].start < e; ++span) {
            const lextest::Span& s = l.spans[span];
            const std::string own = std::string(h.name()) + ":";
            const std::string cls = s.cls.compare(0, own.size(), own) == 0 ? s.cls.substr(own.size()) : s.cls;
            r << "    " << cls << " " << quoted(text.substr(s.start, s.length)) << "\n";
        }
        if (e >= text.size())
            break;
        lineStart = e + 1;
        ++number;
    }
    return r.str();
}

// Where two texts first differ, as "line N: expected ... / got ...".
std::string firstDifference(const std::string& want, const std::string& got)
{
    std::istringstream a(want), b(got);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool ha = static_cast<bool>(std::getline(a, x));
        const bool hb = static_cast<bool>(std::getline(b, y));
        if (!ha && !hb)
            return "";
        if (!ha || !hb || x != y)
            return "reference line " + std::to_string(line) + ":\n  expected: " + (ha ? x : "<end>") +
                   "\n  got:      " + (hb ? y : "<end>");
    }
}

class ReferencePage : public ::testing::TestWithParam<Page> {};

TEST_P(ReferencePage, MatchesItsReference)
{
    const Page& page = GetParam();
    lex::HighlighterSet set;
    const lex::Highlighter* h = set.byName(page.instance);
    ASSERT_NE(h, nullptr);
    const std::string text = readFile(page.path);
    ASSERT_FALSE(text.empty()) << page.path;
    const std::string got = render(*h, page.path.filename().string(), text);

    fs::path refPath = page.path;
    refPath += ".ref";
    const char* update = std::getenv("PW_UPDATE_REFERENCES");
    if (update && *update && std::string(update) != "0") {
        std::ofstream out(refPath, std::ios::binary | std::ios::trunc);
        out << got;
        ASSERT_TRUE(out.good()) << "cannot write " << refPath;
        return;
    }
    ASSERT_TRUE(fs::exists(refPath)) << refPath << " is missing; write it with PW_UPDATE_REFERENCES=1";
    const std::string want = readFile(refPath);
    EXPECT_TRUE(want == got) << page.path << " differs from its reference, "
                             << firstDifference(want, got);
}

// Lexing from the state stored at the start of any line gives what the
// full pass gave from there to the end.
TEST_P(ReferencePage, RestartFromAnyLineEqualsTheFullPass)
{
    const Page& page = GetParam();
    lex::HighlighterSet set;
    const lex::Highlighter& h = *set.byName(page.instance);
    const std::string text = readFile(page.path);

    std::vector<std::string> lines;
    for (std::size_t pos = 0;;) {
        const std::size_t e = std::min(text.find('\n', pos), text.size());
        lines.push_back(text.substr(pos, e - pos));
        if (e >= text.size())
            break;
        pos = e + 1;
    }
    std::vector<lex::State> startState(lines.size() + 1, 0);
    std::vector<std::vector<lex::Token>> tokens(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        startState[i + 1] = h.lexLine(lines[i].data(), lines[i].size(), startState[i], tokens[i]);
        ASSERT_EQ(lextest::checkLine(h, lines[i].size(), tokens[i], startState[i + 1]), "")
            << page.path << " line " << i + 1;
    }
    std::vector<lex::Token> again;
    for (std::size_t from = 1; from < lines.size(); ++from) {
        lex::State st = startState[from];
        for (std::size_t i = from; i < lines.size(); ++i) {
            again.clear();
            st = h.lexLine(lines[i].data(), lines[i].size(), st, again);
            ASSERT_EQ(st, startState[i + 1]) << page.path << ": from line " << from + 1 << ", line " << i + 1;
            ASSERT_EQ(again.size(), tokens[i].size()) << page.path << ": from line " << from + 1 << ", line " << i + 1;
            for (std::size_t k = 0; k < again.size(); ++k)
                ASSERT_TRUE(again[k].start == tokens[i][k].start && again[k].length == tokens[i][k].length &&
                            again[k].attr == tokens[i][k].attr && again[k].lexer == tokens[i][k].lexer)
                    << page.path << ": from line " << from + 1 << ", line " << i + 1 << ", token " << k;
        }
    }
}

std::string pageName(const ::testing::TestParamInfo<Page>& info)
{
    std::string n = info.param.folder + "_" + info.param.path.filename().string();
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Pages, ReferencePage, ::testing::ValuesIn(allPages()), pageName);

// Every highlighter has pages of its own.
TEST(ReferencePages, EveryHighlighterHasPages)
{
    const std::vector<Page> pages = allPages();
    for (const Folder& f : kFolders)
        EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [&](const Page& p) { return p.folder == f.name; }))
            << "no pages in " << (pagesDir() / f.name);
}

} // namespace
