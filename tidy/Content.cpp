/*
 * Reads an HTML page fed in chunks and reduces its content to items: words, exact text,
 * attributes, comments, sections, server code and raw blocks such as scripts. Each item becomes a
 * 64-bit hash that emit() adds to a running sum and count, so the total does not depend on the
 * order of the items. feed() drives a state machine whose reference is step(), one byte at a time;
 * runText(), runAttributes() and the loops in feed() are shortcuts that must leave the same
 * members behind. State lives in the members between calls, so a token may be cut anywhere by the
 * end of a chunk. finish() has to follow the last feed(), because it closes whatever is still
 * open.
 */
#include "Content.h"

#include "Text.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pw::tidy::content {
namespace {

constexpr size_t kExcerptBytes = 60;
constexpr size_t kMaxEntityBytes = 40;

// Gives each kind its own starting value, so the same bytes hash differently as a word and as
// exact text. The multiplier is odd, so two different kinds cannot end up with the same seed.
uint64_t seed(Kind kind)
{
    return 0xcbf29ce484222325ull ^ (uint64_t(kind) * 0x9e3779b97f4a7c15ull);
}

// Spreads each input bit over the whole word. Every step can be undone, so different inputs keep
// different results. It matters because emit() adds the results up: sums of weakly mixed hashes
// would coincide far more easily.
uint64_t finalHash(uint64_t h)
{
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    h ^= h >> 31;
    return h;
}

// The blanks of HTML text. The vertical tab is not among them, though BlockText::put() does treat
// it as a blank inside blocks; kByteClass has to list the same five bytes as this function.
bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(unsigned char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Folds ASCII letters and leaves bytes from 0x80 up alone, so UTF-8 sequences pass through
// unchanged whatever the locale.
unsigned char lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

template <size_t N>
bool oneOf(std::string_view name, const std::array<std::string_view, N>& names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements whose tags libtidy may drop or move inside a run of text without
// changing the words (unexpected end tags, nested emphasis, empty inline
// elements); their tags do not split words. Every other tag does, so that
// the line breaks the indentation puts around blocks split nothing new.
constexpr uint64_t pack(std::string_view s)
{
    // The first character lands in the lowest byte: "em" gives 0x6D65. Characters past the eighth
    // are dropped, so a caller has to check the length as well before it trusts a match.
    uint64_t v = 0;
    for (size_t i = 0; i < s.size() && i < 8; ++i)
        v |= uint64_t(static_cast<unsigned char>(s[i])) << (8 * i);
    return v;
}

bool isInline(uint64_t packed, size_t size)
{
    // The longest name below has seven letters. Without this test a longer name could be judged by
    // its packed beginning alone.
    if (size > 7)
        return false;
    switch (packed) {
    case pack("a"): case pack("b"): case pack("i"): case pack("q"): case pack("s"): case pack("u"):
    case pack("em"): case pack("tt"):
    case pack("big"): case pack("bdi"): case pack("bdo"): case pack("del"): case pack("dfn"):
    case pack("ins"): case pack("kbd"): case pack("sub"): case pack("sup"): case pack("var"):
    case pack("abbr"): case pack("cite"): case pack("code"): case pack("font"): case pack("mark"):
    case pack("nobr"): case pack("samp"): case pack("span"):
    case pack("blink"): case pack("small"): case pack("strike"): case pack("strong"):
    case pack("acronym"):
        return true;
    default:
        return false;
    }
}


// Attributes that libtidy checks as links; "&amp;" in them reads the same
// to every check whether libtidy keeps it or decodes it.
bool isLinkAttribute(std::string_view name)
{
    // The comparison is exact, so the name has to arrive in lower case, as attrName_ holds it.
    static constexpr std::array<std::string_view, 12> names = {
        "href", "src", "action", "cite", "longdesc", "usemap", "codebase", "data",
        "background", "classid", "profile", "formaction"};
    return oneOf(name, names);
}

// libtidy reads numeric references 128-159 as the Windows-1252 characters.
char32_t windows1252(uint32_t n)
{
    // Indexed by n - 128: reference 150 takes entry 22, 0x2013. Five entries, such as 0x0081 for
    // 129, map to themselves; numbers outside 128-159 are returned as they are.
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return n >= 128 && n <= 159 ? char32_t(high[n - 128]) : char32_t(n);
}

// What a byte is to text: part of a word, a blank (line breaks too), or the
// start of markup or an entity.
struct ByteClass {
    enum : unsigned char { Plain, Blank, Special };
    unsigned char of[256];
    constexpr ByteClass() : of()
    {
        for (int c = 0; c < 256; ++c)
            of[c] = Plain;
        for (int c : {' ', '\t', '\n', '\r', '\f'})
            of[c] = Blank;
        of[int('<')] = Special;
        of[int('&')] = Special;
    }
};
constexpr ByteClass kByteClass;

// The index of the first of p[i..n) that is one of Cs, or n. Sixteen bytes
// at a time where SSE2 is there.
template <unsigned char... Cs>
size_t findAny(const unsigned char* p, size_t i, size_t n)
{
#if defined(__SSE2__)
    // Runs only while a full 16 bytes remain, so the load never reads past n; the plain loop below
    // takes the tail.
    while (i + 16 <= n) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i m = (_mm_cmpeq_epi8(x, _mm_set1_epi8(char(Cs))) | ...);
        // Bit k of the mask stands for byte k, so the lowest set bit is the first match in the
        // block.
        if (const int bits = _mm_movemask_epi8(m))
            return i + size_t(__builtin_ctz(unsigned(bits)));
        i += 16;
    }
#endif
    for (; i < n; ++i)
        if (((p[i] == Cs) || ...))
            return i;
    return n;
}


// A null excerpt means nobody wants the text. Bytes beyond kExcerptBytes are dropped without a
// sign, while the hash still covers the whole item.
void addExcerpt(std::string* excerpt, unsigned char c)
{
    if (excerpt && excerpt->size() < kExcerptBytes)
        *excerpt += char(c);
}

} // namespace

namespace {

constexpr uint64_t kLineSeed = 0x84222325cbf29ce4ull;

// Must build its hash just as BlockText builds that of a line: from kLineSeed, over the text
// without outer blanks, and without finalHash(). Otherwise the wrapper tests below would match
// nothing.
uint64_t lineHash(std::string_view s)
{
    Lexer::Hash h;
    h.reset(kLineSeed);
    h.add(s);
    return h.value();
}

// Compares hashes because BlockText keeps no text of a line. The table is filled on the first
// call.
bool isOpeningWrapper(uint64_t h)
{
    static const uint64_t wrappers[] = {lineHash("//<![CDATA["), lineHash("/*<![CDATA[*/"),
                                        lineHash("<!--//--><![CDATA[//><!--")};
    return std::find(std::begin(wrappers), std::end(wrappers), h) != std::end(wrappers);
}

bool isClosingWrapper(uint64_t h)
{
    static const uint64_t wrappers[] = {lineHash("//]]>"), lineHash("/*]]>*/"), lineHash("//--><!]]>")};
    return std::find(std::begin(wrappers), std::end(wrappers), h) != std::end(wrappers);
}

} // namespace

void Lexer::BlockText::start(uint64_t s)
{
    *this = BlockText();
    hash = s;
    line.reset(kLineSeed);
}

// Closes a line of a block. Blanks at its end vanish because they sit only in withBlanks, which is
// not taken over; a line without content leaves no trace at all, so blank lines and indentation do
// not affect the block's hash.
void Lexer::BlockText::endLine()
{
    inBlanks = false;
    excerptBlanks.clear();
    if (!lineHasContent)
        return;
    const uint64_t h = line.value();
    line.reset(kLineSeed);
    lineHasContent = false;
    // Only the first line with content can be an opening wrapper; blank lines before it have
    // already returned above and do not use up the chance.
    if (firstLine) {
        firstLine = false;
        if (isOpeningWrapper(h))
            return;
    }
    // A line is folded in one step late, so that finish() can still drop the last one. For lines
    // A, B and "//]]>", A is folded when B ends, B when the wrapper ends, and the wrapper stays in
    // heldLine. Folding mixes after each addition, so the order of lines counts.
    if (held)
        hash = finalHash(hash + heldLine);
    heldLine = h;
    held = true;
}

uint64_t Lexer::BlockText::finish()
{
    // The last line may lack a line break, so it is closed here first; the held line is then the
    // true last line and can be tested as a closing wrapper.
    endLine();
    if (held && !isClosingWrapper(heldLine))
        hash = finalHash(hash + heldLine);
    held = false;
    return hash;
}

// Takes one byte of a block and normalises layout as it goes: CR, LF and CR LF are one line break,
// blanks at either end of a line are dropped, blanks inside a line are kept as written.
void Lexer::BlockText::put(unsigned char c, std::string* excerpt)
{
    // The CR has already ended the line, so the LF of a CR LF pair has nothing left to do.
    if (c == '\n' && lastCr) {
        lastCr = false;
        return;
    }
    lastCr = c == '\r';
    if (c == '\r' || c == '\n') {
        if (lineHasContent)
            addExcerpt(excerpt, '\n');
        endLine();
        return;
    }
    if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
        if (lineHasContent) {
            // Whether these blanks are inside the line or at its end is not known yet. They go
            // into a copy of the line's hash: for "a  b" the copy holds "a  " and is adopted when
            // "b" comes; for "a  " before a line break it is thrown away.
            if (!inBlanks) {
                withBlanks = line;
                inBlanks = true;
            }
            withBlanks.add(c);
            if (excerpt)
                excerptBlanks += char(c);
        }
        return;
    }
    // A visible byte proves that the blanks were inside the line, so the hash with them takes over
    // and the excerpt catches up.
    if (inBlanks) {
        line = withBlanks;
        inBlanks = false;
        for (char b : excerptBlanks)
            addExcerpt(excerpt, static_cast<unsigned char>(b));
        excerptBlanks.clear();
    }
    line.add(c);
    addExcerpt(excerpt, c);
    lineHasContent = true;
}

