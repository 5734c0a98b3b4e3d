// Search and replace of the editor control: both engines, every option,
// positions across multi-byte characters, undo and change events, and the
// regular expressions that must fail cleanly.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "LongestPause.h"

using namespace pw;

namespace {

using SO = SearchOption;
// No flag set means a plain find: forwards from the caret, letter case ignored, parts of words
// accepted, nothing replaced. The cases below that pass kNone rely on each of these defaults.
constexpr SearchOptions kNone;

// Columns and lines count from 1, columns in characters, and end lies just past the last selected
// character: {5,1} to {8,1} covers columns 5, 6 and 7.
struct Sel {
    CaretPos start, end;
};

// The order matters: setCaretXY drops any selection and sets the fixed end, then setSelEnd
// stretches the selection to b and takes the caret there. With b before a the selection is made
// backwards.
void select(TSynEdit& ed, CaretPos a, CaretPos b)
{
    ed.setCaretXY(a);
    ed.setSelEnd(b);
}

QByteArray fileBytes(const QString& path)
{
    // A file that can't be opened gives a marker text instead of empty bytes, so a comparison with
    // the expected bytes fails and shows the reason.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A page written to a file and loaded from it.
void loadPage(TSynEdit& ed, const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A fatal assertion returns from this helper only, and needs it to return void; the calling
    // test goes on, with the page not loaded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
    // QFile buffers what is written, so the file is closed before the editor reads it; otherwise
    // the editor could load a page cut short.
    f.close();
    ed.loadFromFile(path);
}

// Positions are compared as text such as "(5,1)", so that a failed check prints readable
// coordinates on both sides.
std::string show(CaretPos p)
{
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

struct FindCase {
    const char* name;
    QStringList lines;
    // Set first; a selection, when given, replaces this position.
    CaretPos caret;
    std::optional<Sel> selection;   // made before the search, caret at its end
    QString search;
    SearchEngine engine;
    SearchOptions options;
    // What searchReplace returns for a find: 1 when an occurrence was selected, 0 when there was
    // none.
    int result;
    // With result 0 this is where the caret stood, as an empty selection, because a failed search
    // must not move anything.
    Sel after;                      // the selection afterwards
    // A match found forwards leaves the caret at its end, one found backwards at its start, so
    // that repeating the search goes on in the same direction.
    CaretPos caretAfter;
};

} // namespace

TEST(TSynEditSearch, FindSelectsTheOccurrence)
{
    const SearchEngine P = SearchEngine::Plain, R = SearchEngine::Regex;
    const std::vector<FindCase> cases = {
        {"forward from the caret", {"abc abc abc"}, {2, 1}, {}, "abc", P, kNone, 1, {{5, 1}, {8, 1}}, {8, 1}},
        {"forward, entire scope", {"abc abc abc"}, {6, 1}, {}, "abc", P, SO::EntireScope, 1, {{1, 1}, {4, 1}}, {4, 1}},
        {"backward from the caret", {"abc abc abc"}, {8, 1}, {}, "abc", P, SO::Backwards, 1, {{5, 1}, {8, 1}}, {5, 1}},
        {"backward, entire scope", {"abc abc abc"}, {1, 1}, {}, "abc", P, SO::Backwards | SO::EntireScope, 1,
         {{9, 1}, {12, 1}}, {9, 1}},
        {"nothing after the caret", {"abc x"}, {2, 1}, {}, "abc", P, kNone, 0, {{2, 1}, {2, 1}}, {2, 1}},
        {"nothing before the caret", {"x abc"}, {3, 1}, {}, "abc", P, SO::Backwards, 0, {{3, 1}, {3, 1}}, {3, 1}},
        {"an occurrence across the caret is not before it", {"xabc"}, {3, 1}, {}, "abc", P, SO::Backwards, 0,
         {{3, 1}, {3, 1}}, {3, 1}},
        {"on a later line", {"one", "two", "three two"}, {4, 2}, {}, "two", P, kNone, 1, {{7, 3}, {10, 3}}, {10, 3}},
        {"letter case ignored", {"xx ABC abc"}, {1, 1}, {}, "abc", P, kNone, 1, {{4, 1}, {7, 1}}, {7, 1}},
        {"match case", {"xx ABC abc"}, {1, 1}, {}, "abc", P, SO::MatchCase, 1, {{8, 1}, {11, 1}}, {11, 1}},
        {"Cyrillic letter case ignored", {"Привет, ПРИВЕТ"}, {2, 1}, {}, "привет", P, kNone, 1,
         {{9, 1}, {15, 1}}, {15, 1}},
        {"Cyrillic backwards ignoring case", {"ЁЖ ёж"}, {6, 1}, {}, "Ёж", P, SO::Backwards, 1, {{4, 1}, {6, 1}}, {4, 1}},
        {"Cyrillic match case", {"Привет привет"}, {1, 1}, {}, "привет", P, SO::MatchCase, 1, {{8, 1}, {14, 1}},
         {14, 1}},
        {"a form of another length: dotless i and I", {"ab I"}, {1, 1}, {}, "ı", P, kNone, 1, {{4, 1}, {5, 1}}, {5, 1}},
        {"the same backwards", {"I ab"}, {5, 1}, {}, "xı", P, SO::Backwards, 0, {{5, 1}, {5, 1}}, {5, 1}},
        {"the same backwards, found", {"xI ab"}, {6, 1}, {}, "xı", P, SO::Backwards, 1, {{1, 1}, {3, 1}}, {1, 1}},
        {"whole words skip a longer word", {"котёл кот"}, {1, 1}, {}, "кот", P, SO::WholeWord, 1, {{7, 1}, {10, 1}},
         {10, 1}},
        {"whole words backwards", {"кот котёл"}, {10, 1}, {}, "кот", P, SO::WholeWord | SO::Backwards, 1,
         {{1, 1}, {4, 1}}, {1, 1}},
        {"underscore belongs to a word", {"a_b b"}, {1, 1}, {}, "b", P, SO::WholeWord, 1, {{5, 1}, {6, 1}}, {6, 1}},
        {"whole words around markup", {"x<b>y"}, {1, 1}, {}, "<b>", P, SO::WholeWord, 1, {{2, 1}, {5, 1}}, {5, 1}},
        {"after characters of four bytes", {"😀😀 x😀x"}, {1, 1}, {}, "x", P, kNone, 1, {{4, 1}, {5, 1}}, {5, 1}},
        {"selected only limits the scope", {"abc abc abc"}, {1, 1}, Sel{{3, 1}, {10, 1}}, "abc", P,
         SO::SelectedOnly | SO::EntireScope, 1, {{5, 1}, {8, 1}}, {8, 1}},
        {"selected only without a selection", {"abc abc"}, {2, 1}, {}, "abc", P, SO::SelectedOnly, 1,
         {{5, 1}, {8, 1}}, {8, 1}},
        {"forward from a selection's caret", {"abc abc"}, {1, 1}, Sel{{1, 1}, {4, 1}}, "abc", P, kNone, 1,
         {{5, 1}, {8, 1}}, {8, 1}},
        {"regex", {"ab 12 345"}, {1, 1}, {}, "\\d+", R, kNone, 1, {{4, 1}, {6, 1}}, {6, 1}},
        {"regex backwards takes the whole last run", {"ab 12 345"}, {10, 1}, {}, "\\d+", R, SO::Backwards, 1,
         {{7, 1}, {10, 1}}, {7, 1}},
        {"regex backwards entire scope", {"a1", "b22", "c"}, {1, 1}, {}, "\\d+", R, SO::Backwards | SO::EntireScope, 1,
         {{2, 2}, {4, 2}}, {2, 2}},
        {"regex $ before CR LF", {"ab", "cb"}, {1, 1}, {}, "b$", R, kNone, 1, {{2, 1}, {3, 1}}, {3, 1}},
        {"regex ^ at a line start", {"ab", "cb"}, {2, 1}, {}, "^c", R, kNone, 1, {{1, 2}, {2, 2}}, {2, 2}},
        {"regex across lines", {"<p>", "</p>"}, {1, 1}, {}, "<p>\\s*</p>", R, kNone, 1, {{1, 1}, {5, 2}}, {5, 2}},
        {"regex \\w knows Cyrillic", {"12 фыва 3"}, {1, 1}, {}, "[^\\W\\d]+", R, kNone, 1, {{4, 1}, {8, 1}}, {8, 1}},
        {"regex letter case ignored", {"ДОМ"}, {1, 1}, {}, "д.м", R, kNone, 1, {{1, 1}, {4, 1}}, {4, 1}},
        {"regex match case", {"ДОМ дом"}, {1, 1}, {}, "д.м", R, SO::MatchCase, 1, {{5, 1}, {8, 1}}, {8, 1}},
        {"regex whole words", {"concat cat"}, {1, 1}, {}, "c\\w*t", R, SO::WholeWord, 1, {{1, 1}, {7, 1}}, {7, 1}},
        {"regex whole words reject a part", {"concat"}, {1, 1}, {}, "cat", R, SO::WholeWord, 0, {{1, 1}, {1, 1}},
         {1, 1}},
        {"regex after characters of four bytes", {"😀é x"}, {1, 1}, {}, "x", R, kNone, 1, {{4, 1}, {5, 1}}, {5, 1}},
        {"regex within the selection", {"a1 a2 a3"}, {1, 1}, Sel{{3, 1}, {6, 1}}, "a\\d", R,
         SO::SelectedOnly | SO::EntireScope, 1, {{4, 1}, {6, 1}}, {6, 1}},
        {"regex empty match moves on from the caret", {"ab", "cd"}, {1, 1}, {}, "^", R, kNone, 1, {{1, 2}, {1, 2}},
         {1, 2}},
        {"regex empty match in the entire scope", {"ab", "cd"}, {2, 2}, {}, "^", R, SO::EntireScope, 1,
         {{1, 1}, {1, 1}}, {1, 1}},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case keeps the selection, undo steps and engine of one case out of
        // the next.
        TSynEdit ed;
        startText(ed, c.lines);
        ed.setCaretXY(c.caret);
        // This must come after setCaretXY, which would drop the selection again.
        if (c.selection)
            select(ed, c.selection->start, c.selection->end);
        ed.setSearchEngine(c.engine);
        // Without the Replace option the empty replacement is not used: the text must stay as it
        // is, which the checks of lines() and canUndo() below confirm.
        EXPECT_EQ(ed.searchReplace(c.search, QString(), c.options), c.result);
        EXPECT_EQ(show(ed.selStart()), show(c.after.start));
        EXPECT_EQ(show(ed.selEnd()), show(c.after.end));
        EXPECT_EQ(show(ed.caretXY()), show(c.caretAfter));
        EXPECT_EQ(ed.lines(), c.lines);
        EXPECT_FALSE(ed.canUndo());
    }
}

// The caret and selection left by one find are the starting point of the next, so the test checks
// that the walk reaches each occurrence once and then ends.
TEST(TSynEditSearch, RepeatedFindWalksThroughTheText)
{
    for (SearchEngine engine : {SearchEngine::Plain, SearchEngine::Regex}) {
        SCOPED_TRACE(engine == SearchEngine::Plain ? "plain" : "regex");
        TSynEdit ed;
        ed.setLines({"one ab", "ab two ab"});
        ed.setSearchEngine(engine);
        std::vector<std::string> forward, backward;
        // The loop ends because a search does not wrap around at the end of the text; if it did,
        // this would run forever.
        while (ed.searchReplace("ab", QString(), kNone) == 1)
            forward.push_back(show(ed.selStart()));
        EXPECT_EQ(forward, (std::vector<std::string>{"(5,1)", "(1,2)", "(8,2)"}));
        while (ed.searchReplace("ab", QString(), SO::Backwards) == 1)
            backward.push_back(show(ed.selStart()));
        EXPECT_EQ(backward, (std::vector<std::string>{"(1,2)", "(5,1)"}));
    }
}

// An empty regular expression would match at every position, so an empty search text has to be
// turned away before either engine sees it, even for a replacement of all occurrences.
TEST(TSynEditSearch, EmptySearchTextFindsNothing)
{
    for (SearchEngine engine : {SearchEngine::Plain, SearchEngine::Regex}) {
        TSynEdit ed;
        ed.setLines({"abc"});
        ed.setSearchEngine(engine);
        select(ed, {1, 1}, {3, 1});
        EXPECT_EQ(ed.searchReplace(QString(), "x", SO::Replace | SO::ReplaceAll | SO::EntireScope), 0);
        EXPECT_EQ(ed.searchReplace(QString(), QString(), kNone), 0);
        EXPECT_EQ(ed.lines(), QStringList({"abc"}));
        // The selection made above is still there: a search for nothing must not collapse it.
        EXPECT_EQ(show(ed.selEnd()), "(3,1)");
    }
}

namespace {

// The table below fills this by position, and here the selection comes before the caret, the other
// way round from FindCase.
struct ReplaceCase {
    const char* name;
    QStringList lines;
    std::optional<Sel> selection;
    CaretPos caret;
    QString search, replacement;
    SearchEngine engine;
    SearchOptions options;
    // The expected return value. Whether it is above 0 also decides if a change event and an undo
    // step are expected.
    int count;
    QStringList after;
};

// Prompt is set as well, yet the tests expect the whole replacement to be done when searchReplace
// returns, so the call itself must not wait for an answer.
constexpr SearchOptions kAll = SearchOptions(SearchOption::Replace) | SearchOption::ReplaceAll | SearchOption::Prompt;

} // namespace

TEST(TSynEditSearch, ReplaceAllIsOneStepAndOneChange)
{
    const SearchEngine P = SearchEngine::Plain, R = SearchEngine::Regex;
    // Some counts worked out: the selection from (2,1) to (3,2) holds columns 2 to 4 of the first
    // line and 1 to 2 of the second, 3 + 2 = 5 replacements. The pattern x* matches emptily before
    // a, before b and after b, then before and after c, again 5; there is no match between the CR
    // and the LF of a line break. With one group in the pattern, $10 reads as $1 followed by the
    // character 0, so "ab" becomes "a0b".
    const std::vector<ReplaceCase> cases = {
        {"every occurrence", {"a-a", "a"}, {}, {1, 1}, "a", "bb", P, kAll | SO::EntireScope, 3, {"bb-bb", "bb"}},
        {"from the caret on", {"a-a", "a"}, {}, {2, 1}, "a", "b", P, kAll, 2, {"a-b", "b"}},
        {"backwards from the caret", {"a-a", "a"}, {}, {3, 1}, "a", "b", P, kAll | SO::Backwards, 1, {"b-a", "a"}},
        {"an empty replacement deletes", {"x<b>y<b>"}, {}, {1, 1}, "<B>", "", P, kAll | SO::EntireScope, 2, {"xy"}},
        {"only in the selection", {"aaaa", "aaaa"}, Sel{{2, 1}, {3, 2}}, {1, 1}, "a", "b", P,
         kAll | SO::EntireScope | SO::SelectedOnly, 5, {"abbb", "bbaa"}},
        {"selected only without a selection", {"aa"}, {}, {1, 1}, "a", "b", P,
         kAll | SO::EntireScope | SO::SelectedOnly, 2, {"bb"}},
        {"whole words", {"cat concat cat"}, {}, {1, 1}, "cat", "dog", P, kAll | SO::EntireScope | SO::WholeWord, 2,
         {"dog concat dog"}},
        {"match case", {"Ab ab AB"}, {}, {1, 1}, "ab", "x", P, kAll | SO::EntireScope | SO::MatchCase, 1,
         {"Ab x AB"}},
        {"Cyrillic ignoring case", {"Дом дом ДОМ"}, {}, {1, 1}, "дОм", "кот", P, kAll | SO::EntireScope, 3,
         {"кот кот кот"}},
        {"nothing to replace", {"abc"}, {}, {1, 1}, "x", "y", P, kAll | SO::EntireScope, 0, {"abc"}},
        {"regex groups with $ and \\", {"a=1, b=2"}, {}, {1, 1}, "(\\w)=(\\d)", "$2:\\1", R, kAll | SO::EntireScope, 2,
         {"1:a, 2:b"}},
        {"regex named group and whole match", {"id7"}, {}, {1, 1}, "(?<n>\\d)", "[${n}|$&|$0]", R,
         kAll | SO::EntireScope, 1, {"id[7|7|7]"}},
        {"regex $10 is group 1 then 0 with one group", {"ab"}, {}, {1, 1}, "(a)", "$10", R, kAll | SO::EntireScope, 1,
         {"a0b"}},
        {"regex escapes", {"a.b"}, {}, {1, 1}, "\\.", "\\$\\\\\\t", R, kAll | SO::EntireScope, 1, {"a$\\\tb"}},
        {"regex \\n gives a line break", {"a,b"}, {}, {1, 1}, ",", "\\n", R, kAll | SO::EntireScope, 1, {"a", "b"}},
        {"regex letter case of the replacement", {"hello world"}, {}, {1, 1}, "(\\w+) (\\w+)", "\\u$1 \\U$2\\E!", R,
         kAll | SO::EntireScope, 1, {"Hello WORLD!"}},
        {"regex prefix every line", {"a", "", "b"}, {}, {1, 1}, "^", "> ", R, kAll | SO::EntireScope, 3,
         {"> a", "> ", "> b"}},
        {"regex empty matches between characters", {"ab", "c"}, {}, {1, 1}, "x*", "-", R, kAll | SO::EntireScope, 5,
         {"-a-b-", "-c-"}},
        {"regex $ at every line end", {"a", "b"}, {}, {1, 1}, "$", ";", R, kAll | SO::EntireScope, 2, {"a;", "b;"}},
        {"regex a match joining lines", {"a", "b"}, {}, {1, 1}, "a\\r\\nb", "ab", R, kAll | SO::EntireScope, 1,
         {"ab"}},
        {"regex whole words", {"cat concat"}, {}, {1, 1}, "cat", "x", R, kAll | SO::EntireScope | SO::WholeWord, 1,
         {"x concat"}},
        {"regex only in the selection", {"a1 a2 a3"}, Sel{{4, 1}, {6, 1}}, {1, 1}, "\\d", "#", R,
         kAll | SO::EntireScope | SO::SelectedOnly, 1, {"a1 a# a3"}},
        {"regex Cyrillic ignoring case", {"Ёлка ёлка"}, {}, {1, 1}, "ёл", "ел", R, kAll | SO::EntireScope, 2,
         {"елка елка"}},
        {"regex after characters of four bytes", {"😀a😀a"}, {}, {1, 1}, "a", "bc", R, kAll | SO::EntireScope, 2,
         {"😀bc😀bc"}},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSynEdit ed;
        // The log is attached before the text is set, so it also counts the changes of the
        // preparation; log.clear() below drops them just before the replacement.
        EventLog log(&ed);
        startText(ed, c.lines);
        ed.setCaretXY(c.caret);
        if (c.selection)
            select(ed, c.selection->start, c.selection->end);
        ed.setSearchEngine(c.engine);
        log.clear();
        EXPECT_EQ(ed.searchReplace(c.search, c.replacement, c.options), c.count);
        EXPECT_EQ(ed.lines(), c.after);
        // One change event for the whole run, whatever the number of replacements, and none when
        // nothing matched.
        EXPECT_EQ(log.changes, c.count > 0 ? 1 : 0);
        settle();
        // Counted a second time after settle(), so that a change reported late, after the call has
        // returned, is caught too.
        EXPECT_EQ(log.changes, c.count > 0 ? 1 : 0);
        EXPECT_EQ(ed.canUndo(), c.count > 0);
        if (c.count > 0) {
            // A single undo has to bring back every line and leave nothing more to undo; with one
            // step for each replacement the second check would fail.
            ed.undoStep();
            EXPECT_EQ(ed.lines(), c.lines);
            EXPECT_FALSE(ed.canUndo());
        }
    }
}

TEST(TSynEditSearch, CaretAndSelectionAfterReplaceAll)
{
    TSynEdit ed;
    ed.setLines({"a a", "a"});
    EXPECT_EQ(ed.searchReplace("a", "xyz", kAll | SO::EntireScope), 3);
    EXPECT_EQ(show(ed.caretXY()), "(4,2)");   // after the last replacement
    EXPECT_EQ(ed.selStart(), ed.selEnd());

    ed.setLines({"a a", "a"});
    // The caret is set past the last "a", so that the backward run covers all three occurrences;
    // it ends at the topmost one.
    ed.setCaretXY({2, 2});
    EXPECT_EQ(ed.searchReplace("a", "xyz", kAll | SO::Backwards), 3);
    EXPECT_EQ(show(ed.caretXY()), "(1,1)");   // at the first one

    ed.setLines({"aaaa"});
    select(ed, {2, 1}, {4, 1});
    // The selection covers columns 2 and 3. Both letters grow to "bb", so the scope now holds four
    // characters and its end moves from 4 to 6.
    EXPECT_EQ(ed.searchReplace("a", "bb", kAll | SO::EntireScope | SO::SelectedOnly), 2);
    // getLine counts lines from 0, while the caret positions count them from 1.
    EXPECT_EQ(ed.getLine(0), "abbbba");
    EXPECT_EQ(show(ed.selStart()), "(2,1)");   // the selection still holds the scope
    EXPECT_EQ(show(ed.selEnd()), "(6,1)");
}

TEST(TSynEditSearch, ReplaceAloneReplacesTheNextOccurrence)
{
    for (SearchEngine engine : {SearchEngine::Plain, SearchEngine::Regex}) {
        SCOPED_TRACE(engine == SearchEngine::Plain ? "plain" : "regex");
        TSynEdit ed;
        EventLog log(&ed);
        ed.setLines({"ab ab ab"});
        // Inside the first "ab", which is therefore passed over: the first call has to replace the
        // one at column 4.
        ed.setCaretXY({2, 1});
        ed.setSearchEngine(engine);
        log.clear();
        // One call both finds and replaces; no match has to be selected beforehand. The caret ends
        // after the "X", at column 5.
        EXPECT_EQ(ed.searchReplace("ab", "X", SO::Replace), 1);
        EXPECT_EQ(ed.getLine(0), "ab X ab");
        EXPECT_EQ(show(ed.caretXY()), "(5,1)");
        // Going backwards from there, the next "ab" is the first one; the caret ends before the
        // "Y" that replaced it.
        EXPECT_EQ(ed.searchReplace("ab", "Y", SO::Replace | SO::Backwards), 1);
        EXPECT_EQ(ed.getLine(0), "Y X ab");
        EXPECT_EQ(show(ed.caretXY()), "(1,1)");
        // Two separate calls give two change events, unlike a replacement of all occurrences,
        // which gives one.
        EXPECT_EQ(log.changes, 2);
    }
}

TEST(TSynEditSearch, ReplaceKeepsTheDocumentLineBreaks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lf.htm");
    TSynEdit ed;
    // The page uses bare LF. Text given through setLines has CR LF breaks, so this rule needs a
    // loaded file to be tested.
    loadPage(ed, path, "a,b\nc\n");
    ed.setSearchEngine(SearchEngine::Regex);
    // The \n in the replacement stands for the line break of the document, not for a fixed pair of
    // bytes; a CR LF here would show in the saved file.
    EXPECT_EQ(ed.searchReplace(",", "\\n", kAll | SO::EntireScope), 1);
    ed.saveToFile(path);
    EXPECT_EQ(fileBytes(path), QByteArray("a\nb\nc\n"));
}

TEST(TSynEditSearch, ReadOnlyTextIsNotReplaced)
{
    TSynEdit ed;
    ed.setLines({"aa"});
    ed.setReadOnly(true);
    // Read-only text gives a count of 0 and no exception, so a caller sees the same result as when
    // nothing matched.
    EXPECT_EQ(ed.searchReplace("a", "b", kAll | SO::EntireScope), 0);
    EXPECT_EQ(ed.getLine(0), "aa");
    EXPECT_EQ(ed.searchReplace("a", QString(), SO::EntireScope), 1);   // finding still works
}

TEST(TSynEditSearch, CodePage1251DocumentColumns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cp1251.htm");
    // Each engine gets the page loaded anew, because the replacement at the end of the loop body
    // changes the text.
    for (SearchEngine engine : {SearchEngine::Plain, SearchEngine::Regex}) {
        SCOPED_TRACE(engine == SearchEngine::Plain ? "plain" : "regex");
        TSynEdit ed;
        // "<p>Привет, мир</p>\r\n<p>Мир</p>\r\n" in code page 1251
        loadPage(ed, path, "<p>\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0</p>\r\n<p>\xCC\xE8\xF0</p>\r\n");
        // The editor works out the code page from the bytes alone. The rest makes sense only if it
        // got this right, so the test stops here otherwise.
        ASSERT_EQ(ed.encoding(), TextEncoding::Cp1251);
        ed.setSearchEngine(engine);
        ASSERT_EQ(ed.searchReplace(QString::fromUtf8("мир"), QString(), kNone), 1);
        // Counted in characters: "<p>" takes columns 1 to 3, the first word 4 to 9, the comma 10
        // and the space 11, so the match covers 12 to 14 and ends at 15.
        EXPECT_EQ(show(ed.selStart()), "(12,1)");
        EXPECT_EQ(show(ed.selEnd()), "(15,1)");
        EXPECT_EQ(ed.caretX(), 15);
        ASSERT_EQ(ed.searchReplace(QString::fromUtf8("мир"), QString(), kNone), 1);
        EXPECT_EQ(show(ed.selStart()), "(4,2)");
        // Both occurrences are replaced although the caret is on the second line by now. The
        // replacement goes in as written: the capital letter of the second match is not carried
        // over.
        EXPECT_EQ(ed.searchReplace(QString::fromUtf8("мир"), QString::fromUtf8("свет"), kAll | SO::EntireScope), 2);
        ed.saveToFile(path + ".out");
        // Saved in the code page it was loaded from: the new word takes four bytes, one for each
        // letter, where UTF-8 would need eight.
        EXPECT_EQ(fileBytes(path + ".out"),
                  QByteArray("<p>\xCF\xF0\xE8\xE2\xE5\xF2, \xF1\xE2\xE5\xF2</p>\r\n<p>\xF1\xE2\xE5\xF2</p>\r\n"));
    }
}

// The regex engine searches a UTF-16 copy of the text. Each step changes the text in another way
// and then searches for something that a stale copy would miss or wrongly find.
TEST(TSynEditSearch, RegexCopyFollowsEdits)
{
    TSynEdit ed;
    ed.setLines({"abc"});
    ed.setSearchEngine(SearchEngine::Regex);
    // This first search makes the copy that the later edits have to bring out of date.
    EXPECT_EQ(ed.searchReplace("b", QString(), SO::EntireScope), 1);
    // The find left "b" selected, and typing would replace it. With the caret at the start the
    // line becomes "Жxabc", and "x" stands at column 2.
    ed.setCaretXY({1, 1});
    keyClicks(&ed, "Жx");   // typed: the converted text is stale
    EXPECT_EQ(ed.searchReplace("x", QString(), SO::EntireScope), 1);
    EXPECT_EQ(show(ed.selStart()), "(2,1)");
    ed.putLine(0, "yyz");   // a line-list write
    EXPECT_EQ(ed.searchReplace("z", QString(), SO::EntireScope), 1);
    EXPECT_EQ(show(ed.selStart()), "(3,1)");
    ed.setLines({"q"});
    // A stale copy would still hold "yyz" and report a match.
    EXPECT_EQ(ed.searchReplace("z", QString(), SO::EntireScope), 0);
}

TEST(TSynEditSearch, RegexCopyIsConvertedAgainFromTheChange)
{
    // Lines of a few kilobytes, Cyrillic and four-byte characters among them,
    // so that the copy has many blocks; edits in the middle and at the top.
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("строка %1 😀 ").arg(i) + QString(400, QChar(0x0436)) + QStringLiteral(" end%1").arg(i);
    const auto endColumn = [&](int line, int digits) {   // of "endN", in characters
        return std::to_string(lines[line].toUcs4().size() - 3 - digits + 1);
    };
    TSynEdit ed;
    ed.setLines(lines);
    ed.setSearchEngine(SearchEngine::Regex);
    // Searches the entire scope, so the caret's place does not matter. It leaves the match
    // selected, which is why the caret is set again before anything is typed.
    const auto findAt = [&](const QString& pattern) {
        EXPECT_EQ(ed.searchReplace(pattern, QString(), SO::EntireScope), 1) << pattern.toStdString();
        return show(ed.selStart());
    };
    EXPECT_EQ(findAt("end45\\b"), "(" + endColumn(45, 2) + ",46)");
    ed.setCaretXY({5, 30});
    keyClicks(&ed, "ЙЙЙ");
    EXPECT_EQ(findAt("end45\\b"), "(" + endColumn(45, 2) + ",46)");
    EXPECT_EQ(findAt("ЙЙЙ"), "(5,30)");
    EXPECT_EQ(findAt("end5\\b"), "(" + endColumn(5, 1) + ",6)");
    ed.setCaretXY({1, 1});
    // Two presses take away the first two letters, so the first line now begins with "рока 0" and
    // every later byte moves towards the start.
    keyClick(&ed, Qt::Key_Delete);
    keyClick(&ed, Qt::Key_Delete);
    EXPECT_EQ(findAt("^рока 0"), "(1,1)");
    EXPECT_EQ(findAt("end59$"), "(" + endColumn(59, 2) + ",60)");
    EXPECT_EQ(ed.searchReplace("ЙЙЙ", "Q", kAll | SO::EntireScope), 1);
    // The lookbehind and lookahead read the text on both sides of the replacement, so a wrong
    // joint between newly converted and kept text would make this fail.
    EXPECT_EQ(findAt("(?<=стро)Q(?=ка 29 😀)"), "(5,30)");
    // Takes back the whole replacement: the three typed letters must be found again at the same
    // place.
    ed.undoStep();   // undo and redo change the text as well
    EXPECT_EQ(findAt("ЙЙЙ"), "(5,30)");
    ed.redoStep();
    EXPECT_EQ(ed.searchReplace("ЙЙЙ", QString(), SO::EntireScope), 0);
    EXPECT_EQ(findAt("строQка"), "(1,30)");
}

namespace {

using Sci = QsciScintillaBase;

// Pieces of text the random edits are made of: ASCII, line breaks, two-,
// three- and four-byte characters, and (when `invalid`) bytes that start no
// valid UTF-8 sequence: stray continuations, overlong and surrogate forms,
// sequences cut short.
QByteArray randomPiece(std::mt19937& rng, bool invalid)
{
    static const char* const valid[] = {"a",  "<p class=\"x\">", "\r\n", "\n",  "\r",    "\xD0\x96", "\xD1\x91\xD0\xB9",
                                        "\xE2\x82\xAC", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", " ", "text "};
    static const char* const bad[] = {"\x80", "\xBF\xBF", "\xFF", "\xC0\xAF", "\xC1", "\xE0\x80\x80", "\xED\xA0\x80",
                                      "\xE2\x82", "\xF0\x9F\x98", "\xF4\x90\x80\x80", "\xF8"};
    // The tables are taken by reference so that std::size sees an array. The distribution includes
    // both its ends, hence the - 1. No entry may hold a zero byte, which would cut it short here
    // and in the Scintilla messages that take zero-terminated text.
    const auto pick = [&](auto& table) {
        return QByteArray(table[std::uniform_int_distribution<std::size_t>(0, std::size(table) - 1)(rng)]);
    };
    QByteArray out;
    const int n = std::uniform_int_distribution<int>(1, 12)(rng);
    // With invalid set, about one piece in four is a bad one. Neighbours can also combine: the
    // cut-off E2 82 followed by the stray 80 makes a valid character, so whether a byte is valid
    // depends on what ends up beside it.
    for (int i = 0; i < n; ++i)
        out += invalid && rng() % 4 == 0 ? pick(bad) : pick(valid);
    return out;
}

// The converted copy equals a fresh conversion of the same bytes: the same
// units, and the same offsets both ways at the given places and around them.
void expectSameAsFresh(const Utf16TextCopy& copy, const char* data, long size, const std::vector<long>& bytes)
{
    // A conversion from nothing is the measure: it has no earlier state that could be out of date.
    Utf16TextCopy fresh;
    fresh.update(data, size);
    ASSERT_EQ(copy.text().size(), fresh.text().size());
    // ASSERT_TRUE instead of ASSERT_EQ keeps two texts of many kilobytes out of the failure
    // message; the sizes are compared first and do get printed.
    ASSERT_TRUE(copy.text() == fresh.text());
    for (long b : bytes) {
        // The neighbours are tried too, as they may fall inside a character or between CR and LF.
        // The offset equal to size is allowed, since it is the end of the text.
        for (long at : {b - 1, b, b + 1}) {
            if (at < 0 || at > size)
                continue;
            const qsizetype unit = fresh.toUnits(data, size, at);
            ASSERT_EQ(copy.toUnits(data, size, at), unit) << "byte " << at;
            // Compared with the fresh copy and not with the byte offset itself, because an offset
            // inside a character need not survive the way there and back.
            ASSERT_EQ(copy.toBytes(data, size, unit), fresh.toBytes(data, size, unit)) << "unit " << unit;
        }
    }
}

} // namespace

// Random edits at random byte offsets (inside characters too), grouped and
// alone, undone and redone, with the copy brought up to date after a few
// of them each time; a whole new text now and then.
TEST(TSynEditSearch, RegexCopyEqualsAFreshConversionAfterRandomEdits)
{
    for (const bool invalid : {false, true}) {
        SCOPED_TRACE(invalid ? "with invalid bytes" : "valid UTF-8");
        // Fixed seeds repeat the same edits on every run with the same standard library, so a
        // round named in a failure can be run again.
        std::mt19937 rng(invalid ? 20061 : 20062);
        TSynEdit ed;
        Utf16TextCopy copy;
        // Attached before any text is set, so that the copy learns of every edit from the first
        // one on.
        copy.follow(&ed);
        const auto newText = [&] {
            QByteArray text;
            while (text.size() < 40000)
                text += randomPiece(rng, invalid);
            ed.SendScintilla(Sci::SCI_SETTEXT, 0UL, text.constData());
        };
        const auto length = [&] { return static_cast<long>(ed.SendScintilla(Sci::SCI_GETLENGTH)); };
        // A byte offset in [from, to]; in valid text one between two characters.
        const auto offset = [&](long from, long to) {
            long at = std::uniform_int_distribution<long>(from, to)(rng);
            // In valid text the offset steps back over continuation bytes, those of the form
            // 10xxxxxx, to the start of the character; otherwise an edit would split it and the
            // text would no longer be valid. With invalid bytes allowed the offset stays where it
            // fell.
            if (!invalid) {
                // The pointer is asked for each time, as an edit may move the text in memory.
                const auto* p = reinterpret_cast<const unsigned char*>(
                    ed.SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
                while (at > 0 && at < length() && (p[at] & 0xC0) == 0x80)
                    --at;
            }
            return at;
        };
        // The byte offset of the last edit. Staying near it makes several edits touch or overlap
        // before the copy is brought up to date.
        long focus = 0;
        const auto edit = [&] {
            const long size = length();
            // Mostly small edits close to the last one, now and then one
            // anywhere or a larger one.
            if (rng() % 5 == 0)
                focus = std::uniform_int_distribution<long>(0, size)(rng);
            // A deletion, an undo or a new text may have left the document shorter than the old
            // focus.
            focus = std::clamp(focus, 0L, size);
            const long at = offset(std::max(0L, focus - 300), std::min(size, focus + 300));
            focus = at;
            // One time in eight the range may reach as far as the end of the text, otherwise at
            // most 20 bytes.
            const long most = rng() % 8 == 0 ? size - at : std::min(size - at, 20L);
            // offset() can step back, so the end is held at or after the start and the length
            // passed on is not negative.
            const long end = std::max(at, offset(at, at + most));
            switch (rng() % 3) {
            case 0: {   // now and then a few kilobytes, so that the room around the copy runs out
                QByteArray piece = randomPiece(rng, invalid);
                for (int big = rng() % 6 == 0 ? 400 : 0; big > 0; --big)
                    piece += randomPiece(rng, invalid);
                ed.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(at), piece.constData());
                break;
            }
            case 1:
                ed.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(at), end - at);
                break;
            default: {
                const QByteArray piece = randomPiece(rng, invalid);
                // The target must be set first, since SCI_REPLACETARGET works on it. The
                // replacement is a deletion and an insertion at one place, with no update of the
                // copy in between.
                ed.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(at), end);
                ed.SendScintilla(Sci::SCI_REPLACETARGET, piece.size(), piece.constData());
            }
            }
        };
        newText();
        for (int round = 0; round < 400; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // Zero steps are allowed: then the copy is updated with nothing changed since the last
            // round.
            const int steps = std::uniform_int_distribution<int>(0, 4)(rng);
            for (int i = 0; i < steps; ++i) {
                // Of ten draws one undoes, one redoes, one makes a group and seven make a single
                // edit. A redo has an effect only while an undone step is still there, that is,
                // before the next edit.
                switch (rng() % 10) {
                case 0:
                    ed.SendScintilla(Sci::SCI_UNDO);
                    break;
                case 1:
                    ed.SendScintilla(Sci::SCI_REDO);
                    break;
                case 2:   // one undo step of a few edits
                    // A later undo takes back all three edits at once, so the copy then hears of
                    // changes at several places in a row.
                    ed.SendScintilla(Sci::SCI_BEGINUNDOACTION);
                    for (int j = 0; j < 3; ++j)
                        edit();
                    ed.SendScintilla(Sci::SCI_ENDUNDOACTION);
                    break;
                default:
                    edit();
                }
            }
            // Every hundredth round replaces the whole text, after the edits and before the copy
            // is updated, so the offsets noted for those edits no longer fit the text.
            if (round % 100 == 99)
                newText();
            // Fetched after the last edit of the round; a pointer from before it might no longer
            // be valid.
            const auto* data = reinterpret_cast<const char*>(ed.SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
            const long size = length();
            copy.update(data, size);
            // Both ends of the text are checked in every round, together with 16 random places.
            std::vector<long> places{0, size};
            for (int i = 0; i < 16; ++i)
                places.push_back(std::uniform_int_distribution<long>(0, size)(rng));
            expectSameAsFresh(copy, data, size, places);
            // A fatal assertion in the helper ends the helper only. Without this check the
            // remaining rounds would go on and repeat the failure.
            if (HasFatalFailure())
                return;
        }
    }
}

// A small edit anywhere converts a few kilobytes again, not the text from
// the edit on; the buffer keeps its size.
TEST(TSynEditSearch, RegexCopyConvertsOnlyAroundTheEdit)
{
    QByteArray text;
    // Each paragraph takes 27 bytes plus the digits of its number, about 123,000 bytes in all, so
    // the limit of 10000 used below is less than a tenth of the text.
    for (int i = 0; i < 4000; ++i)
        text += "<p>\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0 " + QByteArray::number(i) + " \xF0\x9F\x98\x80</p>\r\n";
    TSynEdit ed;
    ed.SendScintilla(Sci::SCI_SETTEXT, 0UL, text.constData());
    Utf16TextCopy copy;
    copy.follow(&ed);
    const auto update = [&] {
        copy.update(reinterpret_cast<const char*>(ed.SendScintilla(Sci::SCI_GETCHARACTERPOINTER)),
                    static_cast<long>(ed.SendScintilla(Sci::SCI_GETLENGTH)));
    };
    update();
    // The first update has nothing to build on and converts everything; lastConverted counts bytes
    // of the text.
    EXPECT_EQ(copy.lastConverted(), text.size());
    const qsizetype capacity = copy.capacity();
    // The start, the middle and the place between the last CR and LF. The offsets come from the
    // original size and stay valid, since each turn adds three bytes and removes one.
    for (const long at : {0L, static_cast<long>(text.size()) / 2, static_cast<long>(text.size()) - 1}) {
        SCOPED_TRACE("at " + std::to_string(at));
        // Three bytes: one two-byte character and an "x". The letter x is no hexadecimal digit, so
        // it ends the escape before it.
        ed.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(at), "\xD0\x96x");
        update();
        EXPECT_GT(copy.lastConverted(), 0);
        EXPECT_LT(copy.lastConverted(), 10000);
        // Takes away only the first byte of the character just inserted and leaves a stray
        // continuation byte, so the conversion around the edit must cope with invalid text too.
        ed.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(at), 1L);
        update();
        EXPECT_LT(copy.lastConverted(), 10000);
        update();   // nothing changed since
        // Without an edit since the last update no byte may be converted.
        EXPECT_EQ(copy.lastConverted(), 0);
    }
    // Three small insertions have to fit into the room the buffer already had.
    EXPECT_EQ(copy.capacity(), capacity);
    const auto* data = reinterpret_cast<const char*>(ed.SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
    expectSameAsFresh(copy, data, static_cast<long>(ed.SendScintilla(Sci::SCI_GETLENGTH)), {0, 1, 2, 3, 4, 5});
}

namespace {

// A regular expression that fails: SearchError with the reason, a message
// naming the expression, and the text, the selection and undo untouched.
void expectFailure(TSynEdit& ed, const QString& pattern, SearchOptions options, SearchError::Reason reason,
                   const char* words)
{
    const QStringList before = ed.lines();
    const CaretPos a = ed.selStart(), b = ed.selEnd();
    const bool couldUndo = ed.canUndo();
    int changes = 0;
    // The context object of the connection. It is declared after the counter and so destroyed
    // before it, which ends the connection; the lambda can't run later with a reference to a
    // counter that is gone.
    QObject scope;
    QObject::connect(&ed, &TSynEdit::changed, &scope, [&] { ++changes; });
    try {
        ed.searchReplace(pattern, "x", options);
        // Reached only if nothing was thrown. The failure is not fatal, so the checks of the
        // untouched text still run.
        ADD_FAILURE() << "no error for " << pattern.toStdString();
    } catch (const SearchError& e) {
        EXPECT_EQ(e.reason(), reason);
        EXPECT_TRUE(e.message().contains("\"" + pattern + "\"")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(words))) << e.message().toStdString();
    }
    // Gives a change reported late the time to arrive before the counter is checked.
    settle();
    EXPECT_EQ(ed.lines(), before);
    EXPECT_EQ(ed.selStart(), a);
    EXPECT_EQ(ed.selEnd(), b);
    // Compared with the state before and not with false, so the helper also works for an editor
    // that already has undo steps.
    EXPECT_EQ(ed.canUndo(), couldUndo);
    EXPECT_EQ(changes, 0);
}

} // namespace

