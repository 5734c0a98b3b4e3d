#include "MultiHighlighter.h"

#include "LexUtil.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lex {

using namespace detail;

namespace {

constexpr Color kNone = kColorNone;

const std::array<MultiHighlighter::Scheme, MultiHighlighter::kSchemeCount> kSchemes = {{
    {"CSS Full", "<style type=\"text/css\">", "</style>", false, LexerId::Css, colors::Purple, kNone},
    {"CSS Style", "<style>", "</style>", false, LexerId::Css, colors::Fuchsia, kNone},
    {"JS Full", "<script language=\"JavaScript\">", "</script>", false, LexerId::JScript, colors::Maroon, kNone},
    {"JS Script", "<script>", "</script>", false, LexerId::JScript, colors::Red, kNone},
    {"VB Script", "<script language = \"VBScript\">", "</script>", false, LexerId::VBScript, colors::Black, colors::Yellow},
    {"JS2", "<script language = \"JavaScript\">", "</script>", false, LexerId::JScript, colors::Black, colors::Yellow},
    {"VB2", "<script language=\"VBScript\">", "</script>", false, LexerId::VBScript, colors::Black, colors::Yellow},
    {"JS3", "<script language =\"JavaScript\">", "</script>", true, LexerId::JScript, colors::Black, colors::Yellow},
    {"JS4", "<script language= \"JavaScript\">", "</script>", true, LexerId::JScript, colors::Black, colors::Yellow},
    {"VB3", "<script language =\"VBScript\">", "</script>", false, LexerId::VBScript, colors::Black, colors::Yellow},
    {"VB4", "<script language= \"VBScript\">", "</script>", false, LexerId::VBScript, colors::Black, colors::Yellow},
    {"VB5", "<script language = VBScript>", "</script>", false, LexerId::VBScript, colors::Black, colors::Yellow},
    {"VB6", "<script language =VBScript>", "</script>", false, LexerId::VBScript, colors::Black, colors::Yellow},
    {"VB7", "<script language= VBScript>", "</script>", false, LexerId::VBScript, colors::Black, colors::Yellow},
    {"VB8", "<script language=VBScript>", "</script>", false, LexerId::VBScript, colors::Black, colors::Yellow},
    {"JS5", "<script language=JavaScript>", "</script>", false, LexerId::JScript, colors::Black, colors::Yellow},
    {"JS6", "<script language = JavaScript>", "</script>", false, LexerId::JScript, colors::Black, colors::Yellow},
    {"JS7", "<script language= JavaScript>", "</script>", false, LexerId::JScript, colors::Black, colors::Yellow},
    {"JS8", "<script language =JavaScript>", "</script>", false, LexerId::JScript, colors::Black, colors::Yellow},
}};

// The start and end texts ready for matching: lower case where the scheme
// ignores case.
struct Pattern {
    std::string start, end;
    bool ci;
};

const std::array<Pattern, MultiHighlighter::kSchemeCount>& patterns()
{
    static const std::array<Pattern, MultiHighlighter::kSchemeCount> table = [] {
        std::array<Pattern, MultiHighlighter::kSchemeCount> t;
        for (std::size_t i = 0; i < t.size(); ++i) {
            t[i].ci = !kSchemes[i].caseSensitive;
            t[i].start = kSchemes[i].start;
            t[i].end = kSchemes[i].end;
            if (t[i].ci) {
                for (char& c : t[i].start)
                    c = lower(c);
                for (char& c : t[i].end)
                    c = lower(c);
            }
        }
        return t;
    }();
    return table;
}

bool matchAt(const char* p, std::size_t i, std::size_t n, const std::string& lit, bool ci)
{
    return startsWith(p, i, n, lit.data(), lit.size(), ci);
}

// Position of the first "<s" or "<S" at or after i, or n. Every start text
// begins so; other tags are skipped sixteen bytes at a time.
std::size_t findOpeningS(const char* p, std::size_t i, std::size_t n)
{
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i s = _mm_set1_epi8('s');
    const __m128i caseBit = _mm_set1_epi8(0x20);
    while (i + 17 <= n) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        const __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(a, lt), _mm_cmpeq_epi8(_mm_or_si128(b, caseBit), s));
        const int mask = _mm_movemask_epi8(hit);
        if (mask)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        i += 16;
    }
#endif
    for (; i + 1 < n; ++i)
        if (p[i] == '<' && (p[i + 1] | 0x20) == 's')
            return i;
    return n;
}

