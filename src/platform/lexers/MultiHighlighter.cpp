/*
 * Cuts a line at the start and end texts of blocks, has the pieces between them coloured by other
 * highlighters and emits marker tokens for the texts themselves. lexResumable switches between two
 * modes: outside a block findStart looks for the next start and the default highlighter gets the
 * text before it; inside one findEnd looks for the end and the block's highlighter gets the text
 * up to it. A row's index in kSchemes ties this together: it is the order of trying, the marker
 * attribute, the index into patterns() and, plus one, the scheme number in the line state. That
 * state carries an open block over to the next line.
 */
#include "MultiHighlighter.h"

#include "HtmlHighlighter.h"
#include "LexUtil.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lex {

using namespace detail;

namespace {

constexpr Color kNone = kColorNone;

// Row order is behaviour: at one position the first matching row wins, and the index goes into
// tokens and line states. Start texts have to begin with "<s" and end texts with '<', because
// findOpeningS and findEnd jump to those bytes before comparing anything.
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
    // the markers of "JS Script" and "CSS Style"
    {"Script Tag", "<script", "</script>", false, LexerId::JScript, colors::Red, kNone,
     MultiHighlighter::Start::ScriptTag},
    {"Style Tag", "<style", "</style>", false, LexerId::Css, colors::Fuchsia, kNone, MultiHighlighter::Start::StyleTag},
}};

// The marker attribute of scheme i is attribute i, named after the scheme.
constexpr AttributeInfo kAttributes[] = {
    {0, "CSS Full MarkerAttri"}, {1, "CSS Style MarkerAttri"}, {2, "JS Full MarkerAttri"},
    {3, "JS Script MarkerAttri"}, {4, "VB Script MarkerAttri"}, {5, "JS2 MarkerAttri"},
    {6, "VB2 MarkerAttri"},       {7, "JS3 MarkerAttri"},       {8, "JS4 MarkerAttri"},
    {9, "VB3 MarkerAttri"},       {10, "VB4 MarkerAttri"},      {11, "VB5 MarkerAttri"},
    {12, "VB6 MarkerAttri"},      {13, "VB7 MarkerAttri"},      {14, "VB8 MarkerAttri"},
    {15, "JS5 MarkerAttri"},      {16, "JS6 MarkerAttri"},      {17, "JS7 MarkerAttri"},
    {18, "JS8 MarkerAttri"},      {19, "Script Tag MarkerAttri"}, {20, "Style Tag MarkerAttri"},
    {MultiHighlighter::TextAttri, "TextAttri"},
};

// Runs at compile time. A shorter `attr` is not read past its end, since its terminating zero
// already differs from the expected character.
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
    // sizeof counts the terminating zero, so the suffix is 12 characters long. For "CSS Full" i is
    // 8, and attr[20] must be the end of "CSS Full MarkerAttri".
    return attr[i + sizeof suffix - 1] == 0;
}

constexpr bool markersNamedAfterSchemes()
{
    for (std::size_t i = 0; i < kSchemes.size(); ++i)
        if (!isMarkerName(kAttributes[i].name, kSchemes[i].name))
            return false;
    return true;
}

// findStart relies on this order to prefer a literal text over a tag with attributes, and matchTag
// reads the first kLiteralSchemeCount rows as literals.
constexpr bool literalSchemesFirst()
{
    for (std::size_t i = 0; i < kSchemes.size(); ++i)
        if ((kSchemes[i].kind == MultiHighlighter::Start::Literal) != (i < MultiHighlighter::kLiteralSchemeCount))
            return false;
    return true;
}

// Stops the build when a scheme is added, moved or renamed without the same change in kAttributes:
// 21 markers and TextAttri make 22 entries.
static_assert(std::size(kAttributes) == MultiHighlighter::AttrCount && inOrder(kAttributes) &&
              markersNamedAfterSchemes() && literalSchemesFirst());

// The start and end texts ready for matching: lower case where the scheme
// ignores case.
struct Pattern {
    std::string start, end;
    bool ci;
};