TEST(TSynEditSearch, InvalidExpressionsAreReported)
{
    // The words are a part of the expected message, not all of it. Positions in it count from 1:
    // in "abc)" the bracket is the fourth character.
    const struct {
        const char* pattern;
        const char* words;
    } cases[] = {
        {"(abc", "не хватает закрывающей скобки (в конце выражения)"},
        {"abc)", "лишняя закрывающая скобка (в позиции 4)"},
        {"*a", "знаку повторения не предшествует"},
        {"[z-a]", "обратном порядке"},
        {"\\k", "Ошибка в регулярном выражении"},   // a message PCRE2 gives in English
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        TSynEdit ed;
        ed.setLines({"abc (abc"});
        // A real selection gives expectFailure something to lose: a search that moved the caret
        // before it reported the error would show.
        select(ed, {2, 1}, {4, 1});
        ed.setSearchEngine(SearchEngine::Regex);
        // Finding and replacing all must both report the error, and the second must do so before
        // it changes anything.
        for (SearchOptions o : {SearchOptions(SO::EntireScope), kAll | SO::EntireScope})
            expectFailure(ed, QString::fromUtf8(c.pattern), o, SearchError::Reason::InvalidPattern, c.words);
    }
    // The same text is an ordinary search text for the plain engine.
    TSynEdit ed;
    // No engine is set here, because a new editor starts with the plain one.
    ed.setLines({"x (abc"});
    EXPECT_EQ(ed.searchReplace("(abc", QString(), SO::EntireScope), 1);
}