// First start text at or after i: its position (n if none) and scheme.
std::size_t findStart(const char* p, std::size_t i, std::size_t n, int& scheme)
{
    const auto& pats = patterns();
    while (i < n) {
        i = findOpeningS(p, i, n);
        if (i >= n)
            return n;
        {
            for (std::size_t k = 0; k < pats.size(); ++k) {
                if (matchAt(p, i, n, pats[k].start, pats[k].ci)) {
                    scheme = static_cast<int>(k);
                    return i;
                }
            }
        }
        ++i;
    }
    return n;
}

std::size_t findEnd(const char* p, std::size_t i, std::size_t n, const Pattern& pat)
{
    while (i < n) {
        const void* hit = std::memchr(p + i, '<', n - i);
        if (!hit)
            return n;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - p);
        if (matchAt(p, i, n, pat.end, pat.ci))
            return i;
        ++i;
    }
    return n;
}

} // namespace

const std::array<MultiHighlighter::Scheme, MultiHighlighter::kSchemeCount>& MultiHighlighter::schemes()
{
    return kSchemes;
}

int MultiHighlighter::schemeOf(State s)
{
    const unsigned k = (s >> kSchemeShift) & 0x1F;
    return (k >= 1 && k <= kSchemeCount) ? static_cast<int>(k) - 1 : -1;
}

MultiHighlighter::MultiHighlighter(const Highlighter* defaultHighlighter, const Highlighter* css,
                                   const Highlighter* jscript, const Highlighter* vbscript)
    : default_(defaultHighlighter)
{
    byLexer_[static_cast<std::size_t>(LexerId::Css)] = css;
    byLexer_[static_cast<std::size_t>(LexerId::JScript)] = jscript;
    byLexer_[static_cast<std::size_t>(LexerId::VBScript)] = vbscript;
    for (const Scheme& s : kSchemes) {
        std::string attrName = std::string(s.name) + " MarkerAttri";
        addAttribute(attrName.c_str(), s.markerForeground, true, false, s.markerBackground);
    }
    addAttribute("TextAttri");
}

void MultiHighlighter::setSchemeHighlighter(LexerId lexer, const Highlighter* h)
{
    if (lexer < LexerId::Count && lexer != LexerId::Multi)
        byLexer_[static_cast<std::size_t>(lexer)] = h;
}

const Highlighter* MultiHighlighter::schemeHighlighter(LexerId lexer) const
{
    return lexer < LexerId::Count ? byLexer_[static_cast<std::size_t>(lexer)] : nullptr;
}

const Highlighter* MultiHighlighter::resolve(LexerId lexerId) const
{
    if (lexerId == LexerId::Multi)
        return this;
    if (default_ && default_->id() == lexerId)
        return default_;
    const Highlighter* h = schemeHighlighter(lexerId);
    if (h && h->id() == lexerId)
        return h;
    return nullptr;
}

State MultiHighlighter::lexWith(const Highlighter* h, const char* p, std::size_t from, std::size_t to,
                                State in, std::vector<Token>& out) const
{
    if (from >= to)
        return in;
    if (!h) {
        Emitter(out, LexerId::Multi)(from, to - from, TextAttri);
        return 0;
    }
    return h->lexSpan(p, from, to, in, out) & kSubMask;
}

State MultiHighlighter::lexLine(const char* p, std::size_t n, State in, std::vector<Token>& out) const
{
    return lexSpan(p, 0, clampLength(n), in, out);
}

State MultiHighlighter::lexSpan(const char* p, std::size_t i, std::size_t n, State in,
                                std::vector<Token>& out) const
{
    int scheme = schemeOf(in);
    State sub = in & kSubMask;
    const auto& pats = patterns();

    while (i < n) {
        if (scheme < 0) {
            int found = -1;
            const std::size_t s = findStart(p, i, n, found);
            sub = lexWith(default_, p, i, s, sub, out);
            if (s >= n) {
                i = n;
                break;
            }
            const std::size_t len = pats[static_cast<std::size_t>(found)].start.size();
            Emitter(out, LexerId::Multi)(s, len, static_cast<std::uint8_t>(found));
            i = s + len;
            scheme = found;
            sub = 0;
        } else {
            const Pattern& pat = pats[static_cast<std::size_t>(scheme)];
            const std::size_t e = findEnd(p, i, n, pat);
            const Highlighter* h = schemeHighlighter(kSchemes[static_cast<std::size_t>(scheme)].lexer);
            sub = lexWith(h, p, i, e, sub, out);
            if (e >= n) {
                i = n;
                break;
            }
            Emitter(out, LexerId::Multi)(e, pat.end.size(), static_cast<std::uint8_t>(scheme));
            i = e + pat.end.size();
            scheme = -1;
            sub = 0;
        }
    }
    const State number = scheme < 0 ? 0 : static_cast<State>(scheme + 1);
    return (number << kSchemeShift) | (sub & kSubMask);
}

} // namespace lex
