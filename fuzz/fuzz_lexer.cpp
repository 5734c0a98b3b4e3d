// libFuzzer target for the lexers. Built once per highlighter with
// FUZZ_LEXER set to its LexerId, and once without: then the first byte picks
// the highlighter. The input is lexed line by line with the state carried;
// each line lies alone in its own allocation, and a second pass lexes a
// part of each line with the bytes around it poisoned, so that any read
// outside the line or the span stops the run; and lexing from the points
// inside a line that the highlighter offers colours the rest of the line as
// lexing it from its start does, and ends in the same state.

#include "Highlighters.h"

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void checkTokens(const lex::Highlighter& h, std::size_t from, std::size_t to, const std::vector<lex::Token>& toks,
                 lex::State st)
{
    std::size_t pos = from;
    for (const lex::Token& t : toks) {
        check(t.start == pos && t.length > 0);
        const lex::Highlighter* owner = h.resolve(t.lexer);
        check(owner != nullptr);
        check(t.attr < owner->attributes().size());
        pos += t.length;
    }
    check(pos == to);
    check(st < (lex::State(1) << 31));
}

// Every point offered, in order.
class Points final : public lex::ResumeSink {
public:
    bool note(std::size_t offset, lex::State state) override
    {
        check(offset >= wantFrom);
        at.push_back({offset, state});
        wantFrom = offset + 1;
        return true;
    }
    std::vector<std::pair<std::size_t, lex::State>> at;
};

// The class of each byte of [from, to).
std::vector<int> classes(const std::vector<lex::Token>& toks, std::size_t from, std::size_t to)
{
    std::vector<int> c(to - from, -1);
    for (const lex::Token& t : toks)
        for (std::size_t k = t.start; k < t.start + t.length; ++k)
            if (k >= from && k < to)
                c[k - from] = static_cast<int>(t.lexer) * 256 + t.attr;
    return c;
}

void checkPoints(const lex::Highlighter& h, const char* line, std::size_t n, lex::State in,
                 const std::vector<lex::Token>& toks, lex::State end)
{
    Points points;
    std::vector<lex::Token> withPoints;
    check(h.lexSpan(line, 0, n, in, withPoints, &points) == end);
    const std::vector<int> whole = classes(toks, 0, n);
    check(classes(withPoints, 0, n) == whole);
    const std::size_t step = points.at.size() / 16 + 1;
    for (std::size_t k = 0; k < points.at.size(); k += step) {
        const auto [offset, state] = points.at[k];
        check(offset <= n);
        std::vector<lex::Token> rest;
        check(h.lexSpan(line, offset, n, state, rest) == end);
        check(classes(rest, offset, n) == std::vector<int>(whole.begin() + static_cast<std::ptrdiff_t>(offset), whole.end()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static lex::HighlighterSet set;
#ifdef FUZZ_LEXER
    const lex::Highlighter& h = *set.byId(static_cast<lex::LexerId>(FUZZ_LEXER));
#else
    if (size == 0)
        return 0;
    const lex::Highlighter& h = *set.byId(static_cast<lex::LexerId>(data[0] % 8));
    ++data;
    --size;
#endif
    const char* text = reinterpret_cast<const char*>(data);
    std::vector<lex::Token> toks;
    lex::State st = 0;
    std::size_t pos = 0;
    while (pos <= size) {
        const void* nl = std::memchr(text + pos, '\n', size - pos);
        const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text) : size;
        const std::size_t n = end - pos;

        // the line alone in its allocation
        char* line = static_cast<char*>(std::malloc(n ? n : 1));
        std::memcpy(line, text + pos, n);
        toks.clear();
        const lex::State in = st;
        st = h.lexLine(line, n, in, toks);
        checkTokens(h, 0, n, toks, st);
        checkPoints(h, line, n, in, toks, st);

        // the same line as a span inside poisoned bytes gives the same tokens
        const std::size_t pad = 7;
        char* framed = static_cast<char*>(std::malloc(n + 2 * pad));
        std::memcpy(framed + pad, line, n);
        ASAN_POISON_MEMORY_REGION(framed, pad);
        ASAN_POISON_MEMORY_REGION(framed + pad + n, pad);
        std::vector<lex::Token> spanToks;
        const lex::State st2 = h.lexSpan(framed, pad, pad + n, in, spanToks);
        checkTokens(h, pad, pad + n, spanToks, st2);
        check(st2 == st && spanToks.size() == toks.size());
        for (std::size_t i = 0; i < toks.size(); ++i)
            check(spanToks[i].start == toks[i].start + pad && spanToks[i].length == toks[i].length &&
                  spanToks[i].attr == toks[i].attr && spanToks[i].lexer == toks[i].lexer);
        ASAN_UNPOISON_MEMORY_REGION(framed, n + 2 * pad);
        std::free(framed);

        // any state the line ends in is accepted as a start state
        toks.clear();
        const lex::State raw = n >= 4 ? (static_cast<lex::State>(static_cast<unsigned char>(line[0])) |
                                         (static_cast<lex::State>(static_cast<unsigned char>(line[1])) << 8) |
                                         (static_cast<lex::State>(static_cast<unsigned char>(line[2])) << 16) |
                                         (static_cast<lex::State>(static_cast<unsigned char>(line[3]) & 0x7F) << 24))
                                      : st;
        const lex::State st3 = h.lexLine(line, n, raw, toks);
        checkTokens(h, 0, n, toks, st3);
        std::free(line);

        if (!nl)
            break;
        pos = end + 1;
    }
    return 0;
}
