#pragma once
// Character work of the checker program: UTF-8, UTF-16, code pages 1251 and
// 866. Plain C++ over byte strings; the program links no Qt.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pw::tidy::text {

// Appends the UTF-8 form of a code point (an invalid one as U+FFFD).
void appendUtf8(std::string& out, char32_t cp);

// Decodes the strict UTF-8 sequence at p (no overlongs, no surrogates,
// <= U+10FFFF); returns its length, or 0 when it is invalid or cut short.
int decodeUtf8(const unsigned char* p, size_t n, char32_t* cp);

// Checks UTF-8 validity over a stream of chunks.
class Utf8Check {
public:
    void feed(const unsigned char* p, size_t n);
    // Valid up to here, counting an unfinished sequence at the end as invalid.
    bool valid() const { return valid_ && pendingLen_ == 0; }
    bool nonAscii() const { return nonAscii_; }

private:
    bool valid_ = true;
    bool nonAscii_ = false;
    unsigned char pending_[4] = {};
    int pendingLen_ = 0;
    int pendingWant_ = 0;
};

// Code page 1251 (byte 0x98, which has no character, stands for U+0098).
char32_t fromCp1251(unsigned char b);
void appendCp1251AsUtf8(std::string& out, const unsigned char* p, size_t n);
std::string cp1251ToUtf8(std::string_view bytes);

// UTF-8 to code page 866; a character that 866 cannot hold is written as the
// numeric reference "&#N;", an invalid byte as "?".
std::string utf8ToCp866(std::string_view utf8);

// Decodes UTF-16 (no byte-order mark) into UTF-8. False when the bytes are
// not valid UTF-16 (a lone surrogate, an odd byte at the end).
bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string* out);
void appendUtf16(std::string& out, char32_t cp, bool bigEndian);

// ASCII case-insensitive comparison of a prefix.
bool startsWithNoCase(std::string_view s, std::string_view prefix);

} // namespace pw::tidy::text
