// The words of a page's text that the spelling marks check: text between
// tags only, line after line with the state carried over.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <ostream>

#include "Highlighters.h"
#include "TextWords.h"

using namespace pw::spelling;

// Feeds page lines to scanLine and compares the words it finds with expected lists, then tests
// textWords on raw bytes, the carried ScanState and scanFrom's restart points. The state returned
// for one line goes into the scan of the next, and 0 starts a page. Word spans are byte offsets
// into the UTF-8 line, so words are cut from the same bytes that were scanned. PrintTo sits in
// QString's own global namespace, where GoogleTest finds it by argument-dependent lookup when a
// comparison fails.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}

namespace {

// Lets the case table name a highlighter without holding one; the set itself is built later,
// inside the functions that scan.
enum class Lexer { Multi, Html, Php, Xml };

// The result refers into hs, so the set must outlive it.
const lex::Highlighter& highlighter(const lex::HighlighterSet& hs, Lexer l)
{
    switch (l) {
    case Lexer::Html: return hs.html;
    case Lexer::Php: return hs.php;
    case Lexer::Xml: return hs.xml;
    // Leaves the switch for the return below, which also gives every path a value. With no default
    // label, compilers can warn about an enumerator without a case.
    case Lexer::Multi: break;
    }
    return hs.multi;
}

// The words of the lines, scanned in order.
QStringList wordsOf(Lexer l, const QStringList& lines)
{
    // Built on the first call and shared by all later ones.
    static const lex::HighlighterSet hs;
    std::vector<lex::Token> tokens;
    ScanState st = 0;
    QStringList out;
    for (const QString& line : lines) {
        const std::string bytes = line.toStdString();
        // Fresh for each line, since offsets mean nothing against another line's bytes.
        std::vector<WordSpan> words;
        // Storing the state back is what joins the lines: after "до <!-- ошибкаа" it still says
        // comment, so "helo" on the next line is skipped and "после" is found.
        st = scanLine(highlighter(hs, l), bytes, st, &words, tokens);
        // Start and length count bytes, not letters. In the first case the tag takes 15 bytes,
        // "Привет" starts at 15 with length 12, and "мир" starts at 29 with length 6.
        for (const WordSpan& w : words)
            out << QString::fromUtf8(bytes.data() + w.start, w.length);
    }
    return out;
}

struct Case {
    const char* what;
    Lexer lexer;
    QStringList lines;
    QStringList words;
};

class PageWords : public ::testing::TestWithParam<Case> {};

TEST_P(PageWords, AreTheTextOnly)
{
    const Case& c = GetParam();
    // Order and repeats count too, so a word leaking out of markup fails as an extra entry.
    EXPECT_EQ(wordsOf(c.lexer, c.lines), c.words) << c.what;
}

// Most cases put "helo" or "ошибкаа" where no word may be taken. An empty list expects no words at
// all, and lone letters are left out too: "а вот" gives just "вот".
const Case kCases[] = {
    {"text between tags", Lexer::Multi, {"<p class=\"txt\">Привет, мир: ошибкаа helo!</p>"},
     {"Привет", "мир", "ошибкаа", "helo"}},
    {"tag names, attribute names and values", Lexer::Multi,
     {"<helo ошибкаа=\"ошибкаа helo\" title='helo' data-x=ошибкаа>текст</helo>"}, {"текст"}},
    // "<" and a letter that is not ASCII opens no tag, in a browser either.
    {"a tag name in Cyrillic is text", Lexer::Multi, {"<ошибкаа>"}, {"ошибкаа"}},
    {"character references", Lexer::Multi, {"&nbsp;слово&amp;&helo;&#1234;"}, {"слово"}},
    {"a comment over lines", Lexer::Multi, {"до <!-- ошибкаа", "helo --> после"}, {"до", "после"}},
    {"a script the scheme takes", Lexer::Multi, {"<script>var helo = 'ошибкаа';</script>текст"}, {"текст"}},
    {"a script no scheme takes, over lines", Lexer::Multi,
     {"<script type=\"text/x-template\">", "ошибкаа helo if (a < b) x = 'c';", "</SCRIPT >после"}, {"после"}},
    {"a script start tag over lines", Lexer::Html, {"<script", " type=\"text/javascript\">helo ошибкаа</script> а вот"},
     {"вот"}},
    {"a style sheet", Lexer::Html, {"<style>p { helo: ошибкаа }</style>текст"}, {"текст"}},
    {"PHP code in an HTML page", Lexer::Multi, {"<?php echo $helo->ошибкаа; ?>текст <?= $x ?> ещё"}, {"текст", "ещё"}},
    {"PHP code over lines", Lexer::Multi, {"<?php", "$helo = 'ошибкаа';", "?>конец"}, {"конец"}},
    {"the PHP highlighter's inline HTML", Lexer::Php, {"<b title=\"helo\">слово</b><?php $x = \"ошибкаа\"; ?> ещё"},
     {"слово", "ещё"}},
    {"XML text", Lexer::Xml, {"<note helo=\"ошибкаа\">слово</note>"}, {"слово"}},
    {"the title's text", Lexer::Multi, {"<title>Заголовок страницы</title>"}, {"Заголовок", "страницы"}},
    {"words joined by hyphens and apostrophes", Lexer::Multi, {"из-за don't rock’n’roll -тире- 'кавычки'"},
     {"из-за", "don't", "rock’n’roll", "тире", "кавычки"}},
    {"numbers, names and abbreviations", Lexer::Multi,
     {"10px h2o mp3 snake_case www.example.com user@example.com http://x/y file.txt HTML ООО JavaScript я I"},
     {}},
    {"letters beside punctuation", Lexer::Multi, {"(скобки), «ёлки» \"quotes\"... end."},
     {"скобки", "ёлки", "quotes", "end"}},
};

// GoogleTest numbers the cases by position, so inserting one renames those after it; the "what"
// text identifies a failure.
INSTANTIATE_TEST_SUITE_P(TextWords, PageWords, ::testing::ValuesIn(kCases));

TEST(TextWords, InvalidBytesAreNoLetters)
{
    // 0xff never occurs in UTF-8, and 0xc3 opens a two-byte sequence that the line's end cuts off.
    // The words therefore lie at bytes 0, 7 and 12, with lengths 6, 4 and 3.
    const std::string line = "сло\xff" "во abc\xc3";
    std::vector<WordSpan> words;
    textWords(line, 0, line.size(), words);
    // Stops the test here on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(line.substr(words[0].start, words[0].length), "сло");
    EXPECT_EQ(line.substr(words[1].start, words[1].length), "во");
    EXPECT_EQ(line.substr(words[2].start, words[2].length), "abc");
}

TEST(TextWords, TheStateCarriesTheBlockAndTheLexerState)
{
    static const lex::HighlighterSet hs;
    std::vector<lex::Token> tokens;
    // A null word list asks for the state alone.
    const ScanState inScript = scanLine(hs.html, "<script type=\"a\">", 0, nullptr, tokens);
    const ScanState inComment = scanLine(hs.html, "<!--", 0, nullptr, tokens);
    EXPECT_NE(inScript, 0u);
    EXPECT_NE(inComment, 0u);
    EXPECT_NE(inScript, inComment);
    // The end tag must bring back exactly 0, the state a page starts with, leaving no trace of the
    // script.
    EXPECT_EQ(scanLine(hs.html, "</script>", inScript, nullptr, tokens), 0u);
}

} // namespace

