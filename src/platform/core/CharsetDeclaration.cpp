/*
 * Finds the charset that an HTML or XML text declares for itself, and where in the bytes the name
 * stands. The search tries an XML declaration at the very start, then walks the markup until a
 * meta tag yields a name. Both routes read attributes with nextAttribute, which moves a position
 * owned by the caller, and both end in declaration(), which trims the name and classifies it.
 * Every view passed along begins at byte 0 of the input, so the offsets in the result hold for the
 * caller's bytes too.
 */
#include "CharsetDeclaration.h"

#include <QByteArray>

namespace pw {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isLetter(char c)
{
    const char l = lower(c);
    return l >= 'a' && l <= 'z';
}

// True when the text at pos starts with `word` (lower-case), ignoring case.
bool startsWithAt(QByteArrayView b, qsizetype pos, const char* word)
{
    // The length test comes before the read, so a text that ends inside the word gives false.
    for (qsizetype i = 0; word[i]; ++i)
        if (pos + i >= b.size() || lower(b[pos + i]) != word[i])
            return false;
    return true;
}

bool equalsIgnoringCase(QByteArrayView b, const char* word)
{
    qsizetype i = 0;
    for (; word[i]; ++i)
        if (i >= b.size() || lower(b[i]) != word[i])
            return false;
    // Both must end together: "charsets" does not equal "charset".
    return i == b.size();
}

// The value is kept as offsets, without its quotes, because the result reports a position and not
// just a name.
struct Attribute {
    QByteArrayView name;
    qsizetype valueBegin = 0, valueEnd = 0;
};

// Reads one attribute of a tag at *pos; false at the tag's end ('>' or the
// end of the text), leaving *pos after the '>'.
bool nextAttribute(QByteArrayView b, qsizetype* pos, Attribute* a)
{
    qsizetype i = *pos;
    const qsizetype n = b.size();
    // A slash between attributes counts as a separator, so the one in "/>" never becomes a name.
    while (i < n && (isSpace(b[i]) || b[i] == '/'))
        ++i;
    if (i >= n || b[i] == '>') {
        *pos = i < n ? i + 1 : n;
        return false;
    }
    const qsizetype nameBegin = i;
    ++i;    // a name has at least one character, even '='
    while (i < n && b[i] != '=' && !isSpace(b[i]) && b[i] != '/' && b[i] != '>')
        ++i;
    a->name = b.sliced(nameBegin, i - nameBegin);
    while (i < n && isSpace(b[i]))
        ++i;
    if (i >= n || b[i] != '=') {
        // No value: the range is empty, and i already stands on the next attribute or the '>'.
        a->valueBegin = a->valueEnd = i;
        *pos = i;
        return true;
    }
    ++i;
    while (i < n && isSpace(b[i]))
        ++i;
    if (i < n && (b[i] == '"' || b[i] == '\'')) {
        const char quote = b[i++];
        a->valueBegin = i;
        // An unclosed quote takes the rest of the text as the value; the next call then returns
        // false.
        while (i < n && b[i] != quote)
            ++i;
        a->valueEnd = i;
        if (i < n)
            ++i;
    } else {
        a->valueBegin = i;
        // A slash ends an unquoted value only right before '>': charset=utf-8/> gives utf-8, while
        // content=text/html keeps its slash.
        while (i < n && !isSpace(b[i]) && b[i] != '>' && !(b[i] == '/' && i + 1 < n && b[i + 1] == '>'))
            ++i;
        a->valueEnd = i;
    }
    *pos = i;
    return true;
}

// A declared name [begin, end), trimmed.
CharsetDeclaration declaration(QByteArrayView b, qsizetype begin, qsizetype end)
{
    while (begin < end && isSpace(b[begin]))
        ++begin;
    while (end > begin && isSpace(b[end - 1]))
        --end;
    // A blank name gives the same result as no declaration, so a search through the tags goes on.
    if (begin == end)
        return {};
    return {charsetForName(b.sliced(begin, end - begin)), begin, end};
}

// "charset=NAME" inside a Content-Type value [begin, end).
CharsetDeclaration fromContentType(QByteArrayView b, qsizetype begin, qsizetype end)
{
    // startsWithAt checks only the end of the whole text; this bound keeps the match inside the
    // value. In "text/html; charset=utf-8" the word is found at 11, the '=' at 18, and the name is
    // [19, 24).
    for (qsizetype i = begin; i + 7 <= end; ++i) {
        if (!startsWithAt(b, i, "charset"))
            continue;
        qsizetype j = i + 7;
        while (j < end && isSpace(b[j]))
            ++j;
        // The word without '=' is passed over, and a later "charset" in the same value can still
        // match.
        if (j >= end || b[j] != '=')
            continue;
        ++j;
        while (j < end && isSpace(b[j]))
            ++j;
        if (j < end && (b[j] == '"' || b[j] == '\'')) {
            const char quote = b[j++];
            qsizetype k = j;
            while (k < end && b[k] != quote)
                ++k;
            return declaration(b, j, k);
        }
        qsizetype k = j;
        while (k < end && b[k] != ';' && !isSpace(b[k]))
            ++k;
        return declaration(b, j, k);
    }
    return {};
}

// The XML declaration's encoding, when the text starts with one.
CharsetDeclaration fromXmlDeclaration(QByteArrayView b)
{
    // The whitespace test keeps "<?xml-stylesheet" out; the size test must come before b[5] is
    // read.
    if (!startsWithAt(b, 0, "<?xml") || b.size() < 6 || !isSpace(b[5]))
        return {};
    qsizetype pos = 5;
    const qsizetype close = QByteArrayView(b).indexOf("?>");
    // Cut before "?>", since nextAttribute stops only at '>' and would read the '?' as a name.
    const QByteArrayView decl = b.first(close < 0 ? b.size() : close);
    Attribute a;
    while (nextAttribute(decl, &pos, &a))
        if (equalsIgnoringCase(a.name, "encoding"))
            return declaration(decl, a.valueBegin, a.valueEnd);
    return {};
}

} // namespace