// Built on the first call and then shared; entry i belongs to kSchemes[i]. For the two tag schemes
// the search uses just `end` from here, as matchTag takes their start from kSchemes.
const std::array<Pattern, MultiHighlighter::kSchemeCount>& patterns()
{
    static const std::array<Pattern, MultiHighlighter::kSchemeCount> table = [] {
        std::array<Pattern, MultiHighlighter::kSchemeCount> t;
        for (std::size_t i = 0; i < t.size(); ++i) {
            t[i].ci = !kSchemes[i].caseSensitive;
            t[i].start = kSchemes[i].start;
            t[i].end = kSchemes[i].end;
            if (t[i].ci) {
                // startsWith lowers the bytes of the line but not the literal, so a capital left
                // here, as in "JavaScript", could not match in any spelling.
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
    // Two loads, one byte apart, read bytes i to i + 16, hence 17 bytes must remain.
    while (i + 17 <= n) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        // Bit k is set when byte i + k is '<' and the next one is 's' or 'S'. Setting 0x20 turns
        // 'S' (0x53) into 's' (0x73), and no other byte becomes 0x73 that way.
        const __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(a, lt), _mm_cmpeq_epi8(_mm_or_si128(b, caseBit), s));
        const int mask = _mm_movemask_epi8(hit);
        if (mask)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        // The pair starting at i + 15 has been tested too, through the second load, so a step of
        // 16 skips no pair across the boundary.
        i += 16;
    }
#endif
    // Handles the tail, or the whole line without SSE2. A '<' as the last byte has no following
    // letter and is not reported.
    for (; i + 1 < n; ++i)
        if (p[i] == '<' && (p[i + 1] | 0x20) == 's')
            return i;
    return n;
}

// The value of an attribute of a start tag: [begin, end) of the line.
struct Value {
    // An attribute without '=' is present with begin and end both 0, which reads as an empty
    // value: `<script type>` is treated like `<script type="">`.
    std::size_t begin = 0, end = 0;
    bool present = false;
};

// Reads the attributes of a start tag whose name ends at i, up to its '>'
// on this line. Returns the position after the '>', or 0 when the line does
// not close the tag. Notes the values of "type" and "language".
std::size_t readStartTag(const char* p, std::size_t i, std::size_t n, Value& type, Value& language)
{
    while (i < n) {
        const char c = p[i];
        if (c == '>')
            return i + 1;
        if (isSpace(c) || c == '/') {
            ++i;
            continue;
        }
        // With a stray '=' the name is empty, but the value branch below then moves past the '=',
        // so the loop still advances.
        const std::size_t nameBegin = i;
        while (i < n && !isSpace(p[i]) && p[i] != '>' && p[i] != '=' && p[i] != '/')
            ++i;
        const std::size_t nameLen = i - nameBegin;
        // k looks ahead over blanks for an '=', as in `type = "x"`. Without one, i stays at the
        // end of the name and the next word is read as a new attribute.
        std::size_t k = i + runOf(p, i, n, kSpace);
        Value v;
        if (k < n && p[k] == '=') {
            k += 1 + runOf(p, k + 1, n, kSpace);
            if (k < n && (p[k] == '"' || p[k] == '\'')) {
                // Searching for the same quote character lets a '>' inside quotes belong to the
                // value. If the quote does not close on this line, neither does the tag.
                const void* hit = std::memchr(p + k + 1, p[k], n - k - 1);
                if (!hit)
                    return 0;
                v.begin = k + 1;
                v.end = static_cast<std::size_t>(static_cast<const char*>(hit) - p);
                i = v.end + 1;
            } else {
                v.begin = k;
                // A '/' does not end an unquoted value, otherwise `type=text/javascript` would be
                // cut to "text".
                while (k < n && !isSpace(p[k]) && p[k] != '>')
                    ++k;
                v.end = k;
                i = k;
            }
        }
        v.present = true;
        if (nameLen == 4 && startsWith(p, nameBegin, n, "type", 4, true))
            type = v;
        else if (nameLen == 8 && startsWith(p, nameBegin, n, "language", 8, true))
            language = v;
    }
    return 0;
}

// `word` must be in lower case. Comparing lengths first keeps a mere prefix from matching:
// "text/javascript1.9" is not "text/javascript".
bool equalsIgnoringCase(const char* p, std::size_t begin, std::size_t end, const char* word)
{
    const std::size_t len = std::strlen(word);
    return end - begin == len && startsWith(p, begin, end, word, len, true);
}

// Does a type attribute's value name JavaScript? Empty counts, as does
// "module"; parameters after ';' and blanks around are ignored.
bool namesJavaScriptType(const char* p, std::size_t b, std::size_t e)
{
    // Parameters go before the blanks are trimmed, so "text/javascript ; charset=utf-8" first
    // becomes "text/javascript " and then loses its trailing blank.
    for (std::size_t k = b; k < e; ++k)
        if (p[k] == ';') {
            e = k;
            break;
        }
    while (b < e && isSpace(p[b]))
        ++b;
    while (e > b && isSpace(p[e - 1]))
        --e;
    if (b == e)
        return true;
    static const char* const kTypes[] = {
        "module", "text/javascript", "application/javascript", "application/x-javascript", "text/x-javascript",
        "text/ecmascript", "application/ecmascript", "application/x-ecmascript", "text/x-ecmascript",
        "text/jscript", "text/livescript", "text/javascript1.0", "text/javascript1.1", "text/javascript1.2",
        "text/javascript1.3", "text/javascript1.4", "text/javascript1.5"};
    for (const char* t : kTypes)
        if (equalsIgnoringCase(p, b, e, t))
            return true;
    return false;
}

// Does a language attribute's value name JavaScript?
bool namesJavaScriptLanguage(const char* p, std::size_t b, std::size_t e)
{
    static const char* const kLanguages[] = {"javascript", "javascript1.0", "javascript1.1", "javascript1.2",
                                             "javascript1.3", "javascript1.4", "javascript1.5", "jscript",
                                             "ecmascript", "livescript"};
    for (const char* l : kLanguages)
        if (equalsIgnoringCase(p, b, e, l))
            return true;
    return false;
}

// Length of the start tag of a tag scheme at i, or 0. A tag that is the
// start text of a literal scheme in another letter case is none: such a
// scheme asks for exactly its letter case. Once a tag runs to the end of
// the line unclosed, `unclosed` is set and no later tag on it is read (a
// line of many such openers would be read to its end again and again).
std::size_t matchTag(const char* p, std::size_t i, std::size_t n, const MultiHighlighter::Scheme& s, bool& unclosed)
{
    const std::size_t nameLen = std::strlen(s.start);
    // The blank required after the name rules out longer names such as "<scripts", and leaves a
    // bare "<script>" or "<style>" to the literal rows.
    if (unclosed || !startsWith(p, i, n, s.start, nameLen, true) || i + nameLen >= n || !isSpace(p[i + nameLen]))
        return 0;
    Value type, language;
    const std::size_t end = readStartTag(p, i + nameLen, n, type, language);
    if (end == 0) {
        unclosed = true;
        return 0;
    }
    if (s.kind == MultiHighlighter::Start::ScriptTag) {
        // A type decides alone when there is one: type="text/javascript" with language="VBScript"
        // counts as JavaScript. With neither attribute the tag is accepted as well.
        if (type.present ? !namesJavaScriptType(p, type.begin, type.end)
                         : language.present && !namesJavaScriptLanguage(p, language.begin, language.end))
            return 0;
    }
    // An exact spelling was taken by its literal row before this point, so a match here differs in
    // letter case. `<SCRIPT language ="JavaScript">` equals the start of "JS3" apart from case and
    // therefore opens no block.
    for (std::size_t k = 0; k < MultiHighlighter::kLiteralSchemeCount; ++k) {
        const char* lit = kSchemes[k].start;
        const std::size_t len = std::strlen(lit);
        if (!kSchemes[k].caseSensitive || end - i != len)
            continue;
        std::size_t j = 0;
        while (j < len && lower(p[i + j]) == lower(lit[j]))
            ++j;
        if (j == len)
            return 0;
    }
    return end - i;
}

// First start text at or after i: its position (n if none), scheme and
// length.
std::size_t findStart(const char* p, std::size_t i, std::size_t n, int& scheme, std::size_t& length,
                      bool& unclosedTag)
{
    const auto& pats = patterns();
    while (i < n) {
        i = findOpeningS(p, i, n);
        if (i >= n)
            return n;
        // Ends at the first row that fits. unclosedTag may be set on the way by a tag row; it
        // turns off the tag rows for the rest of the line, while literal rows go on matching.
        for (std::size_t k = 0; k < pats.size(); ++k) {
            if (kSchemes[k].kind == MultiHighlighter::Start::Literal) {
                if (matchAt(p, i, n, pats[k].start, pats[k].ci)) {
                    scheme = static_cast<int>(k);
                    length = pats[k].start.size();
                    return i;
                }
            } else if (const std::size_t len = matchTag(p, i, n, kSchemes[k], unclosedTag)) {
                scheme = static_cast<int>(k);
                length = len;
                return i;
            }
        }
        // Steps past this '<', or findOpeningS would return the same position again.
        ++i;
    }
    return n;
}

// Returns n when the end text is not in [i, n). The search knows nothing of the block's language,
// so "</script>" inside a script's string ends the block too.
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
    // The mask drops bit 31, the unclosed tag flag. A number of 4 gives index 3, "JS Script"; 0
    // and the unused numbers 22 to 31 give -1.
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
    // Has to come after the slots are filled, as it reads them. Lexer ids not set here keep their
    // null from the member initializer.
    updateParts();
}

