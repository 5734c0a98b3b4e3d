// The search state's rules: the history update on OK, the history text read
// from a list and written back, and the option set of one pass.
#include <gtest/gtest.h>

#include "search/SearchState.h"

using namespace pw;
using SO = SearchOption;

TEST(SearchHistory, UpdateOnOk)
{
    // An old entry equal to the text, letter case aside, is dropped and the text goes on top as
    // typed: {"x", "word", "y"} with "WORD" gives {"WORD", "x", "y"}. An eleventh entry is kept
    // here; the limit of ten is applied by historyText.
    const struct {
        const char* name;
        QStringList list;
        QString text;
        QStringList after;
    } cases[] = {
        {"a new text goes on top", {"b", "c"}, "a", {"a", "b", "c"}},
        {"into an empty list", {}, "a", {"a"}},
        {"the third entry moves to the top, the others keep their order", {"a", "b", "c", "d"}, "c",
         {"c", "a", "b", "d"}},
        {"the first entry stays", {"a", "b"}, "a", {"a", "b"}},
        {"the same word in capitals replaces it, in capitals", {"x", "word", "y"}, "WORD", {"WORD", "x", "y"}},
        {"Cyrillic letter case too", {"поиск", "дом"}, "ДОМ", {"ДОМ", "поиск"}},
        {"an empty text leaves the list alone", {"a", "b"}, "", {"a", "b"}},
        {"a text of blanks is a text", {"a"}, " ", {" ", "a"}},
        {"the list is not cut", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "11",
         {"11", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(historyAfterOk(c.list, c.text), c.after);
    }
}

TEST(SearchHistory, TextHoldsTheFirstTenEntries)
{
    EXPECT_EQ(historyText({}), "");
    EXPECT_EQ(historyText({"a"}), "a");
    // Entries are joined by "\r\n" with none at the end, so an empty entry shows as two breaks in
    // a row.
    EXPECT_EQ(historyText({"a", "", "b"}), "a\r\n\r\nb");
    // Filled from 11 down to 1, so the entry left out is the last one, "1".
    QStringList eleven;
    for (int i = 11; i >= 1; --i)
        eleven << QString::number(i);
    EXPECT_EQ(historyText(eleven), "11\r\n10\r\n9\r\n8\r\n7\r\n6\r\n5\r\n4\r\n3\r\n2");
}

TEST(SearchHistory, EntriesOfAText)
{
    // An empty text means no entries, not a single empty one.
    EXPECT_EQ(historyEntries(""), QStringList());
    EXPECT_EQ(historyEntries("a"), QStringList({"a"}));
    EXPECT_EQ(historyEntries("a\r\nb"), QStringList({"a", "b"}));
    // A break at the very end closes the last entry and does not open an empty one.
    EXPECT_EQ(historyEntries("a\r\nb\r\n"), QStringList({"a", "b"}));
    // A lone "\n" or "\r" also separates entries, while "\r\n" counts as one break.
    EXPECT_EQ(historyEntries("a\nb\rc"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(historyEntries("a\r\n\r\nb"), QStringList({"a", "", "b"}));
    // What is written reads back the same.
    const QStringList list = {"один", "", "три"};
    // The empty entry survives because it stands in the middle; at the end of the list its break
    // would be read as closing the entry before it.
    EXPECT_EQ(historyEntries(historyText(list)), list);
}

TEST(SearchPass, OptionSet)
{
    // The three flags that a replacing pass carries together.
    const SearchOptions replaceAll = SearchOptions(SO::Replace) | SO::ReplaceAll | SO::Prompt;
    SearchState all;
    all.backwards = all.matchCase = all.fromCaret = all.selectedOnly = all.wholeWords = all.regex = true;
    // EntireScope follows continueFromCaret alone: "everything" has fromCaret on in its state and
    // still gets it. Backwards comes only from the argument, not from the stored direction. The
    // regex setting adds no flag, as passEngine handles it.
    const struct {
        const char* name;
        SearchState state;
        bool continueFromCaret, replace, backwards;
        SearchOptions expected;
    } cases[] = {
        {"a first search", SearchState(), false, false, false, SO::EntireScope},
        {"continued from the caret", SearchState(), true, false, false, SearchOptions()},
        {"backwards from the command", SearchState(), true, false, true, SO::Backwards},
        {"the stored direction is not the command's", all, true, false, false,
         SearchOptions(SO::MatchCase) | SO::SelectedOnly | SO::WholeWord},
        {"replace", SearchState(), false, true, false, replaceAll | SO::EntireScope},
        {"everything", all, false, true, true,
         replaceAll | SO::Backwards | SO::MatchCase | SO::EntireScope | SO::SelectedOnly | SO::WholeWord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(passOptions(c.state, c.continueFromCaret, c.replace, c.backwards), c.expected);
    }
    EXPECT_EQ(passEngine(SearchState()), SearchEngine::Plain);
    EXPECT_EQ(passEngine(all), SearchEngine::Regex);
}
