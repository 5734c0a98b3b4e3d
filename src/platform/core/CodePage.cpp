/*
 * Converts text between two Cyrillic code pages, UTF-16 and UTF-8 by table lookup. Decoding
 * indexes a 256-entry forward table; encoding goes through a ReverseTable, which is built from
 * that forward table on first use and then shared by later calls. The UTF-8 paths work on bytes
 * directly: they hop over ASCII runs with skipAscii, then handle the non-ASCII bytes by table or
 * through decodeUtf8Sequence, the one strict decoder behind conversion and validation. A character
 * with no place in the target is replaced, and the conversion goes on.
 */
#include "CodePage.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace pw::codepage {

namespace {

#include "CodePageTables.inc"

// Reverse lookup for one code page: BMP code unit -> byte. Byte 0 is held only
// by U+0000, so 0 elsewhere means "not in the code page".
class ReverseTable {
public:
    // Inverts the forward table. If two bytes mapped to the same code unit, the higher one would
    // win, as the loop runs upwards.
    explicit ReverseTable(const char16_t (&forward)[256])
    {
        bytes_.fill(0);
        for (int b = 0; b < 256; ++b)
            bytes_[forward[b]] = static_cast<uint8_t>(b);
    }
    // -1 when the code point is not in the code page.
    int lookup(char32_t cp) const
    {
        // ASCII is returned as it is. This also answers U+0000 with a real 0, before the zero test
        // below can take it for a missing entry.
        if (cp < 0x80)
            return static_cast<int>(cp);
        // The array covers 16-bit values only, so a larger code point has to stop here before it
        // is used as an index.
        if (cp > 0xFFFF)
            return -1;
        const uint8_t b = bytes_[cp];
        return b ? b : -1;
    }

private:
    // One entry for each char16_t value, so nothing in a forward table can index past the end.
    // That makes 64 KB per code page.
    std::array<uint8_t, 0x10000> bytes_;
};

// The first call builds the table on the heap and later calls return the same one. C++ initialises
// a local static once even when several threads arrive together.
const ReverseTable& reverse1251()
{
    static const auto table = std::make_unique<ReverseTable>(kCp1251ToUnicode);
    return *table;
}

const ReverseTable& reverse866()
{
    static const auto table = std::make_unique<ReverseTable>(kCp866ToUnicode);
    return *table;
}

// UTF-8 form of every 1251 byte: length in [0], bytes in [1..3].
struct Utf8Forms {
    std::array<std::array<uint8_t, 4>, 256> forms;
    // Table values are 16-bit, so three bytes are enough for each form. Byte 0xC6 is U+0416: 0xC0
    // | 0x10 gives D0 and 0x80 | 0x16 gives 96, stored as {2, D0, 96, 0}.
    Utf8Forms()
    {
        for (int b = 0; b < 256; ++b) {
            const char32_t c = kCp1251ToUnicode[b];
            auto& f = forms[b];
            if (c < 0x80) {
                f = {1, static_cast<uint8_t>(c), 0, 0};
            } else if (c < 0x800) {
                f = {2, static_cast<uint8_t>(0xC0 | (c >> 6)), static_cast<uint8_t>(0x80 | (c & 0x3F)), 0};
            } else {
                f = {3, static_cast<uint8_t>(0xE0 | (c >> 12)), static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)),
                     static_cast<uint8_t>(0x80 | (c & 0x3F))};
            }
        }
    }
};

const Utf8Forms& utf8Forms()
{
    static const Utf8Forms forms;
    return forms;
}

// The top bit of each of eight bytes; a byte has it set exactly when it is not ASCII.
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// Length of the run of ASCII bytes starting at p (up to end).
inline const uint8_t* skipAscii(const uint8_t* p, const uint8_t* end)
{
    // Tests eight bytes per step. memcpy allows the read at an unaligned address, and the mask
    // test gives the same answer in either byte order. A word with a high bit in it ends the loop
    // without moving p.
    while (end - p >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        if (w & kHighBits)
            break;
        p += 8;
    }
    // Handles a tail shorter than eight bytes and finds the exact spot inside the word that
    // stopped the loop above. The result is a pointer to the first non-ASCII byte, or end, so
    // callers subtract to get the length.
    while (p < end && *p < 0x80)
        ++p;
    return p;
}

// One byte gives exactly one UTF-16 unit, so the size is known beforehand and decoding cannot
// fail.
QString decodeWith(QByteArrayView bytes, const char16_t (&table)[256])
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    // Bytes are read as unsigned because a plain char of 0x80 or more could be negative and index
    // before the table.
    const auto* src = reinterpret_cast<const uint8_t*>(bytes.data());
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        dst[i] = table[src[i]];
    return out;
}