// A capture of 0 or more is the index of the one item whose details are kept. It also turns on
// collect_, which gathers excerpts and thereby switches off the shortcuts in feed() that do not.
// With neither hashes nor a capture wanted, plainEmit_ lets words skip emit().
Lexer::Lexer(const EntityTable& entities, Collect collect, int64_t capture)
    : entities_(entities), keepHashes_(collect == Collect::Hashes), capture_(capture),
      plainEmit_(!keepHashes_ && capture < 0), collect_(capture >= 0)
{
}

// Called by runText() for each finished word. The short branch does just what emit() would do with
// no hashes kept and no capture: finalise, add, count.
void Lexer::emitWord(uint64_t hash)
{
    if (plainEmit_) {
        sum_ += finalHash(hash);
        ++count_;
    } else {
        emit(Kind::Word, hash, textLine_, {}, textExcerpt_);
    }
}

// Gives the hash that the lexer emits for the same attribute, so the order of parts must stay in
// step with startAttribute(): element, 0, attribute, 0, value. The zero bytes keep "ab" + "c"
// apart from "a" + "bc". The value is hashed as passed, without decoding entities.
uint64_t Lexer::attributeHash(std::string_view element, std::string_view attribute,
                              std::string_view value)
{
    Hash h;
    h.reset(seed(Kind::Attribute));
    for (char c : element)
        h.add(lower(static_cast<unsigned char>(c)));
    h.add(0);
    for (char c : attribute)
        h.add(lower(static_cast<unsigned char>(c)));
    h.add(0);
    // A value that repeats the attribute's name counts as empty, so checked="CHECKED", checked=""
    // and a bare checked all get one hash.
    if (text::startsWithNoCase(value, attribute) && value.size() == attribute.size())
        return finalHash(h.value());
    bool lastCr = false;
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '\n' && lastCr) {
            lastCr = false;
            continue;
        }
        lastCr = c == '\r';
        h.add(c == '\r' ? static_cast<unsigned char>('\n') : c);
    }
    return finalHash(h.value());
}

// The one place where an item is recorded, apart from the short branch of emitWord(). It finalises
// the hash itself, so callers pass the raw value. The excerpt is left empty for the next item.
void Lexer::emit(Kind kind, uint64_t hash, int line, std::string_view name, std::string& excerpt)
{
    const uint64_t h = finalHash(hash);
    if (keepHashes_)
        hashes_.push_back(h);
    // count_ is still the index of this item, counted from 0, because it is raised only below.
    // With a capture of -1 no item matches.
    if (int64_t(count_) == capture_) {
        captured_.kind = kind;
        captured_.line = line;
        captured_.hash = h;
        captured_.name.assign(name);
        captured_.excerpt.swap(excerpt);
    }
    // A sum ignores the order of items yet still notices repeats; with an exclusive or, two equal
    // items would cancel out.
    sum_ += h;
    ++count_;
    if (!excerpt.empty())
        excerpt.clear();
}