TEST(TSynEditSearch, CatastrophicBacktrackingIsStopped)
{
    TSynEdit ed;
    ed.setLines({"start", QString(50000, QLatin1Char('a')) + "b", "aaa"});
    ed.setSearchEngine(SearchEngine::Regex);
    for (SearchOptions o : {SearchOptions(SO::EntireScope), SO::EntireScope | SO::Backwards, kAll | SO::EntireScope}) {
        expectFailure(ed, "(a+)+$", o, SearchError::Reason::MatchLimit, "слишком сложно");
        expectFailure(ed, "(a|aa)+$", o, SearchError::Reason::MatchLimit, "прерван");
    }
    // The editor still searches afterwards.
    EXPECT_EQ(ed.searchReplace("^a{3}$", QString(), SO::EntireScope), 1);
    EXPECT_EQ(show(ed.selStart()), "(1,3)");
}

TEST(TSynEditSearch, LongRunningReplaceStopsAtTheTimeBudget)
{
    TSynEdit ed;
    QStringList lines;
    for (int i = 0; i < 4000; ++i)
        lines << QString(500, QLatin1Char('q'));
    ed.setLines(lines);
    ed.setSearchEngine(SearchEngine::Regex);
    // In milliseconds, far too little for the two million empty matches tried next. The
    // replacement must then be given up as a whole, with no line changed.
    ed.setSearchTimeBudget(30);
    // An empty match between every two of two million characters.
    expectFailure(ed, "z*", kAll | SO::EntireScope, SearchError::Reason::TimeBudget, "дольше");
    ed.setSearchTimeBudget(3000);
    // The same editor with a larger budget: one cheap match on each line. The count of 4000 also
    // shows that the stopped run left every line starting with "q".
    EXPECT_EQ(ed.searchReplace("^q", "z", kAll | SO::EntireScope), 4000);
}

