#include "MultiHighlighter.h"

#include "LexUtil.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lex {

using namespace detail;

namespace {

constexpr Color kNone = kColorNone;

constexpr std::array<MultiHighlighter::Scheme, MultiHighlighter::kSchemeCount> kSchemes = {{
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

// The marker attribute of scheme i is attribute i, named after the scheme.
constexpr AttributeInfo kAttributes[] = {
    {0, "CSS Full MarkerAttri"}, {1, "CSS Style MarkerAttri"}, {2, "JS Full MarkerAttri"},
    {3, "JS Script MarkerAttri"}, {4, "VB Script MarkerAttri"}, {5, "JS2 MarkerAttri"},
    {6, "VB2 MarkerAttri"},       {7, "JS3 MarkerAttri"},       {8, "JS4 MarkerAttri"},
    {9, "VB3 MarkerAttri"},       {10, "VB4 MarkerAttri"},      {11, "VB5 MarkerAttri"},
    {12, "VB6 MarkerAttri"},      {13, "VB7 MarkerAttri"},      {14, "VB8 MarkerAttri"},
    {15, "JS5 MarkerAttri"},      {16, "JS6 MarkerAttri"},      {17, "JS7 MarkerAttri"},
    {18, "JS8 MarkerAttri"},      {MultiHighlighter::TextAttri, "TextAttri"},
};

constexpr bool isMarkerName(const char* attr, const char* scheme)
{
    std::size_t i = 0;
    for (; scheme[i]; ++i)
        if (attr[i] != scheme[i])
            return false;
    const char suffix[] = " MarkerAttri";
    for (std::size_t k = 0; suffix[k]; ++k)
        if (attr[i + k] != suffix[k])
            return false;
    return attr[i + sizeof suffix - 1] == 0;
}

constexpr bool markersNamedAfterSchemes()
{
    for (std::size_t i = 0; i < kSchemes.size(); ++i)
        if (!isMarkerName(kAttributes[i].name, kSchemes[i].name))
            return false;
    return true;
}

static_assert(std::size(kAttributes) == MultiHighlighter::AttrCount && inOrder(kAttributes) &&
              markersNamedAfterSchemes());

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
    : Highlighter("SynMultiSyn1", LexerId::Multi, kAttributes), default_(defaultHighlighter)
{
    byLexer_[static_cast<std::size_t>(LexerId::Css)] = css;
    byLexer_[static_cast<std::size_t>(LexerId::JScript)] = jscript;
    byLexer_[static_cast<std::size_t>(LexerId::VBScript)] = vbscript;
    updateParts();
}

void MultiHighlighter::setDefaultHighlighter(const Highlighter* h)
{
    default_ = h;
    updateParts();
}

void MultiHighlighter::setSchemeHighlighter(LexerId lexer, const Highlighter* h)
{
    if (lexer < LexerId::Count && lexer != LexerId::Multi)
        byLexer_[static_cast<std::size_t>(lexer)] = h;
    updateParts();
}

void MultiHighlighter::updateParts()
{
    clearParts();
    for (const Highlighter* h : byLexer_)
        addPart(h);
    addPart(default_);
}

const Highlighter* MultiHighlighter::schemeHighlighter(LexerId lexer) const
{
    return lexer < LexerId::Count ? byLexer_[static_cast<std::size_t>(lexer)] : nullptr;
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

State MultiHighlighter::lex(const char* p, std::size_t i, std::size_t n, State in, std::vector<Token>& out) const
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