// A CR raises the count at once and an LF directly after it is skipped, so CR LF, a lone CR and a
// lone LF are each one line, even when a chunk ends between CR and LF.
void Lexer::countLine(unsigned char c)
{
    if (c == '\n') {
        if (!prevCr_)
            ++line_;
        prevCr_ = false;
    } else if (c == '\r') {
        ++line_;
        prevCr_ = true;
    } else {
        prevCr_ = false;
    }
}

void Lexer::feed(const char* data, size_t n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    // A byte-order mark at the start is no content.
    while (offset_ < 3 && i < n) {
        static constexpr unsigned char bom[3] = {0xEF, 0xBB, 0xBF};
        if (p[i] != bom[offset_]) {
            const std::string held = head_;
            head_.clear();
            offset_ = 3;
            for (char c : held) {
                step(static_cast<unsigned char>(c));
                countLine(static_cast<unsigned char>(c));
            }
            break;
        }
        head_ += char(p[i]);
        ++offset_;
        ++i;
        if (offset_ == 3)
            head_.clear();
    }
    while (i < n) {
        // The common states read runs of bytes without the general step,
        // keeping the hash in a local; step() takes the rest, one byte at a
        // time, with the same result.
        const State at = state_;
        if (at == State::Text && preDepth_ == 0 && !collect_) {
            // When runText() stops at a '<' or '&' without changing state, it could not finish the
            // token in this chunk; that byte must go on to step() below, or the loop would call
            // runText() on it forever.
            i = runText(p, i, n);
            if (i == n)
                break;
            // a '<' or '&' runText leaves to the step
            if (state_ != at || (p[i] != '<' && p[i] != '&'))
                continue;
        } else if (at == State::QuotedValue && !collect_) {
            // After a '<', or inside server code, valueByte() has to see each byte to find the
            // start or end of the code, so the bulk run is skipped.
            if (!serverInValue_ && !valuePendingLt_) {
                const size_t end = quote_ == '"' ? findAny<'"', '&', '<', '\r', '\n'>(p, i, n)
                                                 : findAny<'\'', '&', '<', '\r', '\n'>(p, i, n);
                if (end > i) {
                    // The run holds no line break, entity or '<', so it can be hashed as it
                    // stands; the CR state is cleared because the byte before whatever follows is
                    // no longer a CR.
                    attrHash_.add(p + i, end - i);
                    attrLastCr_ = false;
                    if (valueIsName_) {
                        for (size_t k = i; k < end && valueIsName_; ++k) {
                            if (valueNameAt_ < attrName_.size
                                && lower(p[k]) == static_cast<unsigned char>(attrName_.bytes[valueNameAt_]))
                                ++valueNameAt_;
                            else
                                valueIsName_ = false;
                        }
                    }
                    i = end;
                }
                if (i == n)
                    break;
            }
            // The quote ends the value even in the middle of server code; endAttribute() then
            // closes that code as well.
            if (p[i] == quote_) {
                endAttribute();
                state_ = State::Attrs;
                ++i;
                continue;
            }
            if (p[i] == '&') {
                // If the scan reaches the end of the chunk, the '&' falls through to step(), whose
                // Entity state can carry a half-read name into the next chunk.
                const size_t end = scanEntity(p, i, n);
                if (end < n) {
                    entityReturn_ = State::QuotedValue;
                    // finishEntity() returns false when it has used up a ';', so reading goes on
                    // one byte further; any other byte is read again as part of the value.
                    i = finishEntity(p[end], false) ? end : end + 1;
                    continue;
                }
            }
        } else if (at == State::RawText && !rcdata_ && rawMatched_ == 0 && !collect_) {
            // the middle of a line goes straight to the line's hash
            BlockText& b = block_;
            while (i < n) {
                // After a plaintext tag no end tag is looked for, so '<' is ordinary content there
                // and need not stop the run.
                const size_t end = rawToEnd_ ? findAny<' ', '\t', '\r', '\n', '\f', '\v'>(p, i, n)
                                             : findAny<'<', ' ', '\t', '\r', '\n', '\f', '\v'>(p, i, n);
                if (end > i) {
                    // The first visible byte of a line goes through put(), which sets
                    // lineHasContent; the rest of the run can then be added in one go.
                    if (!b.lineHasContent) {
                        b.put(p[i], nullptr);
                        ++i;
                    }
                    // Same take-over of inner blanks as in put(). No excerpt blanks need care,
                    // since this path runs only while collect_ is off.
                    if (b.inBlanks) {
                        b.line = b.withBlanks;
                        b.inBlanks = false;
                    }
                    b.line.add(p + i, end - i);
                    b.lastCr = false;
                    i = end;
                }
                if (i == n)
                    break;
                const unsigned char c = p[i];
                // A '<' may begin the end tag, and matching that is the work of step().
                if (c == '<' && !rawToEnd_)
                    break;
                if ((c == ' ' || c == '\t') && !b.lineHasContent) {
                    // indentation: set aside
                    b.lastCr = false;
                } else if ((c == ' ' || c == '\t') && b.lineHasContent) {
                    if (!b.inBlanks) {
                        b.withBlanks = b.line;
                        b.inBlanks = true;
                    }
                    b.withBlanks.add(c);
                    b.lastCr = false;
                } else {
                    b.put(c, nullptr);
                    countLine(c);
                }
                ++i;
            }
            if (i == n)
                break;
        } else if (at == State::TagName || at == State::EndTagName) {
            // Reads the rest of a name that an earlier chunk or step() began. At the end of the
            // chunk the part read so far stays in tagName_ and the next call carries on.
            Name& name = tagName_;
            while (i < n && !isBlank(p[i]) && p[i] != '/' && p[i] != '>')
                name.add(lower(p[i++]));
            if (i == n)
                break;
            const unsigned char c = p[i++];
            // Has to come before startTagEnd(): it ends the open word before a raw block can start
            // and it discards the attribute prefix of the previous tag.
            tagNameDone();
            if (at == State::EndTagName) {
                state_ = c == '>' ? State::Text : State::EndTagRest;
            } else if (c == '>') {
                startTagEnd();
            } else {
                state_ = State::Attrs;
                selfClose_ = c == '/';
            }
            countLine(c);
            continue;
        } else if (at == State::Attrs && !collect_) {
            const size_t from = i;
            // No progress and an unchanged state mean that an attribute name runs to the end of
            // the chunk; step() then takes its first byte and the AttrName state collects the
            // rest.
            i = runAttributes(p, i, n);
            if (i != from || state_ != at)
                continue;
        } else if (at == State::Comment && !collect_) {
            // up to the next '-', which may end the comment
            const size_t end = findAny<'-', '\r', '\n'>(p, i, n);
            // Dashes held back in pendingEnd_ belong before these bytes, so while there are any,
            // blockUntil() must decide about them first.
            if (end > i && pendingEnd_ == 0) {
                for (size_t k = i; k < end; ++k)
                    block_.put(p[k], nullptr);
                i = end;
                if (i == n)
                    break;
            }
        } else if (at == State::AttrName) {
            while (i < n && !isBlank(p[i]) && p[i] != '=' && p[i] != '/' && p[i] != '>')
                attrName_.add(lower(p[i++]));
            if (i == n)
                break;
            if (p[i] == '=') {
                startAttribute();
                ++i;
                // A quote that is already in the chunk saves a trip through BeforeValue; at the
                // end of the chunk, or before a blank or an unquoted value, that state sorts it
                // out.
                if (i < n && (p[i] == '"' || p[i] == '\'')) {
                    quote_ = p[i++];
                    state_ = State::QuotedValue;
                } else {
                    state_ = State::BeforeValue;
                }
                continue;
            }
        }
        const unsigned char c = p[i++];
        // The line is counted after the step, so an item that begins at a line break gets the
        // number of the line which the break ends.
        step(c);
        countLine(c);
    }
}