// Writes one byte per character and reports the position of the first one that had to be replaced.
// For "a", a surrogate pair and "b" the result is "a?b" with first = 1, the index of the pair's
// high half.
QByteArray encodeWith(QStringView text, const ReverseTable& table, qsizetype* firstUnmappable)
{
    QByteArray out;
    out.reserve(text.size());
    qsizetype first = -1;
    const qsizetype n = text.size();
    const char16_t* s = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            out.append(static_cast<char>(u));
            continue;
        }
        // Remembered before a pair moves i on, so that the reported index is where the character
        // starts.
        const qsizetype start = i;
        int b = -1;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            ++i;                      // a pair is one character, never in these code pages
        } else if (!QChar::isSurrogate(u)) {
            // A lone surrogate skips the lookup and keeps b at -1, so it is replaced like any
            // other character without a byte.
            b = table.lookup(u);
        }
        if (b < 0) {
            if (first < 0)
                first = start;
            out.append(codepage::kSubstitute);
        } else {
            out.append(static_cast<char>(b));
        }
    }
    if (firstUnmappable)
        *firstUnmappable = first;
    return out;
}

// Decodes one UTF-8 sequence starting at p (a byte >= 0x80). Returns its
// length and sets *cp, or returns 0 when the sequence is invalid.
inline int decodeUtf8Sequence(const uint8_t* p, const uint8_t* end, char32_t* cp)
{
    const uint8_t b0 = p[0];
    const qsizetype avail = end - p;
    // Lead bytes C0 and C1 are left out because they could only start overlong forms. D0 96
    // decodes as (0x10 << 6) | 0x16 = U+0416. The length test comes before p[1] is read, so a
    // sequence cut off by the end is invalid and not read past. *cp is set only on success.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (avail < 2 || (p[1] & 0xC0) != 0x80)
            return 0;
        *cp = (char32_t(b0 & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (avail < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80)
            return 0;
        // The second byte decides the range: E0 A0 starts at U+0800, the lowest value that needs
        // three bytes.
        if (b0 == 0xE0 && p[1] < 0xA0)
            return 0;                 // overlong
        // ED A0 would be U+D800, the first surrogate.
        if (b0 == 0xED && p[1] >= 0xA0)
            return 0;                 // surrogate
        *cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (avail < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80)
            return 0;
        if (b0 == 0xF0 && p[1] < 0x90)
            return 0;                 // overlong
        // F4 90 would be 0x110000, one past the last code point.
        if (b0 == 0xF4 && p[1] >= 0x90)
            return 0;                 // above U+10FFFF
        *cp = (char32_t(b0 & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6)
            | (p[3] & 0x3F);
        return 4;
    }
    // Reached for 80 to C1 (stray continuation bytes and overlong leads) and for F5 to FF.
    return 0;
}

} // namespace


QString fromCp1251(QByteArrayView bytes)
{
    return decodeWith(bytes, kCp1251ToUnicode);
}

QByteArray toCp1251(QStringView text, qsizetype* firstUnmappable)
{
    return encodeWith(text, reverse1251(), firstUnmappable);
}

QString fromCp866(QByteArrayView bytes)
{
    return decodeWith(bytes, kCp866ToUnicode);
}

QByteArray toCp866(QStringView text, qsizetype* firstUnmappable)
{
    return encodeWith(text, reverse866(), firstUnmappable);
}

QByteArray oem866ToAnsi1251(QByteArrayView bytes)
{
    static const auto table = [] {
        std::array<char, 256> t{};
        const ReverseTable& to1251 = reverse1251();
        for (int b = 0; b < 256; ++b) {
            const int a = to1251.lookup(kCp866ToUnicode[b]);
            t[b] = a < 0 ? kSubstitute : static_cast<char>(a);
        }
        return t;
    }();
    QByteArray out(bytes.size(), Qt::Uninitialized);
    const auto* src = reinterpret_cast<const uint8_t*>(bytes.data());
    char* dst = out.data();
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        dst[i] = table[src[i]];
    return out;
}

QByteArray cp1251ToUtf8(QByteArrayView bytes)
{
    const auto* begin = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto* end = begin + bytes.size();
    const auto& forms = utf8Forms().forms;

    // Exact output size first, so the fill pass never reallocates.
    qsizetype size = 0;
    // This loop and the fill loop below must walk the input alike, or the fill would not match the
    // computed size.
    for (const uint8_t* p = begin; p < end;) {
        const uint8_t* q = skipAscii(p, end);
        size += q - p;
        for (p = q; p < end && *p >= 0x80; ++p)
            size += forms[*p][0];
    }
    // Equal sizes mean that each byte has a one-byte form, so the input is ASCII and can be
    // returned unchanged.
    if (size == bytes.size())
        return bytes.toByteArray();

    QByteArray out(size, Qt::Uninitialized);
    auto* dst = reinterpret_cast<uint8_t*>(out.data());
    for (const uint8_t* p = begin; p < end;) {
        const uint8_t* q = skipAscii(p, end);
        std::memcpy(dst, p, q - p);
        dst += q - p;
        for (p = q; p < end && *p >= 0x80; ++p) {
            const auto& f = forms[*p];
            dst[0] = f[1];
            dst[1] = f[2];
            // A two-byte form at the very end of the output has no third byte left in the buffer,
            // so that byte is written only when it belongs to the form.
            if (f[0] == 3)
                dst[2] = f[3];
            dst += f[0];
        }
    }
    return out;
}

QByteArray utf8ToCp1251(QByteArrayView utf8, qsizetype* firstUnmappableByte)
{
    const auto* begin = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto* end = begin + utf8.size();
    const ReverseTable& table = reverse1251();
    qsizetype first = -1;

    // A sequence of two to four bytes gives one byte and an invalid byte gives one byte, so the
    // input size is enough.
    QByteArray out(utf8.size(), Qt::Uninitialized);   // never longer than the input
    char* dst = out.data();
    for (const uint8_t* p = begin; p < end;) {
        const uint8_t* q = skipAscii(p, end);
        std::memcpy(dst, p, q - p);
        dst += q - p;
        p = q;
        while (p < end && *p >= 0x80) {
            char32_t cp = 0;
            const int len = decodeUtf8Sequence(p, end, &cp);
            const int b = len ? table.lookup(cp) : -1;
            if (b < 0) {
                if (first < 0)
                    first = p - begin;
                *dst++ = kSubstitute;
            } else {
                *dst++ = static_cast<char>(b);
            }
            // After an invalid sequence only its first byte is passed over, and decoding tries
            // again at the next one. A cut-off E2 82 therefore gives two substitutes.
            p += len ? len : 1;
        }
    }
    out.truncate(dst - out.data());
    if (firstUnmappableByte)
        *firstUnmappableByte = first;
    return out;
}

QByteArray utf8ToCp1251WithReferences(QByteArrayView utf8)
{
    const auto* begin = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto* end = begin + utf8.size();
    const ReverseTable& table = reverse1251();

    // A reference ("&#1114111;" at most) can be longer than its sequence, so
    // the buffer grows when it runs short.
    constexpr qsizetype kMaxReference = 10;
    QByteArray out(utf8.size() + 64, Qt::Uninitialized);
    qsizetype used = 0;
    // Makes room for `need` more bytes, growing by half as well so that many references do not
    // each cause a resize. A resize can move the buffer, so pointers into it must be taken after
    // this call.
    auto room = [&](qsizetype need) {
        if (out.size() - used < need)
            out.resize(out.size() + out.size() / 2 + need);
    };
    for (const uint8_t* p = begin; p < end;) {
        const uint8_t* q = skipAscii(p, end);
        room(q - p);
        std::memcpy(out.data() + used, p, q - p);
        used += q - p;
        p = q;
        while (p < end && *p >= 0x80) {
            room(kMaxReference);
            // Taken anew for each character, as room() above may have moved the data.
            char* dst = out.data() + used;
            char32_t cp = 0;
            const int len = decodeUtf8Sequence(p, end, &cp);
            if (!len) {
                *dst = kSubstitute;
                ++used;
                ++p;
                continue;
            }
            p += len;
            const int b = table.lookup(cp);
            if (b >= 0) {
                *dst = static_cast<char>(b);
                ++used;
                continue;
            }
            // The digits come out lowest first and are copied back in reverse: U+4E2D is 20013,
            // collected as 3, 1, 0, 0, 2 and written as "&#20013;". The largest code point has
            // seven digits. cp is at least 0x80 here, so there is at least one digit.
            char digits[8];
            int nd = 0;
            for (uint32_t v = cp; v; v /= 10)
                digits[nd++] = static_cast<char>('0' + v % 10);
            *dst++ = '&';
            *dst++ = '#';
            while (nd)
                *dst++ = digits[--nd];
            *dst++ = ';';
            used = dst - out.data();
        }
    }
    out.truncate(used);
    return out;
}

// Stops at the first bad sequence. Empty and pure ASCII input count as valid.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        p = skipAscii(p, end);
        while (p < end && *p >= 0x80) {
            char32_t cp;
            const int len = decodeUtf8Sequence(p, end, &cp);
            if (!len)
                return false;
            p += len;
        }
    }
    return true;
}

bool hasNonAscii(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto* end = p + bytes.size();
    return skipAscii(p, end) != end;
}

int cp1251ByteFor(char32_t codePoint)
{
    return reverse1251().lookup(codePoint);
}

// The position is checked first, then ASCII is handled here because decodeUtf8Sequence expects a
// lead byte of 0x80 or more. *codePoint stays as it was when the result is 0.
int decodeUtf8At(QByteArrayView bytes, qsizetype pos, char32_t* codePoint)
{
    if (pos < 0 || pos >= bytes.size())
        return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + pos;
    if (*p < 0x80) {
        *codePoint = *p;
        return 1;
    }
    return decodeUtf8Sequence(p, reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size(), codePoint);
}

} // namespace pw::codepage