DeclaredCharset charsetForName(QByteArrayView name)
{
    qsizetype begin = 0, end = name.size();
    while (begin < end && isSpace(name[begin]))
        ++begin;
    while (end > begin && isSpace(name[end - 1]))
        --end;
    const QByteArrayView n = name.sliced(begin, end - begin);
    for (const char* label : {"utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "x-unicode20utf8"})
        if (equalsIgnoringCase(n, label))
            return DeclaredCharset::Utf8;
    for (const char* label : {"windows-1251", "cp1251", "x-cp1251"})
        if (equalsIgnoringCase(n, label))
            return DeclaredCharset::Cp1251;
    // An unknown name is Other, not None, so it still ends the search as a declaration.
    return DeclaredCharset::Other;
}

CharsetDeclaration findCharsetDeclaration(QByteArrayView bytes)
{
    const QByteArrayView b = bytes.first(qMin(bytes.size(), kCharsetScanLimit));
    const CharsetDeclaration xml = fromXmlDeclaration(b);
    if (xml.charset != DeclaredCharset::None)
        return xml;

    const qsizetype n = b.size();
    qsizetype pos = 0;
    while (pos < n) {
        if (b[pos] != '<') {
            ++pos;
            continue;
        }
        if (startsWithAt(b, pos, "<!--")) {
            // Searching from pos + 2 lets the opening dashes close the comment too, so "<!-->" is
            // complete in itself.
            const qsizetype close = b.indexOf("-->", pos + 2);
            if (close < 0)
                break;
            pos = close + 3;
            continue;
        }
        // The byte after the name is tested so that "<metadata" is handled as another tag.
        if (startsWithAt(b, pos, "<meta") && pos + 5 < n && (isSpace(b[pos + 5]) || b[pos + 5] == '/')) {
            pos += 5;
            Attribute a;
            CharsetDeclaration charset, content;
            bool contentType = false;
            // The tag is read to its end before deciding, because http-equiv may follow content.
            // The first charset that is not blank is kept.
            while (nextAttribute(b, &pos, &a)) {
                if (equalsIgnoringCase(a.name, "charset") && charset.charset == DeclaredCharset::None)
                    charset = declaration(b, a.valueBegin, a.valueEnd);
                else if (equalsIgnoringCase(a.name, "http-equiv"))
                    contentType = equalsIgnoringCase(b.sliced(a.valueBegin, a.valueEnd - a.valueBegin), "content-type");
                else if (equalsIgnoringCase(a.name, "content") && content.charset == DeclaredCharset::None)
                    content = fromContentType(b, a.valueBegin, a.valueEnd);
            }
            // A charset attribute wins over content, which counts only beside
            // http-equiv="content-type".
            if (charset.charset != DeclaredCharset::None)
                return charset;
            if (contentType && content.charset != DeclaredCharset::None)
                return content;
            continue;
        }
        const bool endTag = pos + 1 < n && b[pos + 1] == '/';
        const qsizetype nameAt = pos + (endTag ? 2 : 1);
        if (nameAt < n && isLetter(b[nameAt])) {
            // Another tag: its attribute values may hold anything, even '>'.
            pos = nameAt;
            while (pos < n && !isSpace(b[pos]) && b[pos] != '>')
                ++pos;
            Attribute a;
            // Run only to move pos past the tag's own '>', so a "<meta charset=...>" quoted in an
            // attribute value is not taken for a tag.
            while (nextAttribute(b, &pos, &a)) {
            }
            continue;
        }
        // A doctype, a processing instruction or "</" before a non-letter ends at the first '>',
        // quoted or not.
        if (pos + 1 < n && (b[pos + 1] == '!' || b[pos + 1] == '/' || b[pos + 1] == '?')) {
            const qsizetype close = b.indexOf('>', pos + 1);
            if (close < 0)
                break;
            pos = close + 1;
            continue;
        }
        // A '<' that opens no markup, as in "a < b", is plain text.
        ++pos;
    }
    return {};
}

} // namespace pw