// Text outside tags, as words: runs until a byte the general step must
// take (a '<' that starts no plain tag in this chunk, an entity cut by the
// end of the chunk) or a state other than text.
size_t Lexer::runText(const unsigned char* p, size_t i, size_t n)
{
    // Mirrors textOpen_ in a local for the fast loop. Exact text left open by a pre or textarea
    // element is a different kind of item, so it is closed first and a new word begins.
    bool open = textOpen_ && !textIsExact_;
    if (textOpen_ && textIsExact_)
        endText();
    while (i < n) {
        const size_t end = findAny<'<', '&', ' ', '\t', '\n', '\r', '\f'>(p, i, n);
        if (end > i) {
            if (!open) {
                open = true;
                textHash_.reset(seed(Kind::Word));
                textLine_ = line_;
            }
            textHash_.add(p + i, end - i);
            i = end;
            if (i == n)
                break;
        }
        const unsigned char c = p[i];
        // Blanks only separate words, so any run of them, line breaks included, has the same
        // effect as a single space.
        if (kByteClass.of[c] == ByteClass::Blank) {
            if (open) {
                emitWord(textHash_.value());
                open = false;
            }
            do {
                if (p[i] == ' ') {
                    ++i;  // the common blank, as in indentation
                } else {
                    countLine(p[i]);
                    ++i;
                }
            } while (i < n && kByteClass.of[p[i]] == ByteClass::Blank);
            continue;
        }
        // The calls below read and change the members (tagNameDone() may end the word,
        // finishEntity() may extend it), so the local is written back before them and loaded again
        // afterwards.
        textOpen_ = open;
        textIsExact_ = false;
        if (c == '&') {
            // An entity does not split a word: "a&amp;b" is the one word "a&b", since the decoded
            // bytes join the same textHash_. If the entity touches the end of the chunk, step()
            // starts over from the '&'.
            const size_t end = scanEntity(p, i, n);
            if (end == n)
                return i;
            entityReturn_ = State::Text;
            i = finishEntity(p[end], false) ? end : end + 1;
        } else {
            // "<name ...", "</name>" here; anything else, or a name cut by
            // the end of the chunk, is the step's
            if (i + 2 >= n)
                return i;
            const bool endTag = p[i + 1] == '/';
            // For "</b>" the name starts two bytes on, for "<b>" one. Nothing has been changed up
            // to the point where the whole name is known to lie in the chunk, so returning i lets
            // step() read the tag from its '<'.
            const size_t from = i + (endTag ? 2 : 1);
            if (!isLetter(p[from]))
                return i;
            size_t to = from;
            while (to < n && kByteClass.of[p[to]] != ByteClass::Blank && p[to] != '/' && p[to] != '>')
                ++to;
            if (to == n)
                return i;
            tagName_.set(lower(p[from]));
            for (size_t k = from + 1; k < to; ++k)
                tagName_.add(lower(p[k]));
            // Set before tagNameDone(), which reads it to recognise the end of a pre element.
            endTag_ = endTag;
            const unsigned char t = p[to];
            tagNameDone();
            if (endTag) {
                state_ = t == '>' ? State::Text : State::EndTagRest;
            } else if (t == '>') {
                selfClose_ = false;
                startTagEnd();
            } else {
                state_ = State::Attrs;
                selfClose_ = t == '/';
            }
            countLine(t);
            i = to + 1;
            if (state_ == State::Attrs)
                i = runAttributes(p, i, n);
        }
        // The tag may have opened a pre or raw element or left its attributes unfinished. The rest
        // is then not plain words, and feed() has to choose the path anew.
        if (state_ != State::Text || preDepth_ > 0)
            return i;
        open = textOpen_;
    }
    // A word that reaches the end of the chunk is not emitted; it stays open in the members and
    // may go on in the next chunk.
    textOpen_ = open;
    textIsExact_ = false;
    return i;
}

// The attributes of a start tag, from the Attrs state: names and quoted
// values that lie whole in the chunk and hold nothing the value state must
// look at (an entity, a '<', a line break). Anything else is handed to the
// states at the point it starts.
size_t Lexer::runAttributes(const unsigned char* p, size_t i, size_t n)
{
    while (i < n) {
        const unsigned char c = p[i];
        if (kByteClass.of[c] == ByteClass::Blank) {
            countLine(c);
            ++i;
            continue;
        }
        if (c == '>') {
            startTagEnd();
            return i + 1;
        }
        if (c == '/') {
            selfClose_ = true;
            ++i;
            continue;
        }
        size_t e = i + 1;
        while (e < n && kByteClass.of[p[e]] != ByteClass::Blank && p[e] != '=' && p[e] != '/' && p[e] != '>')
            ++e;
        // Nothing of this name has been stored yet and the state is still Attrs, so it can be read
        // again from i.
        if (e == n)
            return i;
        // A '/' closes the element only if no attribute follows it, so any name takes the mark
        // back.
        selfClose_ = false;
        attrName_.set(lower(c));
        for (size_t k = i + 1; k < e; ++k)
            attrName_.add(lower(p[k]));
        // Without a '=' directly after the name, the AttrName state decides: in "checked>" the
        // attribute is complete, in "a = b" the value is still to come.
        state_ = State::AttrName;
        if (p[e] != '=')
            return e;
        startAttribute();
        const size_t v = e + 1;
        state_ = State::BeforeValue;
        if (v == n || (p[v] != '"' && p[v] != '\''))
            return v;
        quote_ = p[v];
        state_ = State::QuotedValue;
        const size_t close = quote_ == '"' ? findAny<'"', '&', '<', '\r', '\n'>(p, v + 1, n)
                                           : findAny<'\'', '&', '<', '\r', '\n'>(p, v + 1, n);
        // Something in the value needs a closer look, or the quote is not in this chunk. None of
        // the value has been hashed yet, so the QuotedValue state can read it from its first byte.
        if (close == n || p[close] != quote_)
            return v + 1;
        if (close > v + 1) {
            attrHash_.add(p + v + 1, close - v - 1);
            attrLastCr_ = false;
            // A value of another length cannot repeat the name, which spares the comparison and
            // keeps the index below inside the name.
            if (close - v - 1 != attrName_.size) {
                valueIsName_ = false;
            } else {
                for (size_t k = v + 1; k < close && valueIsName_; ++k) {
                    if (lower(p[k]) == static_cast<unsigned char>(attrName_.bytes[valueNameAt_]))
                        ++valueNameAt_;
                    else
                        valueIsName_ = false;
                }
            }
        }
        endAttribute();
        state_ = State::Attrs;
        i = close + 1;
    }
    return i;
}

