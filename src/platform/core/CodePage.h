#pragma once
// Code pages 1251 (Windows Cyrillic) and 866 (OEM Cyrillic) with our own
// tables, both directions, plus fast byte paths to and from UTF-8.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace pw::codepage {

// Byte used for a character the code page cannot hold.
constexpr char kSubstitute = '?';

QString fromCp1251(QByteArrayView bytes);
// Characters that 1251 cannot hold become kSubstitute; *firstUnmappable gets
// the index (in UTF-16 units) of the first one, or -1.
QByteArray toCp1251(QStringView text, qsizetype* firstUnmappable = nullptr);

QString fromCp866(QByteArrayView bytes);
QByteArray toCp866(QStringView text, qsizetype* firstUnmappable = nullptr);

// OEM-to-ANSI as one block: 866 bytes to 1251 bytes (unmappable: kSubstitute).
QByteArray oem866ToAnsi1251(QByteArrayView bytes);

// Byte paths used for large documents (no QString in between).
QByteArray cp1251ToUtf8(QByteArrayView bytes);
// Valid UTF-8 in; code points that 1251 cannot hold become kSubstitute and
// *firstUnmappableByte gets the byte offset of the first one in the input,
// or -1. Invalid UTF-8 sequences count as unmappable.
QByteArray utf8ToCp1251(QByteArrayView utf8, qsizetype* firstUnmappableByte = nullptr);

// As utf8ToCp1251, but a code point that 1251 cannot hold is written as the
// HTML numeric character reference "&#N;" (N decimal); an invalid sequence
// becomes kSubstitute.
QByteArray utf8ToCp1251WithReferences(QByteArrayView utf8);

// True when the bytes are valid UTF-8 (no overlongs, no surrogates, <= U+10FFFF).
bool isValidUtf8(QByteArrayView bytes);
// True when any byte is >= 0x80.
bool hasNonAscii(QByteArrayView bytes);

// The 1251 byte (0..255) that holds a code point, or -1.
int cp1251ByteFor(char32_t codePoint);
// Decodes the UTF-8 sequence at bytes[pos] (strictly, as isValidUtf8):
// returns its length (1 for ASCII) and sets *codePoint, or 0 when the
// sequence is invalid or pos is out of range.
int decodeUtf8At(QByteArrayView bytes, qsizetype pos, char32_t* codePoint);

} // namespace pw::codepage