// One match call tries every position up to the end of the text, and the
// match limit holds for one position only: over runs of "a" each try of
// this pattern costs many steps yet stays under the limit, so only the time
// budget can stop the search (it went on for minutes). The window's timer
// pauses for no longer than the budget, forwards, backwards and replacing.
TEST(TSynEditSearch, PathologicalPatternStopsAtTheBudgetAndTheWindowTicks)
{
    TSynEdit ed;
    QString line;
    while (line.size() < 400000)
        line += QString(20, QLatin1Char('a')) + QLatin1Char(' ');
    // The pattern needs a digit after the "x", and the text ends there, so no match exists. Every
    // "a" can be taken by either branch, which gives up to 2 to the power of 20 ways through a run
    // of 20 letters.
    ed.setLines({line + QLatin1Char('x')});
    ed.setSearchEngine(SearchEngine::Regex);
    constexpr int kBudgetMs = 1000;
    ed.setSearchTimeBudget(kBudgetMs);
    for (SearchOptions o : {SearchOptions(SO::EntireScope), SO::EntireScope | SO::Backwards, kAll | SO::EntireScope}) {
        const LongestPause pause;
        std::optional<SearchError::Reason> reason;
        // The search starts from the event loop, as it would in a running window, while the macro
        // below keeps that loop going. The exception is caught inside the lambda, because it must
        // not travel through Qt's event loop.
        QTimer::singleShot(50, [&] {
            try {
                ed.searchReplace(QStringLiteral("(a|a)*x\\d"), QStringLiteral("y"), o);
            } catch (const SearchError& e) {
                reason = e.reason();
            }
        });
        // If the search ended without an error, reason would stay empty and the wait would run
        // out. On a timeout the macro returns from the test, so *reason below is not read while
        // empty.
        QTRY_VERIFY_WITH_TIMEOUT(reason.has_value(), 60000);
        QTest::qWait(100);
        EXPECT_EQ(*reason, SearchError::Reason::TimeBudget);
        // The two seconds on top of the budget are slack for a slow machine.
        EXPECT_LT(pause.ms(), kBudgetMs + 2000) << "the window froze for " << pause.ms() << " ms";
        // The "x" added after line accounts for the + 1.
        EXPECT_EQ(ed.getLine(0).size(), line.size() + 1);    // nothing replaced
    }
}