// Reads the entity starting at p[i] == '&' into entity_, as the entity
// state would; returns the index of the byte after it, or n when the chunk
// ends first (nothing is then changed but entity_).
size_t Lexer::scanEntity(const unsigned char* p, size_t i, size_t n)
{
    // Leaves the name without '&' and ';', with a hexadecimal mark stored as 'x': "&#X41;" gives
    // "#x41". A '&' followed by neither '#' nor a letter leaves entity_ empty, which
    // finishEntity() takes as a plain '&'.
    entity_.clear();
    size_t j = i + 1;
    if (j >= n)
        return n;
    if (p[j] == '#') {
        entity_ += '#';
        ++j;
        if (j < n && (p[j] == 'x' || p[j] == 'X')) {
            entity_ += 'x';
            ++j;
        }
        const bool hex = entity_.size() == 2;
        // The cap keeps a long run of digits or letters from growing entity_ without bound; step()
        // applies the same cap, so both ways cut at the same byte.
        while (j < n && (hex ? isHexDigit(p[j]) : isDigit(p[j])) && entity_.size() < kMaxEntityBytes)
            entity_ += char(p[j++]);
    } else if (isLetter(p[j])) {
        while (j < n && (isLetter(p[j]) || isDigit(p[j])) && entity_.size() < kMaxEntityBytes)
            entity_ += char(p[j++]);
    }
    return j;
}

// Text inside a textarea keeps its blanks, text inside a title is split into words even within
// pre, and elsewhere an open pre element decides.
bool Lexer::exactText() const
{
    return rcdata_ ? rcdataExact_ : preDepth_ > 0;
}

void Lexer::textByte(unsigned char c)
{
    const bool exact = exactText();
    // Words and exact text are separate items, so a change of mode ends the open one.
    if (textOpen_ && exact != textIsExact_)
        endText();
    if (!exact) {
        if (isBlank(c)) {
            endText();
            return;
        }
    } else {
        // In exact text blanks count, but the style of line break does not: CR LF and CR are both
        // hashed as a single LF.
        if (c == '\n' && textLastCr_) {
            textLastCr_ = false;
            return;
        }
        textLastCr_ = c == '\r';
        if (c == '\r')
            c = '\n';
    }
    if (!textOpen_) {
        textOpen_ = true;
        textIsExact_ = exact;
        textHash_.reset(seed(exact ? Kind::Exact : Kind::Word));
        textLine_ = line_;
    }
    textHash_.add(c);
    if (collect_)
        addExcerpt(&textExcerpt_, c);
}

void Lexer::endText()
{
    if (!textOpen_)
        return;
    emit(textIsExact_ ? Kind::Exact : Kind::Word, textHash_.value(), textLine_, {}, textExcerpt_);
    textOpen_ = false;
    textLastCr_ = false;
}

// Runs once the whole tag name is known, for start and end tags alike. Inline tags leave the open
// text alone, so "a<b>b</b>c" is the one word "abc", while "a<br>b" gives two. The cached
// attribute prefix is dropped because it contains the previous tag's name.
void Lexer::tagNameDone()
{
    tagPrefixValid_ = false;
    if (!isInline(tagName_.packed, tagName_.size))
        endText();
    // A stray end tag must not take the depth below zero, or a later pre element would not be seen
    // as open.
    if (endTag_ && tagName_.size == 3 && tagName_.packed == pack("pre") && preDepth_ > 0)
        --preDepth_;
}

// Acts on the '>' of a start tag and picks how the content is read: raw block, text with entities
// but no tags, preformatted text, or ordinary text. A self-closed tag opens none of the special
// modes handled in the switch.
void Lexer::startTagEnd()
{
    state_ = State::Text;
    const bool selfClose = selfClose_;
    selfClose_ = false;
    // The packed form covers eight bytes, which just fits "textarea". Longer names are set to 0
    // here so that they cannot match by their beginning; "plaintext", with nine, is compared in
    // full below.
    const uint64_t n = tagName_.size <= 8 ? tagName_.packed : 0;
    auto raw = [&](bool rcdata) {
        // The raw text ends at this sequence, "</script" for a script, which step() matches one
        // byte at a time in lower case.
        rawEnd_ = "</";
        rawEnd_.append(tagName_.view());
        rawName_ = tagName_;
        rawMatched_ = 0;
        state_ = State::RawText;
        if (rcdata) {
            rcdata_ = true;
            rcdataExact_ = n == pack("textarea");
        } else {
            startBlock(Kind::Block, tagName_.view());
        }
    };
    switch (n) {
    case pack("script"):
    case pack("style"):
    case pack("xmp"):
    case pack("listing"):
        if (!selfClose)
            raw(false);
        break;
    case pack("textarea"):
    case pack("title"):
        if (!selfClose)
            raw(true);
        break;
    case pack("pre"):
        if (!selfClose)
            ++preDepth_;
        break;
    default:
        break;
    }
    if (tagName_.size == 9 && tagName_.view() == "plaintext") {
        startBlock(Kind::Block, tagName_.view());
        rawToEnd_ = true;
        state_ = State::RawText;
    }
}

// Prepares the hash for a value still to come and has to be paired with endAttribute(). Seed,
// element and zero byte are the same for all attributes of a tag, so that prefix is computed for
// the first one and copied for the rest.
void Lexer::startAttribute()
{
    attrOpen_ = true;
    if (!tagPrefixValid_) {
        tagPrefix_.reset(seed(Kind::Attribute));
        tagPrefix_.add(tagName_.view());
        tagPrefix_.add(0);
        tagPrefixValid_ = true;
    }
    attrHash_ = tagPrefix_;
    attrHash_.add(attrName_.view());
    attrHash_.add(0);
    // The hash as it would be with an empty value, kept for the case that the value turns out to
    // repeat the name.
    attrEmptyHash_ = attrHash_.value();
    valueIsName_ = true;
    valueNameAt_ = 0;
    attrLine_ = line_;
    attrLastCr_ = false;
    valuePendingLt_ = false;
    serverInValue_ = false;
}

