#pragma once
// Shared pieces of the lexers: byte classes, keyword tables, token output.

#include "Highlighter.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <initializer_list>
#include <string>
#include <vector>

namespace lex::detail {

// Byte classes. Bytes from 0x80 up (UTF-8 sequences) count as letters, so a
// Cyrillic word stays one token.
enum : std::uint8_t {
    kSpace = 1,    // blank, tab, CR, LF, FF, VT
    kDigit = 2,    // 0-9
    kIdStart = 4,  // letter, '_', byte >= 0x80
    kIdChar = 8,   // kIdStart or digit
    kHex = 16,     // 0-9 a-f A-F
};

struct ByteClasses {
    std::uint8_t v[256];
    constexpr ByteClasses() : v()
    {
        for (int c = 0; c < 256; ++c) {
            std::uint8_t f = 0;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v')
                f |= kSpace;
            if (c >= '0' && c <= '9')
                f |= kDigit | kIdChar | kHex;
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80)
                f |= kIdStart | kIdChar;
            if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
                f |= kHex;
            v[c] = f;
        }
    }
};
inline constexpr ByteClasses kClasses{};

inline bool is(char c, std::uint8_t cls) { return (kClasses.v[static_cast<unsigned char>(c)] & cls) != 0; }
inline bool isSpace(char c) { return is(c, kSpace); }
inline bool isDigit(char c) { return is(c, kDigit); }
inline bool isIdStart(char c) { return is(c, kIdStart); }
inline bool isIdChar(char c) { return is(c, kIdChar); }
inline bool isHex(char c) { return is(c, kHex); }
inline bool isAsciiAlpha(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Length of the run of bytes of class `cls` at [i, n).
inline std::size_t runOf(const char* p, std::size_t i, std::size_t n, std::uint8_t cls)
{
    std::size_t j = i;
    while (j < n && is(p[j], cls))
        ++j;
    return j - i;
}

// Does [i, n) begin with `lit`? `ci`: ignoring ASCII letter case (`lit` in lower case).
inline bool startsWith(const char* p, std::size_t i, std::size_t n, const char* lit, std::size_t len,
                       bool ci = false)
{
    if (i > n || n - i < len)
        return false;
    if (!ci)
        return std::memcmp(p + i, lit, len) == 0;
    for (std::size_t k = 0; k < len; ++k)
        if (lower(p[i + k]) != lit[k])
            return false;
    return true;
}

// Position of `lit` in [i, n), or n.
inline std::size_t find(const char* p, std::size_t i, std::size_t n, const char* lit, std::size_t len)
{
    while (i < n) {
        const void* hit = std::memchr(p + i, lit[0], n - i);
        if (!hit)
            return n;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - p);
        if (n - i < len)
            return n;
        if (std::memcmp(p + i, lit, len) == 0)
            return i;
        ++i;
    }
    return n;
}

// Position of the first byte `a` or `b` in [i, n), or n.
inline std::size_t findEither(const char* p, std::size_t i, std::size_t n, char a, char b)
{
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
        if (mask)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        i += 16;
    }
#endif
    while (i < n && p[i] != a && p[i] != b)
        ++i;
    return i;
}

// A fixed set of words, each with a small kind number (> 0), looked up by an
// open-addressed hash table built once. Lookups allocate nothing.
class KeywordSet {
public:
    static constexpr std::size_t kMaxLen = 40;

    explicit KeywordSet(bool caseInsensitive) : ci_(caseInsensitive) {}

    KeywordSet& add(std::uint8_t kind, std::initializer_list<const char*> words)
    {
        for (const char* w : words)
            addWord(w, kind);
        return *this;
    }

    // Kind of the word [s, s + n), 0 when it is not in the set.
    std::uint8_t find(const char* s, std::size_t n) const
    {
        if (n == 0 || n > kMaxLen || slots_.empty())
            return 0;
        std::size_t h = hash(s, n) & mask_;
        for (;;) {
            const Slot& slot = slots_[h];
            if (slot.kind == 0)
                return 0;
            if (slot.len == n && equal(pool_.data() + slot.offset, s, n))
                return slot.kind;
            h = (h + 1) & mask_;
        }
    }

    std::size_t size() const { return count_; }

private:
    struct Slot {
        std::uint32_t offset = 0;
        std::uint8_t len = 0;
        std::uint8_t kind = 0;
    };

    std::size_t hash(const char* s, std::size_t n) const
    {
        std::size_t h = n * 0x9E3779B1u;
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<unsigned char>(ci_ ? lower(s[i]) : s[i])) * 0x01000193u;
        return h ^ (h >> 15);
    }

    bool equal(const char* stored, const char* s, std::size_t n) const
    {
        if (!ci_)
            return std::memcmp(stored, s, n) == 0;
        for (std::size_t i = 0; i < n; ++i)
            if (stored[i] != lower(s[i]))
                return false;
        return true;
    }

    void addWord(const char* w, std::uint8_t kind)
    {
        const std::size_t n = std::strlen(w);
        if (n == 0 || n > kMaxLen || find(w, n) != 0)
            return;
        if ((count_ + 1) * 4 > slots_.size())
            rehash(slots_.empty() ? 256 : slots_.size() * 2);
        std::string word(w, n);
        if (ci_)
            for (char& c : word)
                c = lower(c);
        Slot slot;
        slot.offset = static_cast<std::uint32_t>(pool_.size());
        slot.len = static_cast<std::uint8_t>(n);
        slot.kind = kind;
        pool_ += word;
        insert(slot);
        ++count_;
    }

    void insert(const Slot& slot)
    {
        std::size_t h = hash(pool_.data() + slot.offset, slot.len) & mask_;
        while (slots_[h].kind != 0)
            h = (h + 1) & mask_;
        slots_[h] = slot;
    }

    void rehash(std::size_t size)
    {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(size, Slot{});
        mask_ = size - 1;
        for (const Slot& s : old)
            if (s.kind != 0)
                insert(s);
    }

    bool ci_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
    std::string pool_;
};

// Appends tokens, joining a token to the previous one when both are of the
// same class and adjoin.
class Emitter {
public:
    Emitter(std::vector<Token>& out, LexerId id) : out_(out), id_(id) {}

    void operator()(std::size_t start, std::size_t len, std::uint8_t attr)
    {
        if (len == 0)
            return;
        if (!out_.empty()) {
            Token& b = out_.back();
            if (b.attr == attr && b.lexer == id_ && b.start + b.length == start) {
                b.length += static_cast<std::uint32_t>(len);
                return;
            }
        }
        Token& t = out_.emplace_back();
        t.start = static_cast<std::uint32_t>(start);
        t.length = static_cast<std::uint32_t>(len);
        t.lexer = id_;
        t.attr = attr;
    }

    std::vector<Token>& out() { return out_; }

private:
    std::vector<Token>& out_;
    LexerId id_;
};

// A 20-bit hash of a here-document terminator, never 0.
inline std::uint32_t terminatorHash(const char* s, std::size_t n)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(s[i])) * 16777619u;
    h = (h ^ (h >> 20)) & 0xFFFFFu;
    return h == 0 ? 1 : h;
}

} // namespace lex::detail