// Scanning from any point a scan of the line offered gives the words and
// the end state that scanning it whole gives from there on: in text, tags,
// comments, scripts and style sheets of each scheme, code blocks the
// highlighter leaves to HTML and "<?...?>" blocks, with each highlighter
// that tells points.
TEST(TextWords, AScanFromAnyPointGoesOnAsTheWholeLine)
{
    static const lex::HighlighterSet hs;
    const std::string line =
        "<p class=\"a b\" title='x'>Съешь ещё helo</p> <!-- helo --><b>слово</b> &amp; AT&T x&y a.b&(helo "
        "<script>var a = 'текст'; if (a < b) { c = \"</p>\"; }</script> после "
        "<style type=\"text/css\">.x > h2 { font: bold 1em \"Sans\"; }</style> и "
        "<title>Заголовок &lt;b&gt;</title><textarea>внутри</textarea> "
        "<script type=\"text/x-template\">helo <b>ошибкаа</b></script> dopo "
        "<?php echo 'helo'; ?> pizza <?= $x ?> ok <?>?> a<?x?>b <script\ttype=\"a\">ля</script > конец";
    // Records every point offered, together with the words found on the way.
    struct All : PointSink {
        std::size_t wantFrom() const override { return next; }
        std::vector<WordSpan>* words() override { return &found; }
        bool point(std::size_t at, ScanState s) override
        {
            points.emplace_back(at, s);
            // Asks next for a point beyond this one: after a point at 24, wantFrom gives 25.
            next = at + 1;
            return true;
        }
        // Offset 0 is not asked for, as the whole-line scan already starts there.
        std::size_t next = 1;
        std::vector<WordSpan> found;
        // A restart needs both the offset and the state that held there.
        std::vector<std::pair<std::size_t, ScanState>> points;
    };
    for (Lexer l : {Lexer::Multi, Lexer::Html, Lexer::Php, Lexer::Xml}) {
        SCOPED_TRACE(int(l));
        const lex::Highlighter& h = highlighter(hs, l);
        std::vector<lex::Token> tokens;
        std::vector<WordSpan> whole;
        // The reference result; scanFrom at offset 0 must first match it before any restart is
        // tried.
        const ScanState wholeEnd = scanLine(h, line, 0, &whole, tokens);
        All all;
        ScanState end = 0;
        ASSERT_TRUE(scanFrom(h, line, 0, 0, all, tokens, end));
        EXPECT_EQ(all.found, whole);
        EXPECT_EQ(end, wholeEnd);
        // PHP's inline text is a token of its own up to the next "<?".
        ASSERT_GT(all.points.size(), l == Lexer::Php ? 10u : 20u);
        for (const auto& [at, state] : all.points) {
            All rest;
            // No offset in the line reaches npos, so the restarted scan wants no points and must
            // still give the same words.
            rest.next = std::string::npos;
            ASSERT_TRUE(scanFrom(h, line, at, state, rest, tokens, end));
            std::vector<WordSpan> after;
            // Offsets stay relative to the whole line after a restart. A word that began before
            // the point is left out, so a point inside a word would show up as an extra tail in
            // rest.found.
            for (const WordSpan& w : whole)
                if (w.start >= at)
                    after.push_back(w);
            EXPECT_EQ(rest.found, after) << "from " << at << ": \"" << line.substr(at, 30) << "\"";
            // An equal end state means the following line would be scanned alike after a restart.
            EXPECT_EQ(end, wholeEnd) << "from " << at;
        }
    }
}