// Takes one byte of a value. With raw set it is a byte of the page; a byte decoded from an entity
// comes with raw false, so "&lt;?" does not start server code. Server code is emitted as an item
// of its own, and its bytes still count in the attribute's hash.
void Lexer::valueByte(unsigned char c, bool raw)
{
    if (raw) {
        // server code inside the value, as the page holds it
        if (serverInValue_) {
            if (valueServerPending_) {
                if (c == '>') {
                    emit(Kind::Server, valueServer_.finish(), valueServerLine_, "?", valueServerExcerpt_);
                    serverInValue_ = false;
                    valueServerPending_ = false;
                } else if (c != valueServerClose_) {
                    valueServer_.put(valueServerClose_, collect_ ? &valueServerExcerpt_ : nullptr);
                    valueServerPending_ = false;
                    valueServer_.put(c, collect_ ? &valueServerExcerpt_ : nullptr);
                } else {
                    valueServer_.put(valueServerClose_, collect_ ? &valueServerExcerpt_ : nullptr);
                }
            } else if (c == valueServerClose_) {
                valueServerPending_ = true;
            } else {
                valueServer_.put(c, collect_ ? &valueServerExcerpt_ : nullptr);
            }
        } else if (valuePendingLt_ && (c == '?' || c == '%')) {
            serverInValue_ = true;
            valueServerClose_ = c;
            valueServerPending_ = false;
            valueServer_.start(finalHash(seed(Kind::Server) + c));
            valueServerLine_ = line_;
            valueServerExcerpt_.clear();
        }
        valuePendingLt_ = c == '<';
    }
    // Line breaks in values are hashed as LF, in the same way as attributeHash() does it.
    if (c == '\n' && attrLastCr_) {
        attrLastCr_ = false;
        return;
    }
    attrLastCr_ = c == '\r';
    if (c == '\r')
        c = '\n';
    attrHash_.add(c);
    if (valueIsName_) {
        if (valueNameAt_ < attrName_.size && lower(c) == static_cast<unsigned char>(attrName_.bytes[valueNameAt_]))
            ++valueNameAt_;
        else
            valueIsName_ = false;
    }
    if (collect_)
        addExcerpt(&attrExcerpt_, c);
}

// Emits the open attribute and does nothing when there is none. Server code that the value's end
// has cut short is emitted first, with a held-back mark counted as its content.
void Lexer::endAttribute()
{
    if (!attrOpen_)
        return;
    if (serverInValue_) {
        if (valueServerPending_)
            valueServer_.put(valueServerClose_, collect_ ? &valueServerExcerpt_ : nullptr);
        emit(Kind::Server, valueServer_.finish(), valueServerLine_, "?", valueServerExcerpt_);
        serverInValue_ = false;
    }
    // The whole name must have been matched: value "check" of attribute checked still has
    // valueIsName_ set, but valueNameAt_ is 5 and not 7.
    const bool asName = valueIsName_ && valueNameAt_ == attrName_.size;
    emit(Kind::Attribute, asName ? attrEmptyHash_ : attrHash_.value(), attrLine_, attrName_.view(), attrExcerpt_);
    attrOpen_ = false;
}

// Any block ends the open text first, so "a<!-- x -->b" is two words. Kind and name go into the
// starting hash, which keeps a script and a style element with equal content apart.
void Lexer::startBlock(Kind kind, std::string_view name)
{
    endText();
    Hash h;
    h.reset(seed(kind));
    h.add(name);
    block_.start(h.value());
    blockKind_ = kind;
    blockLine_ = line_;
    blockName_.assign(name);
    blockExcerpt_.clear();
    pendingEnd_ = 0;
}

void Lexer::blockByte(unsigned char c)
{
    block_.put(c, collect_ ? &blockExcerpt_ : nullptr);
}

void Lexer::endBlock()
{
    emit(blockKind_, block_.finish(), blockLine_, blockName_, blockExcerpt_);
}

void Lexer::rawContent(unsigned char c)
{
    if (!rcdata_) {
        blockByte(c);
    } else if (c == '&') {
        startEntity(State::RawText);
    } else {
        textByte(c);
    }
}

// The end tag did not come after all, so the bytes held back while matching are handed on as
// content. The counter is cleared first, so the next byte starts a fresh match.
void Lexer::flushRawMatch()
{
    const size_t n = rawMatched_;
    rawMatched_ = 0;
    for (size_t k = 0; k < n; ++k)
        rawContent(static_cast<unsigned char>(rawEnd_[k]));
}

// Feeds the text an entity stands for; the item's excerpt gets the entity
// as written.
void Lexer::decoded(std::string_view bytes, std::string_view source)
{
    // entityReturn_ tells where the entity stood, so it has to be set before this is called.
    const bool value = entityReturn_ == State::QuotedValue || entityReturn_ == State::UnquotedValue;
    const bool keep = collect_;
    // Collecting is paused so that the decoded bytes reach the hash but not the excerpt, which
    // gets the source text below.
    collect_ = false;
    for (char b : bytes) {
        if (value)
            valueByte(static_cast<unsigned char>(b), false);
        else
            textByte(static_cast<unsigned char>(b));
    }
    collect_ = keep;
    if (collect_) {
        std::string& excerpt = value ? attrExcerpt_ : textExcerpt_;
        for (char c : source)
            addExcerpt(&excerpt, static_cast<unsigned char>(c));
    }
}

