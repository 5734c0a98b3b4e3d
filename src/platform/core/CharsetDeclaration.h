#pragma once
// The character set a page declares for itself: <meta charset=...>,
// <meta http-equiv="Content-Type" content="...; charset=...">, or the
// encoding of an XML declaration, within the page's first 1,024 bytes.
#include <QByteArrayView>

namespace pw {

enum class DeclaredCharset {
    None,     // no declaration
    Utf8,
    Cp1251,   // windows-1251
    Other,    // a name we do not read pages in
};

struct CharsetDeclaration {
    DeclaredCharset charset = DeclaredCharset::None;
    // The declared name's bytes [begin, end) in the scanned text (inside
    // any quotes), so that a command can replace just the name.
    qsizetype begin = -1;
    qsizetype end = -1;
};

inline constexpr qsizetype kCharsetScanLimit = 1024;

// The first declaration in bytes [0, kCharsetScanLimit); comments and the
// attribute values of other tags are skipped as a browser skips them.
CharsetDeclaration findCharsetDeclaration(QByteArrayView bytes);

// The character set a name stands for (case and surrounding blanks aside):
// "utf-8", "utf8", "windows-1251", "cp1251" and their other common labels.
DeclaredCharset charsetForName(QByteArrayView name);

} // namespace pw