void MultiHighlighter::setDefaultHighlighter(const Highlighter* h)
{
    default_ = h;
    updateParts();
}

void MultiHighlighter::setSchemeHighlighter(LexerId lexer, const Highlighter* h)
{
    // An id out of range or Multi leaves the table unchanged.
    if (lexer < LexerId::Count && lexer != LexerId::Multi)
        byLexer_[static_cast<std::size_t>(lexer)] = h;
    updateParts();
}

// Rebuilds the list from nothing, block highlighters in order of lexer id and the default one
// last, so it must run after any change to these pointers.
void MultiHighlighter::updateParts()
{
    clearParts();
    for (const Highlighter* h : byLexer_)
        addPart(h);
    addPart(default_);
}

const Highlighter* MultiHighlighter::schemeHighlighter(LexerId lexer) const
{
    // Null means either an empty slot or an id out of range; lexWith treats both as plain text.
    return lexer < LexerId::Count ? byLexer_[static_cast<std::size_t>(lexer)] : nullptr;
}

State MultiHighlighter::lexWith(const Highlighter* h, const char* p, std::size_t from, std::size_t to,
                                State in, std::vector<Token>& out, ResumeSink* points, State prefix,
                                State skipMask) const
{
    // An empty piece keeps the state it came with, for example when a line starts with an end
    // text. Falling through with no highlighter would reset it to 0.
    if (from >= to)
        return in;
    if (!h) {
        Emitter(out, LexerId::Multi)(from, to - from, TextAttri);
        return 0;
    }
    // The mask keeps a highlighter's state below bit 26, where the scheme number begins.
    if (!points)
        return h->lexSpan(p, from, to, in, out) & kSubMask;
    // While h runs, the sink's prefix also holds this highlighter's own bits, so that a point
    // offered inside h records which block it lies in. Both fields are put back afterwards,
    // because the caller goes on using the same sink.
    const State outerPrefix = points->prefix;
    const State outerSkip = points->skipMask;
    points->prefix = outerPrefix | prefix;
    points->skipMask = skipMask;
    const State st = h->lexSpan(p, from, to, in, out, points) & kSubMask;
    points->prefix = outerPrefix;
    points->skipMask = outerSkip;
    return st;
}