// Ends the entity in entity_ at the byte `next`; true when `next` still has
// to be read as the byte after the entity.
bool Lexer::finishEntity(unsigned char next, bool atEnd)
{
    // The state goes back before anything is decoded, so the caller can continue from state_ as
    // soon as this returns.
    state_ = entityReturn_;
    const bool inValue = entityReturn_ == State::QuotedValue || entityReturn_ == State::UnquotedValue;
    if (entity_.empty()) {
        decoded("&", "&");
        return !atEnd;
    }
    const std::string written = "&" + entity_ + (!atEnd && next == ';' ? ";" : "");
    if (entity_[0] == '#') {
        const bool hex = entity_.size() > 1 && entity_[1] == 'x';
        const std::string digits = entity_.substr(hex ? 2 : 1);
        // "&#" and "&#x" without digits are ordinary text, and the next byte, even a ';', is read
        // again as text.
        if (digits.empty()) {
            decoded("&" + entity_, "&" + entity_);
            return !atEnd;
        }
        uint64_t v = 0;
        for (char d : digits) {
            const int x = isDigit(static_cast<unsigned char>(d)) ? d - '0' : (lower(static_cast<unsigned char>(d)) - 'a' + 10);
            v = v * (hex ? 16 : 10) + uint64_t(x);
            // Pins the value just above the Unicode range, so further digits cannot overflow it:
            // 0x110000 * 16 + 15 fits easily and is pinned again.
            if (v > 0x10FFFF)
                v = 0x110000;
        }
        if (v >= 0xD800 && v <= 0xDFFF)
            surrogateReference_ = true;
        if (inValue)
            entityInAttribute_ = true;
        std::string s;
        // References 128-159 are mapped before encoding, so "&#150;" and a literal U+2013 in UTF-8
        // give the same hash.
        text::appendUtf8(s, windows1252(uint32_t(v)));
        decoded(s, written);
        return !atEnd && next != ';';
    }
    // Notes any entity name in a value, known or not, except "amp" in a link attribute.
    if (inValue && !(entity_ == "amp" && isLinkAttribute(attrName_.view())))
        entityInAttribute_ = true;
    const auto it = entities_.find(entity_);
    // An unknown name stays text as written. Its ';' is not consumed here, so "&foo;" ends up in
    // the hash byte for byte.
    if (it == entities_.end()) {
        decoded("&" + entity_, "&" + entity_);
        return !atEnd;
    }
    decoded(it->second, written);
    return !atEnd && next != ';';
}

// A byte of a comment or section, which `need` marks and '>' end: the
// marks are held back until it is clear whether they end the block.
void Lexer::blockUntil(unsigned char c, unsigned char mark, int need)
{
    if (c == mark) {
        ++pendingEnd_;
        return;
    }
    // More marks than needed are allowed: at "--->" three dashes are pending and need is 2, so one
    // dash goes to the content and the comment ends. In "a-b" the dash is merely put back before
    // the "b".
    const bool end = c == '>' && pendingEnd_ >= need;
    for (int k = end ? need : 0; k < pendingEnd_; ++k)
        blockByte(mark);
    pendingEnd_ = 0;
    if (end) {
        endBlock();
        state_ = State::Text;
    } else {
        blockByte(c);
    }
}

void Lexer::startEntity(State back)
{
    entity_.clear();
    entityReturn_ = back;
    state_ = State::Entity;
}

