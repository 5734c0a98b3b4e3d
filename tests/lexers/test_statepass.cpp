// The state pass on its own thread: chunks of lines in, end states out.

#include "Highlighters.h"
#include "StatePass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Collects what a pass delivers.
struct Inbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<lex::StatePass::Result> results;

    lex::StatePass::Deliver deliver()
    {
        return [this](lex::StatePass::Result&& r) {
            const std::lock_guard<std::mutex> lock(mutex);
            results.push_back(std::move(r));
            arrived.notify_all();
        };
    }
    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(10), [&] { return results.size() >= count; });
    }
    // Waits for the result of the chunk from `firstLine`; the first lines of
    // all results so far.
    std::vector<int> waitForChunkAt(int firstLine)
    {
        std::unique_lock<std::mutex> lock(mutex);
        arrived.wait_for(lock, std::chrono::seconds(10), [&] {
            return !results.empty() && results.back().firstLine == firstLine;
        });
        std::vector<int> lines;
        for (const auto& r : results)
            lines.push_back(r.firstLine);
        return lines;
    }
};

lex::StatePass::Chunk chunk(const lex::Highlighter& h, std::uint64_t generation, int firstLine, int lineCount,
                            bool first, const std::string& text)
{
    lex::StatePass::Chunk c;
    c.generation = generation;
    c.highlighter = &h;
    c.guard = h.useGuard();
    c.firstLine = firstLine;
    c.lineCount = lineCount;
    c.first = first;
    c.text = text;
    return c;
}

// The states lexing the lines one by one gives.
std::vector<lex::State> chain(const lex::Highlighter& h, const std::vector<std::string>& lines, lex::State st = 0)
{
    std::vector<lex::State> out;
    std::vector<lex::Token> tokens;
    for (const std::string& l : lines) {
        tokens.clear();
        st = h.lexLine(l.data(), l.size(), st, tokens);
        out.push_back(st);
    }
    return out;
}

TEST(StatePass, SplitsLinesAsTheEditorCountsThem)
{
    lex::HighlighterSet set;
    // LF, CR LF, a lone CR, an empty line, and a last line without a break
    const std::string text = "<!-- a\nb\r\nc -->\r<p>\r\n\n<!-- d";
    const std::vector<std::string> lines = {"<!-- a", "b", "c -->", "<p>", "", "<!-- d"};
    std::vector<lex::State> ends;
    ASSERT_TRUE(lex::StatePass::lexChunk(chunk(set.html, 1, 0, 6, true, text), 0, ends, [] { return true; }));
    EXPECT_EQ(ends, chain(set.html, lines));
    // more lines than the text holds: the rest are empty
    ASSERT_TRUE(lex::StatePass::lexChunk(chunk(set.html, 1, 0, 8, true, text), 0, ends, [] { return true; }));
    EXPECT_EQ(ends.size(), 8u);
    EXPECT_EQ(ends.back(), chain(set.html, lines).back());
    // stopped on request
    std::string many;
    for (int i = 0; i < 5000; ++i)
        many += "x\n";
    EXPECT_FALSE(lex::StatePass::lexChunk(chunk(set.html, 1, 0, 5000, true, many), 0, ends, [] { return false; }));
}

TEST(StatePass, ChunksGoOnFromEachOther)
{
    lex::HighlighterSet set;
    Inbox inbox;
    lex::StatePass pass(inbox.deliver());
    pass.setGeneration(7);
    pass.post(chunk(set.css, 7, 0, 2, true, "a { /* x\ny */ }\n"));
    pass.post(chunk(set.css, 7, 2, 2, false, "b {\ncolor: red\n"));
    ASSERT_TRUE(inbox.waitFor(2));
    EXPECT_EQ(inbox.results[0].firstLine, 0);
    EXPECT_EQ(inbox.results[1].firstLine, 2);
    std::vector<lex::State> all = inbox.results[0].ends;
    all.insert(all.end(), inbox.results[1].ends.begin(), inbox.results[1].ends.end());
    EXPECT_EQ(all, chain(set.css, {"a { /* x", "y */ }", "b {", "color: red"}));
    EXPECT_EQ(inbox.results[1].generation, 7u);
}

// Chunks of another generation are not lexed; one whose chunk before was
// dropped is dropped too; a retired highlighter lexes nothing more.
TEST(StatePass, DropsOtherGenerationsAndRetiredHighlighters)
{
    lex::HighlighterSet set;
    Inbox inbox;
    lex::StatePass pass(inbox.deliver());
    pass.setGeneration(2);
    pass.post(chunk(set.html, 1, 0, 1, true, "<p>\n"));          // old generation
    pass.post(chunk(set.html, 2, 5, 1, false, "<b>\n"));         // goes on from nothing delivered
    pass.post(chunk(set.html, 2, 10, 1, true, "<i>\n"));         // delivered
    ASSERT_TRUE(inbox.waitFor(1));
    EXPECT_EQ(inbox.results.size(), 1u);
    EXPECT_EQ(inbox.results[0].firstLine, 10);

    lex::HtmlHighlighter html;
    html.retire();
    pass.post(chunk(html, 2, 20, 1, true, "<u>\n"));
    pass.post(chunk(set.html, 2, 30, 1, true, "<s>\n"));
    ASSERT_TRUE(inbox.waitFor(2));
    EXPECT_EQ(inbox.results.size(), 2u);
    EXPECT_EQ(inbox.results[1].firstLine, 30);
}

// Destroying a pass while it lexes, with more queued, stops its thread; so
// does retiring the highlighter it lexes with.
TEST(StatePass, StopsWhenDestroyedOrRetired)
{
    lex::HighlighterSet set;
    std::string big;
    for (int i = 0; i < 200000; ++i)
        big += "<p class=\"a\">text &amp; more</p>\n";
    {
        Inbox inbox;
        lex::StatePass pass(inbox.deliver());
        pass.setGeneration(1);
        for (int k = 0; k < 3; ++k)
            pass.post(chunk(set.multi, 1, k * 200000, 200000, k == 0, big));
    }
    Inbox inbox;
    lex::StatePass pass(inbox.deliver());
    pass.setGeneration(1);
    lex::MultiHighlighter multi(&set.html, &set.css, &set.jscript, &set.vbscript);
    pass.post(chunk(multi, 1, 0, 200000, true, big));
    multi.retire();   // waits for the chunk being lexed, if any
    pass.post(chunk(multi, 1, 200000, 200000, false, big));
    pass.post(chunk(set.html, 1, 400000, 1, true, "<p>\n"));
    const std::vector<int> delivered = inbox.waitForChunkAt(400000);
    ASSERT_FALSE(delivered.empty());
    EXPECT_EQ(delivered.back(), 400000);
    EXPECT_EQ(std::count(delivered.begin(), delivered.end(), 200000), 0);   // after the retiring
}

} // namespace