State MultiHighlighter::lexResumable(const char* p, std::size_t i, std::size_t n, State in, std::vector<Token>& out,
                                     ResumeSink* points) const
{
    int scheme = schemeOf(in);
    State sub = in & kSubMask;
    // Set only when starting again inside a line; the state returned at the end of a line leaves
    // this bit out.
    bool unclosedTag = (in & kUnclosedTag) != 0;
    const auto& pats = patterns();
    // The bits of a state to start again from that are this highlighter's own.
    const auto own = [&]() {
        const State number = scheme < 0 ? 0 : static_cast<State>(scheme + 1);
        return (number << kSchemeShift) | (unclosedTag ? kUnclosedTag : 0);
    };

    // For `<b>x</b><script>a</script>` the first round gives bytes 0 to 7 to the default
    // highlighter and marks 8 to 15. The second gives byte 16 to the script highlighter and marks
    // 17 to 25, and the line ends outside a block.
    while (i < n) {
        if (points && i >= points->wantFrom) {
            const State outerSkip = points->skipMask;
            // The skip mask is meant for the states of an inner highlighter, so it is lifted while
            // this method offers a point of its own.
            points->skipMask = 0;
            const bool goOn = points->offer(i, own() | (sub & kSubMask));
            points->skipMask = outerSkip;
            // The 0 is not a usable state after a stop; callers have to look at points->stopped
            // first, as is done below after lexWith.
            if (!goOn)
                return 0;
        }
        if (scheme < 0) {
            int found = -1;
            std::size_t len = 0;
            const bool unclosedBefore = unclosedTag;
            const std::size_t s = findStart(p, i, n, found, len, unclosedTag);
            // Inside the text before it, only where the search knew no more
            // than the text before there: not once it found a tag unclosed.
            sub = lexWith(default_, p, i, s, sub, out, unclosedTag == unclosedBefore ? points : nullptr, own(),
                          HtmlHighlighter::kStateMask);
            if (points && points->stopped)
                return 0;
            // No block starts on the rest of the line. sub is kept, so the default highlighter
            // carries on from it on the next line.
            if (s >= n) {
                i = n;
                break;
            }
            Emitter(out, LexerId::Multi)(s, len, static_cast<std::uint8_t>(found));
            i = s + len;
            scheme = found;
            // The block's highlighter starts from its initial state. The default highlighter's
            // state is dropped here and begins again at 0 after the block.
            sub = 0;
        } else {
            const Pattern& pat = pats[static_cast<std::size_t>(scheme)];
            const std::size_t e = findEnd(p, i, n, pat);
            const Highlighter* h = schemeHighlighter(kSchemes[static_cast<std::size_t>(scheme)].lexer);
            sub = lexWith(h, p, i, e, sub, out, points, own(), 0);
            if (points && points->stopped)
                return 0;
            // The block stays open: scheme and sub go into the returned state, and the next line
            // starts by looking for this scheme's end text.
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
    // own() is not used here because the unclosed tag flag holds for one line only. A line that
    // ends inside a "JS Script" block returns 4 in bits 26 to 30 with the script highlighter's
    // state below.
    const State number = scheme < 0 ? 0 : static_cast<State>(scheme + 1);
    return (number << kSchemeShift) | (sub & kSubMask);
}

} // namespace lex