void Lexer::step(unsigned char c)
{
    // Returning means that the byte is used up; continue reads the same byte again in the state
    // just set. Every continue must therefore follow a change of state or of matching progress, or
    // the loop would not end.
    for (;;) {
        switch (state_) {
        case State::Text:
            if (c == '<') {
                state_ = State::Lt;
            } else if (c == '&') {
                startEntity(State::Text);
            } else {
                textByte(c);
            }
            return;

        // The text stays open here, since only the next byte tells whether this is markup. A '<'
        // before a digit or blank is text, so "a<3" is one word.
        case State::Lt:
            if (c == '!') {
                endText();
                bang_.clear();
                state_ = State::Bang;
            } else if (c == '?' || c == '%') {
                startBlock(Kind::Server, c == '?' ? "?" : "%");
                serverClose_ = c;
                state_ = State::Server;
            } else if (c == '/') {
                state_ = State::EndTagStart;
            } else if (isLetter(c)) {
                tagName_.set(lower(c));
                endTag_ = false;
                selfClose_ = false;
                state_ = State::TagName;
            } else {
                textByte('<');
                state_ = State::Text;
                continue;
            }
            return;

        // Collects bytes after "<!" until they tell a comment, a CDATA section, another section or
        // a declaration apart.
        case State::Bang:
            bang_ += char(c);
            if (bang_[0] == '-') {
                if (bang_.size() < 2)
                    return;
                if (bang_ == "--") {
                    startBlock(Kind::Comment, "");
                    state_ = State::Comment;
                    return;
                }
                state_ = c == '>' ? State::Text : State::Decl;
                return;
            }
            if (bang_[0] == '[') {
                static constexpr std::string_view cdata = "[CDATA[";
                // As long as the bytes are a prefix of "[CDATA[" the decision waits; the
                // comparison is case-sensitive.
                if (bang_.size() <= cdata.size() && cdata.substr(0, bang_.size()) == bang_) {
                    if (bang_.size() == cdata.size()) {
                        startBlock(Kind::Section, "CDATA");
                        sectionEnd_ = 2;
                        state_ = State::Section;
                    }
                    return;
                }
                startBlock(Kind::Section, "[");
                sectionEnd_ = 1;
                state_ = State::Section;
                // The bytes collected since the '[' are already content of the section, so they
                // are replayed: for "<![if" the match fails at 'i' and "i" is fed again. The state
                // must be Section before that.
                const std::string rest = bang_.substr(1);
                for (char r : rest)
                    step(static_cast<unsigned char>(r));
                return;
            }
            state_ = c == '>' ? State::Text : State::Decl;
            return;

        case State::TagName:
            if (isBlank(c) || c == '/' || c == '>') {
                tagNameDone();
                if (c == '>') {
                    startTagEnd();
                } else {
                    state_ = State::Attrs;
                    selfClose_ = c == '/';
                }
            } else {
                tagName_.add(lower(c));
            }
            return;

        case State::Attrs:
            if (c == '>') {
                startTagEnd();
            } else if (c == '/') {
                selfClose_ = true;
            } else if (!isBlank(c)) {
                selfClose_ = false;
                attrName_.set(lower(c));
                state_ = State::AttrName;
            }
            return;

        // A name followed by '>' or '/' is an attribute without a value; the delimiter is then
        // read again by Attrs, which ends the tag or notes the slash.
        case State::AttrName:
            if (isBlank(c)) {
                state_ = State::AfterAttrName;
            } else if (c == '=') {
                startAttribute();
                state_ = State::BeforeValue;
            } else if (c == '>' || c == '/') {
                startAttribute();
                endAttribute();
                state_ = State::Attrs;
                continue;
            } else {
                attrName_.add(lower(c));
            }
            return;

        case State::AfterAttrName:
            if (isBlank(c))
                return;
            if (c == '=') {
                startAttribute();
                state_ = State::BeforeValue;
                return;
            }
            // Blanks and then something other than '=': the name had no value, and this byte
            // belongs to whatever comes next in the tag.
            startAttribute();
            endAttribute();
            state_ = State::Attrs;
            continue;

        case State::BeforeValue:
            if (isBlank(c))
                return;
            if (c == '"' || c == '\'') {
                quote_ = c;
                state_ = State::QuotedValue;
                return;
            }
            if (c == '>') {
                endAttribute();
                startTagEnd();
                return;
            }
            state_ = State::UnquotedValue;
            continue;

        case State::QuotedValue:
            if (c == quote_) {
                endAttribute();
                state_ = State::Attrs;
            } else if (c == '&') {
                startEntity(State::QuotedValue);
            } else {
                valueByte(c, true);
            }
            return;

        // A '/' does not end an unquoted value, so href=a/b is read whole. The '>' is read again
        // so that Attrs closes the tag.
        case State::UnquotedValue:
            if (isBlank(c) || c == '>') {
                endAttribute();
                state_ = State::Attrs;
                if (c == '>')
                    continue;
            } else if (c == '&') {
                startEntity(State::UnquotedValue);
            } else {
                valueByte(c, true);
            }
            return;

        case State::EndTagStart:
            if (isLetter(c)) {
                tagName_.set(lower(c));
                endTag_ = true;
                state_ = State::EndTagName;
                return;
            }
            textByte('<');
            textByte('/');
            state_ = State::Text;
            continue;

        case State::EndTagName:
            if (isBlank(c) || c == '/' || c == '>') {
                tagNameDone();
                state_ = c == '>' ? State::Text : State::EndTagRest;
            } else {
                tagName_.add(lower(c));
            }
            return;

        case State::EndTagRest:
            if (c == '>')
                state_ = State::Text;
            return;

        case State::Comment:
            blockUntil(c, '-', 2);
            return;

        case State::Section:
            blockUntil(c, ']', sectionEnd_);
            return;

        // Declarations such as a doctype are skipped up to the '>' and yield no item, though the
        // text before them was ended at the "<!".
        case State::Decl:
            if (c == '>')
                state_ = State::Text;
            return;

        // pendingEnd_ is 0 or 1 here: one closing mark waits to see whether '>' follows, and
        // becomes content if it does not.
        case State::Server:
            if (pendingEnd_ > 0 && c == '>') {
                endBlock();
                state_ = State::Text;
                return;
            }
            if (pendingEnd_ > 0) {
                blockByte(serverClose_);
                pendingEnd_ = 0;
            }
            if (c == serverClose_)
                pendingEnd_ = 1;
            else
                blockByte(c);
            return;

        case State::RawText:
            if (rawToEnd_) {
                blockByte(c);
                return;
            }
            // The name has matched in full, but only a blank, '>' or '/' proves that it is
            // complete; "</scripts" inside a script remains content.
            if (rawMatched_ == rawEnd_.size()) {
                if (isBlank(c) || c == '>' || c == '/') {
                    rawMatched_ = 0;
                    if (rcdata_) {
                        endText();
                        rcdata_ = false;
                    } else {
                        endBlock();
                    }
                    // From here the bytes count as an ordinary end tag of the element that opened
                    // the raw text.
                    tagName_ = rawName_;
                    endTag_ = true;
                    tagNameDone();
                    state_ = c == '>' ? State::Text : State::EndTagRest;
                    return;
                }
                flushRawMatch();
                if (state_ != State::RawText)
                    continue;
                rawContent(c);
                return;
            }
            if (lower(c) == static_cast<unsigned char>(rawEnd_[rawMatched_])) {
                ++rawMatched_;
                return;
            }
            if (rawMatched_ > 0) {
                // For "<</script>" the second '<' breaks the match: the first is passed on as
                // content and the second is read again as the start of the end tag. The match
                // count is 0 by then, so the second round cannot come back here.
                flushRawMatch();
                if (state_ != State::RawText)
                    continue;
                continue;  // the byte may start the end tag itself
            }
            rawContent(c);
            return;

        // Collects the same names as scanEntity(), but across chunk borders; a change to what one
        // accepts has to be made in the other too.
        case State::Entity:
            if (entity_.empty()) {
                if (c == '#' || isLetter(c)) {
                    entity_ += char(c);
                    return;
                }
            } else if (entity_[0] == '#') {
                const bool hex = entity_.size() > 1 && entity_[1] == 'x';
                if (entity_.size() == 1 && (c == 'x' || c == 'X')) {
                    entity_ += 'x';
                    return;
                }
                if ((hex ? isHexDigit(c) : isDigit(c)) && entity_.size() < kMaxEntityBytes) {
                    entity_ += char(c);
                    return;
                }
            } else if ((isLetter(c) || isDigit(c)) && entity_.size() < kMaxEntityBytes) {
                entity_ += char(c);
                return;
            }
            if (finishEntity(c, false))
                continue;
            return;
        }
        return;
    }
}

// Closes whatever the end of the page cut short, so that an unterminated comment, value or script
// still counts as an item. An unfinished tag name yields none.
void Lexer::finish()
{
    // The page ended inside what looked like a byte-order mark, so the held bytes are content.
    if (offset_ < 3 && !head_.empty()) {
        const std::string held = head_;
        head_.clear();
        offset_ = 3;
        for (char c : held)
            step(static_cast<unsigned char>(c));
    }
    // Must precede the switch: finishing the entity restores the state around it, and it is that
    // state, such as QuotedValue, which still needs closing.
    if (state_ == State::Entity)
        finishEntity(0, true);
    switch (state_) {
    case State::Text:
        break;
    case State::Lt:
        textByte('<');
        break;
    case State::EndTagStart:
        textByte('<');
        textByte('/');
        break;
    case State::AttrName:
    case State::AfterAttrName:
        startAttribute();
        endAttribute();
        break;
    case State::BeforeValue:
    case State::QuotedValue:
    case State::UnquotedValue:
        endAttribute();
        break;
    case State::Comment:
        // Marks held back for an end that never came are part of the content.
        for (int k = 0; k < pendingEnd_; ++k)
            blockByte('-');
        endBlock();
        break;
    case State::Section:
        for (int k = 0; k < pendingEnd_; ++k)
            blockByte(']');
        endBlock();
        break;
    case State::Server:
        if (pendingEnd_ > 0)
            blockByte(serverClose_);
        endBlock();
        break;
    case State::RawText:
        if (!rawToEnd_) {
            // Does the same for a partly matched end tag, before the block or text it belongs to
            // is emitted.
            flushRawMatch();
            if (state_ == State::Entity)
                finishEntity(0, true);
        }
        if (rcdata_)
            endText();
        else
            endBlock();
        break;
    default:
        break;
    }
    endText();
    state_ = State::Text;
}

} // namespace pw::tidy::content
