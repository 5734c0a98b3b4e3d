/*
 * Converts between a document's stored bytes and the UTF-8 text used for editing. Decoding picks
 * an encoding and a line-break style, then strips the mark or translates code page 1251; the
 * caller hands the encoding back to encodeDocument, which reverses the step. Line breaks pass
 * through both directions unchanged. The functions share no state.
 */
#include "DocumentText.h"

#include "CharsetDeclaration.h"
#include "CodePage.h"

#include <cstring>
#include <utility>

namespace pw {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qsizetype kBomSize = 3;

bool startsWithBom(QByteArrayView bytes)
{
    return bytes.size() >= kBomSize && std::memcmp(bytes.data(), kBom, kBomSize) == 0;
}

void locate(QByteArrayView utf8, qsizetype offset, UnmappableChar* bad)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    int line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < offset; ++i) {
        // A CR directly before an LF is passed over, so the pair counts as one line, at the LF.
        if (p[i] == '\n' || (p[i] == '\r' && (i + 1 >= utf8.size() || p[i + 1] != '\n'))) {
            ++line;
            lineStart = i + 1;
        }
    }
    int column = 1;
    // UTF-8 continuation bytes (10xxxxxx) are not counted, which makes the column one of code
    // points.
    for (qsizetype i = lineStart; i < offset; ++i)
        if ((p[i] & 0xC0) != 0x80)
            ++column;
    char32_t cp = 0;
    if (!codepage::decodeUtf8At(utf8, offset, &cp))
        cp = 0xFFFD;
    bad->byteOffset = offset;
    bad->line = line;
    bad->column = column;
    bad->codePoint = cp;
}

} // namespace

QByteArray repairUtf8(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8);
    qsizetype i = 0;
    while (i < bytes.size()) {
        char32_t cp;
        const int len = codepage::decodeUtf8At(bytes, i, &cp);
        if (len) {
            out.append(bytes.data() + i, len);
            i += len;
        } else {
            // Only one byte is consumed before decoding is tried again, so valid sequences after a
            // bad byte survive. Example: D0 9F FF keeps D0 9F and turns FF into "я".
            out.append(codepage::cp1251ToUtf8(bytes.sliced(i, 1)));
            ++i;
        }
    }
    return out;
}

TextEncoding detectEncoding(QByteArrayView bytes)
{
    if (startsWithBom(bytes))
        return TextEncoding::Utf8Bom;
    // With non-ASCII bytes present the bytes alone decide, and a charset the page declares is not
    // consulted.
    if (codepage::hasNonAscii(bytes))
        return codepage::isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp1251;
    // Plain ASCII reads the same either way: the page's own declaration
    // decides what its later non-ASCII text is saved as.
    if (findCharsetDeclaration(bytes).charset == DeclaredCharset::Utf8)
        return TextEncoding::Utf8;
    return TextEncoding::Cp1251;
}

LineBreak detectLineBreak(QByteArrayView bytes)
{
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == '\n')
            return LineBreak::Lf;
        // Looking ahead at the first CR tells CR LF from a lone CR, even when the CR is the last
        // byte.
        if (p[i] == '\r')
            return (i + 1 < n && p[i + 1] == '\n') ? LineBreak::CrLf : LineBreak::Cr;
    }
    return LineBreak::CrLf;
}

DecodedDocument decodeDocument(QByteArrayView bytes)
{
    DecodedDocument d;
    d.encoding = detectEncoding(bytes);
    d.lineBreak = detectLineBreak(bytes);
    switch (d.encoding) {
    case TextEncoding::Cp1251:
        d.utf8 = codepage::cp1251ToUtf8(bytes);
        break;
    case TextEncoding::Utf8:
        d.utf8 = bytes.toByteArray();
        break;
    case TextEncoding::Utf8Bom: {
        const QByteArrayView body = bytes.sliced(kBomSize);
        // detectEncoding returns on the mark without validating the rest, so the body is checked
        // here.
        d.utf8 = codepage::isValidUtf8(body) ? body.toByteArray() : repairUtf8(body);
        break;
    }
    }
    return d;
}

bool encodeDocument(QByteArrayView utf8, TextEncoding encoding, bool refuseUnmappable,
                    QByteArray* out, UnmappableChar* bad)
{
    QByteArray result;
    switch (encoding) {
    case TextEncoding::Utf8:
        result = utf8.toByteArray();
        break;
    case TextEncoding::Utf8Bom:
        result.reserve(utf8.size() + kBomSize);
        result.append(kBom, kBomSize);
        result.append(utf8.data(), utf8.size());
        break;
    case TextEncoding::Cp1251: {
        qsizetype first = -1;
        result = codepage::utf8ToCp1251(utf8, &first);
        if (first >= 0) {
            if (refuseUnmappable) {
                if (bad)
                    locate(utf8, first, bad);
                // A refusal leaves *out untouched.
                return false;
            }
            // Converts again from the UTF-8 text, since the first result already holds
            // substitutes. U+2192 becomes "&#8594;".
            result = codepage::utf8ToCp1251WithReferences(utf8);
        }
        break;
    }
    }
    if (out)
        *out = std::move(result);
    return true;
}

const char* lineBreakBytes(LineBreak lb)
{
    switch (lb) {
    case LineBreak::Lf:
        return "\n";
    case LineBreak::Cr:
        return "\r";
    case LineBreak::CrLf:
        break;
    }
    return "\r\n";
}

} // namespace pw