TEST(TSynEditSearch, LongLinesDoNotOverflowTheStack)
{
    // A megabyte in one line: the standard-library engine recurses per
    // character here.
    TSynEdit ed;
    QString line;
    // Eleven characters repeated 100000 times make 1,100,000, so "END" takes columns 1100001 to
    // 1100003.
    for (int i = 0; i < 100000; ++i)
        line += "ab<i>cd</i>";
    ed.setLines({line + "END"});
    ed.setSearchEngine(SearchEngine::Regex);
    EXPECT_EQ(ed.searchReplace("[^E]*END", QString(), SO::EntireScope), 1);
    EXPECT_EQ(show(ed.selStart()), "(1,1)");
    // The match begins at the "N" in column 1100002: the group takes it, \1* repeats it zero
    // times, and "D" ends the line.
    EXPECT_EQ(ed.searchReplace("(.)\\1*D$", QString(), SO::EntireScope), 1);
    EXPECT_EQ(show(ed.selStart()), "(1100002,1)");
    // Repeating a group over a megabyte may go beyond PCRE2's limits: that
    // is an error like any other, never a crash.
    try {
        EXPECT_EQ(ed.searchReplace("(?:ab|<i>|cd|</i>)*END", QString(), SO::EntireScope), 1);
    } catch (const SearchError& e) {
        // Either outcome passes, a match or this error; which one comes depends on the limits
        // PCRE2 runs with. An error with another reason would be a failure.
        EXPECT_EQ(e.reason(), SearchError::Reason::MatchLimit);
    }
    // Matches on the same long line, each with a group to copy: the count must be exact and the
    // line is then checked at its beginning.
    EXPECT_EQ(ed.searchReplace("<i>([a-z]+)</i>", "<b>$1</b>", kAll | SO::EntireScope), 100000);
    EXPECT_TRUE(ed.getLine(0).startsWith("ab<b>cd</b>ab<b>cd</b>"));
}

