#pragma once
// How a document's bytes map to the editor's text: encoding and line-break
// style are detected on load and kept for the save.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace pw {

enum class TextEncoding { Cp1251, Utf8, Utf8Bom };
enum class LineBreak { CrLf, Lf, Cr };

// A document is UTF-8 when it starts with a UTF-8 byte-order mark or is valid
// UTF-8 holding non-ASCII bytes; a plain-ASCII document is UTF-8 when it
// declares that charset (CharsetDeclaration.h); otherwise code page 1251.
TextEncoding detectEncoding(QByteArrayView bytes);
// The style of the first line break in the bytes; CR LF when there is none.
LineBreak detectLineBreak(QByteArrayView bytes);

struct DecodedDocument {
    QByteArray utf8;        // the text in UTF-8, without BOM, line breaks as found
    TextEncoding encoding = TextEncoding::Cp1251;
    LineBreak lineBreak = LineBreak::CrLf;
};
DecodedDocument decodeDocument(QByteArrayView bytes);
// UTF-8 text whose invalid bytes are taken as code page 1251 characters, so
// that a damaged UTF-8 file still shows every byte and loses nothing.
QByteArray repairUtf8(QByteArrayView bytes);

// A character of the text that the target code page cannot hold.
struct UnmappableChar {
    qsizetype byteOffset = -1;   // in the UTF-8 text
    int line = 0;                // from 1
    int column = 0;              // from 1, in characters
    char32_t codePoint = 0;
};

// Encode UTF-8 text (line breaks already in the wanted style) for saving.
// For Cp1251: returns false and fills *bad when a character cannot be held
// and `refuseUnmappable` is set; otherwise such characters are written as
// HTML numeric character references ("&#NNNN;").
bool encodeDocument(QByteArrayView utf8, TextEncoding encoding, bool refuseUnmappable,
                    QByteArray* out, UnmappableChar* bad);

const char* lineBreakBytes(LineBreak lb);

} // namespace pw
