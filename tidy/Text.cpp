/*
 * Converts text between UTF-8, UTF-16 and code pages 1251 and 866, and checks UTF-8 that arrives
 * in chunks. Decoding goes through Unicode code points: appendUtf8 writes them for the 1251 and
 * UTF-16 readers, and decodeUtf8 reads them for the checker and the 866 writer. The failure policy
 * differs by direction: utf8ToCp866 replaces what it cannot read or map and carries on, while
 * utf16ToUtf8 and Utf8Check report bad input to the caller. Utf8Check alone keeps state between
 * calls, so its chunks must be fed in stream order.
 */
#include "Text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace pw::tidy::text {
namespace {

#include "CodePageTables.inc"

// Unicode -> 866 byte for the characters above ASCII: a direct table for
// U+0400-U+045F (Cyrillic, the common case), a sorted list for the rest.
struct Reverse {
    // Sorted by code point for the binary search in lookup.
    std::array<std::pair<char16_t, unsigned char>, 128> rows;
    std::array<unsigned char, 0x60> cyrillic{};  // 0 where 866 has no byte
    Reverse()
    {
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char16_t u = kCp866ToUnicode[b];
            rows[size_t(b - 0x80)] = {u, static_cast<unsigned char>(b)};
            if (u >= 0x400 && u < 0x460)
                cyrillic[u - 0x400] = static_cast<unsigned char>(b);
        }
        std::sort(rows.begin(), rows.end());
    }
    int lookup(char32_t cp) const
    {
        // 0 can mark a gap because the constructor stores only bytes from 0x80 up.
        if (cp >= 0x400 && cp < 0x460)
            return cyrillic[cp - 0x400] ? cyrillic[cp - 0x400] : -1;
        if (cp > 0xFFFF)
            return -1;
        // Byte 0 sorts before every stored byte, so the search lands on the row of this code point
        // if there is one.
        const auto it = std::lower_bound(rows.begin(), rows.end(), std::make_pair(char16_t(cp), static_cast<unsigned char>(0)));
        return it != rows.end() && it->first == cp ? it->second : -1;
    }
};

} // namespace