TEST(TSynEditSearch, SelectionEndsAndCaret)
{
    TSynEdit ed;
    ed.setLines({"Жук и жаба", "ёж"});
    select(ed, {5, 1}, {2, 2});
    EXPECT_EQ(show(ed.selStart()), "(5,1)");
    EXPECT_EQ(show(ed.selEnd()), "(2,2)");
    // The selected text holds the line break as CR LF, which is what a text given through setLines
    // uses.
    EXPECT_EQ(ed.selectedText(), QString::fromUtf8("и жаба\r\nё"));
    select(ed, {2, 2}, {5, 1});   // made backwards: start is still the earlier end
    EXPECT_EQ(show(ed.selStart()), "(5,1)");
    EXPECT_EQ(show(ed.selEnd()), "(2,2)");
    // Setting the start collapses the selection to that point and moves the caret there; setSelEnd
    // below then stretches it again.
    ed.setSelStart({7, 1});
    EXPECT_FALSE(ed.hasSelectedText());
    EXPECT_EQ(show(ed.caretXY()), "(7,1)");
    ed.setSelEnd({9, 1});
    EXPECT_EQ(ed.selectedText(), QString::fromUtf8("жа"));
    EXPECT_EQ(show(ed.caretXY()), "(9,1)");
    ed.setCaretXY({99, 1});   // clamped to the line
    // The line has 10 characters, so the last place for the caret is column 11, just past them.
    EXPECT_EQ(show(ed.caretXY()), "(11,1)");
    EXPECT_FALSE(ed.hasSelectedText());
    ed.setCaretXY({3, 9});    // and to the text: the empty line after the last line break
    EXPECT_EQ(show(ed.caretXY()), "(1,3)");
    ed.setCaretXY({0, 0});
    EXPECT_EQ(show(ed.caretXY()), "(1,1)");
}