// Surrogates and values above U+10FFFF come out as U+FFFD, so the output stays valid UTF-8. U+0416
// becomes D0 96: 0xC0 | 0x10, then 0x80 | 0x16.
void appendUtf8(std::string& out, char32_t cp)
{
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Returns the sequence length, or 0 with *cp untouched when the input is empty, cut short or
// malformed. The caller has to tell a cut sequence from a bad one itself, as Utf8Check::feed does.
int decodeUtf8(const unsigned char* p, size_t n, char32_t* cp)
{
    if (n == 0)
        return 0;
    const unsigned char c = p[0];
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    int len;
    char32_t v;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
        len = 2, v = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, v = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, v = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (n < size_t(len))
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (p[k] & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte sequence
    // must reach.
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    *cp = v;
    return len;
}

// Once invalid, the verdict stays and later chunks are ignored. A sequence still pending after the
// last chunk does not clear valid_ here.
void Utf8Check::feed(const unsigned char* p, size_t n)
{
    if (!valid_)
        return;
    size_t i = 0;
    // finish a sequence cut by the previous chunk
    while (pendingLen_ > 0 && i < n) {
        // a pending sequence is shorter than its lead byte asks, and at most 3 bytes
        if ((p[i] & 0xC0) != 0x80 || pendingLen_ >= pendingWant_ || pendingLen_ >= int(sizeof pending_)) {
            valid_ = false;
            return;
        }
        pending_[pendingLen_++] = p[i++];
        if (pendingLen_ == pendingWant_) {
            // The full check waits for the last byte. E2 82 at the end of one chunk and AC at the
            // start of the next are joined here and decoded as one three-byte sequence.
            char32_t cp;
            if (decodeUtf8(pending_, size_t(pendingLen_), &cp) != pendingLen_) {
                valid_ = false;
                return;
            }
            pendingLen_ = 0;
        }
    }
    while (i < n) {
        // ASCII eight bytes at a time
        while (i + 8 <= n) {
            // memcpy allows any alignment; the mask finds a high bit in any of the eight bytes.
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (w & 0x8080808080808080ull)
                break;
            i += 8;
        }
        // The fast loop can stop exactly at n, where p[i] would be past the chunk.
        if (i >= n)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        nonAscii_ = true;
        // two-byte sequences (Cyrillic, Greek, ...) checked in place
        if (c >= 0xC2 && c <= 0xDF && i + 1 < n) {
            // Leads C0 and C1 are kept out by the range above, so no overlong check is needed. A
            // lead that is the chunk's last byte goes on to the pending path.
            if ((p[i + 1] & 0xC0) != 0x80) {
                valid_ = false;
                return;
            }
            i += 2;
            continue;
        }
        char32_t cp;
        const int len = decodeUtf8(p + i, n - i, &cp);
        if (len > 0) {
            i += size_t(len);
            continue;
        }
        // cut at the end of the chunk, or invalid
        const size_t left = n - i;
        const size_t want = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // Only a sequence that asks for more bytes than are left can be a cut one. A stray
        // continuation byte has want 0 and fails, as does a complete sequence that decodeUtf8
        // refused.
        bool prefixOk = want > left;
        for (size_t k = 1; prefixOk && k < left; ++k)
            prefixOk = (p[i + k] & 0xC0) == 0x80;
        if (!prefixOk) {
            valid_ = false;
            return;
        }
        // At most 3 bytes, since want is no more than 4 and left is smaller.
        std::memcpy(pending_, p + i, left);
        pendingLen_ = int(left);
        pendingWant_ = int(want);
        return;
    }
}

char32_t fromCp1251(unsigned char b)
{
    return kCp1251ToUnicode[b];
}

void appendCp1251AsUtf8(std::string& out, const unsigned char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (p[i] < 0x80)
            out += char(p[i]);
        else
            appendUtf8(out, kCp1251ToUnicode[p[i]]);
    }
}

std::string cp1251ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    appendCp1251AsUtf8(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return out;
}

std::string utf8ToCp866(std::string_view utf8)
{
    // Built on the first call and only read afterwards.
    static const Reverse reverse;
    std::string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            size_t j = i + 1;
            while (j < n && p[j] < 0x80)
                ++j;
            out.append(utf8.data() + i, j - i);
            i = j;
            continue;
        }
        char32_t cp;
        const int len = decodeUtf8(p + i, n - i, &cp);
        // Skipping a single byte lets decoding resume at the next good lead; a cut E2 82 thus
        // gives two question marks.
        if (len == 0) {
            out += '?';
            ++i;
            continue;
        }
        i += size_t(len);
        const int b = reverse.lookup(cp);
        // A character without an 866 byte is kept as a decimal reference, so a U+20AC missing from
        // the table would read "&#8364;".
        if (b >= 0)
            out += char(b);
        else
            out += "&#" + std::to_string(uint32_t(cp)) + ';';
    }
    return out;
}

// On an unpaired surrogate it returns false at once, with *out holding the text before it. An odd
// byte count also gives false, but only after every whole unit is converted.
bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string* out)
{
    out->clear();
    out->reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t units = bytes.size() / 2;
    auto unit = [&](size_t k) {
        return bigEndian ? char32_t(p[2 * k] << 8 | p[2 * k + 1]) : char32_t(p[2 * k + 1] << 8 | p[2 * k]);
    };
    for (size_t k = 0; k < units; ++k) {
        char32_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (k + 1 >= units)
                return false;
            const char32_t low = unit(k + 1);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            ++k;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
        appendUtf8(*out, u);
    }
    return bytes.size() % 2 == 0;
}

// The inverse of the pairing in utf16ToUtf8, without a byte-order mark. cp must not exceed
// U+10FFFF, and a surrogate value is written unchanged.
void appendUtf16(std::string& out, char32_t cp, bool bigEndian)
{
    auto put = [&](char32_t u) {
        if (bigEndian) {
            out += char(u >> 8);
            out += char(u & 0xFF);
        } else {
            out += char(u & 0xFF);
            out += char(u >> 8);
        }
    };
    if (cp >= 0x10000) {
        cp -= 0x10000;
        put(0xD800 + (cp >> 10));
        put(0xDC00 + (cp & 0x3FF));
    } else {
        put(cp);
    }
}

// Folds ASCII letters only, independent of the locale; other bytes must match exactly. An empty
// prefix matches everything.
bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z')
            a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = char(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

} // namespace pw::tidy::text
