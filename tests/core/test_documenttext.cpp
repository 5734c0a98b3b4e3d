/*
 * Checks how the bytes of a page become UTF-8 text plus a remembered encoding and line break, and
 * how that text is written back. detectEncoding looks at the byte order mark, then at the validity
 * of non-ASCII bytes, and for pure ASCII at a charset declaration near the start. decodeDocument
 * returns the text with the encoding that encodeDocument needs to restore the same bytes. When the
 * target is Windows-1251, a flag decides whether an unmappable character stops the encoding or is
 * written as a numeric reference.
 */
#include "CharsetDeclaration.h"
#include "CodePage.h"
#include "DocumentText.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace pw;

namespace {

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(static_cast<char>(v));
    return b;
}

// The UTF-8 form of U+FEFF. The cases put it in front of their contents to make files with a byte
// order mark.
const QByteArray kBom = bytes({0xEF, 0xBB, 0xBF});

// Reads up to the terminating zero, so text with a NUL inside would be cut; such cases use a
// QByteArray with an explicit length instead.
QByteArray u8(const char16_t* text)
{
    return QString::fromUtf16(text).toUtf8();
}

} // namespace

TEST(DocumentText, DetectEncoding)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        TextEncoding expected;
    };
    // The mark decides first, even with nothing after it, but only when all three bytes are there.
    // Without it, one malformed sequence anywhere makes the whole file 1251: "Дом " is valid
    // UTF-8, yet the final 0xE4 opens a three-byte sequence that never comes. ASCII without a
    // declaration also counts as 1251.
    const Case cases[] = {
        {"empty", QByteArray(), TextEncoding::Cp1251},
        {"ascii only", "<html></html>\r\n", TextEncoding::Cp1251},
        {"bom only", kBom, TextEncoding::Utf8Bom},
        {"bom and ascii", kBom + "<p>", TextEncoding::Utf8Bom},
        {"bom and cyrillic", kBom + u8(u"Привет"), TextEncoding::Utf8Bom},
        {"valid utf-8 cyrillic", u8(u"<p>Привет</p>"), TextEncoding::Utf8},
        {"cp1251 cyrillic", bytes({'<', 'p', '>', 0xCF, 0xF0, 0xE8}), TextEncoding::Cp1251},
        {"utf-8 then a stray cp1251 byte", u8(u"Дом ") + bytes({0xE4}), TextEncoding::Cp1251},
        {"overlong sequence", bytes({0xC0, 0xAF}), TextEncoding::Cp1251},
        {"encoded surrogate", bytes({0xED, 0xA0, 0x80}), TextEncoding::Cp1251},
        {"two-byte bom fragment", bytes({0xEF, 0xBB}), TextEncoding::Cp1251},
        {"cp1251 that looks like a bom start", bytes({0xEF, 0xBB, 'x'}), TextEncoding::Cp1251},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detectEncoding(c.bytes), c.expected);
    }
}

TEST(DocumentText, DetectLineBreak)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        LineBreak expected;
    };
    // The first break in the file decides, whatever follows: "a\nb\r\nc" is Lf. A CR counts as
    // CrLf only with an LF right behind it, so a CR as the last byte must be judged without
    // reading a next one. Text without breaks gets CrLf.
    const Case cases[] = {
        {"none", "one line", LineBreak::CrLf},
        {"empty", QByteArray(), LineBreak::CrLf},
        {"crlf", "a\r\nb\nc", LineBreak::CrLf},
        {"lf", "a\nb\r\nc", LineBreak::Lf},
        {"cr", "a\rb\r\n", LineBreak::Cr},
        {"cr at the very end", "abc\r", LineBreak::Cr},
        {"lf first char", "\nabc", LineBreak::Lf},
        {"lf cr is lf", "a\n\rb", LineBreak::Lf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detectLineBreak(c.bytes), c.expected);
    }
    EXPECT_STREQ(lineBreakBytes(LineBreak::CrLf), "\r\n");
    EXPECT_STREQ(lineBreakBytes(LineBreak::Lf), "\n");
    EXPECT_STREQ(lineBreakBytes(LineBreak::Cr), "\r");
}

TEST(DocumentText, DecodeDocument)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray utf8;
        TextEncoding encoding;
        LineBreak lineBreak;
    };
    // The mark is taken out of the text and survives only in the encoding value; a file that is
    // nothing but a mark therefore gives empty text with Utf8Bom. In the first case 0xB9 is '№' in
    // 1251.
    const Case cases[] = {
        {"cp1251", bytes({0xCF, 0xF0, 0xE8, '\n', 0xB9}), u8(u"При\n№"), TextEncoding::Cp1251, LineBreak::Lf},
        {"utf-8", u8(u"При\r\nвет"), u8(u"При\r\nвет"), TextEncoding::Utf8, LineBreak::CrLf},
        {"bom removed", kBom + u8(u"Я\rя"), u8(u"Я\rя"), TextEncoding::Utf8Bom, LineBreak::Cr},
        {"ascii", "plain", "plain", TextEncoding::Cp1251, LineBreak::CrLf},
        {"bom only", kBom, QByteArray(), TextEncoding::Utf8Bom, LineBreak::CrLf},
        // A BOM file with a damaged byte keeps the byte, shown as its 1251 character.
        {"bom with invalid byte", kBom + "a" + bytes({0xC0}) + "b", u8(u"aАb"), TextEncoding::Utf8Bom,
         LineBreak::CrLf},
        {"nul bytes kept", QByteArray("a\0b", 3), QByteArray("a\0b", 3), TextEncoding::Cp1251, LineBreak::CrLf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedDocument d = decodeDocument(c.bytes);
        EXPECT_EQ(d.utf8, c.utf8);
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.lineBreak, c.lineBreak);
        // Must hold for damaged input as well, since later steps receive this text as UTF-8.
        EXPECT_TRUE(codepage::isValidUtf8(d.utf8));
    }
}

TEST(DocumentText, LoadThenSaveGivesTheSameBytes)
{
    // All 256 values in order are not valid UTF-8, because 0x80 follows 0x7F without a lead byte.
    // The file is therefore taken as 1251, and even the unassigned 0x98 has to come back
    // unchanged.
    QByteArray all1251(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all1251[i] = static_cast<char>(i);
    const QByteArray files[] = {
        all1251,
        u8(u"<p>Привет, мир — ёж €</p>\r\n"),
        kBom + u8(u"<p>中文 😀</p>\n"),
        kBom,
        "ascii only\r\n",
    };
    for (const QByteArray& file : files) {
        // The trace shows the first 20 bytes in hex, as the files hold bytes that do not print.
        SCOPED_TRACE(file.toHex().left(40).constData());
        const DecodedDocument d = decodeDocument(file);
        QByteArray out;
        UnmappableChar bad;
        // The third argument true means refuse rather than alter: text that came from 1251 must
        // map back completely, so a refusal here is a failure of the round trip.
        ASSERT_TRUE(encodeDocument(d.utf8, d.encoding, true, &out, &bad));
        EXPECT_EQ(out, file);
    }
}

TEST(DocumentText, EncodeUtf8KeepsOrAddsBom)
{
    // One output array serves all three calls, so the comparisons also prove that each call
    // replaces the old contents instead of appending. The last pointer may be null.
    QByteArray out;
    EXPECT_TRUE(encodeDocument(u8(u"中"), TextEncoding::Utf8, true, &out, nullptr));
    EXPECT_EQ(out, u8(u"中"));
    EXPECT_TRUE(encodeDocument(u8(u"中"), TextEncoding::Utf8Bom, true, &out, nullptr));
    EXPECT_EQ(out, kBom + u8(u"中"));
    EXPECT_TRUE(encodeDocument(QByteArray(), TextEncoding::Utf8Bom, true, &out, nullptr));
    EXPECT_EQ(out, kBom);
}

TEST(DocumentText, EncodeCp1251RefusesAtFirstUnmappable)
{
    struct Case {
        const char* name;
        QByteArray utf8;
        qsizetype byteOffset;
        int line;
        int column;
        char32_t codePoint;
    };
    const Case cases[] = {
        {"first char", u8(u"中"), 0, 1, 1, U'中'},
        {"after cyrillic on line 1", u8(u"Жук中 и 文"), 6, 1, 4, U'中'},
        {"crlf lines", u8(u"a\r\nбв\r\nxy😀"), 11, 3, 3, U'😀'},
        {"lf lines", u8(u"\n\n\tλ"), 3, 3, 2, U'λ'},
        {"cr lines", u8(u"a\rb\rc\u2603"), 5, 3, 2, U'\u2603'},
        {"mixed breaks", u8(u"1\r\n2\n3\r4 ☃"), 9, 4, 3, U'☃'},
        {"after empty last line", u8(u"ab\r\n☃"), 4, 2, 1, U'☃'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A recognisable value, to show that a refused encoding leaves the caller's output as it
        // was.
        QByteArray out = "untouched";
        UnmappableChar bad;
        EXPECT_FALSE(encodeDocument(c.utf8, TextEncoding::Cp1251, true, &out, &bad));
        EXPECT_EQ(out, QByteArray("untouched"));
        EXPECT_EQ(bad.byteOffset, c.byteOffset);
        EXPECT_EQ(bad.line, c.line);
        EXPECT_EQ(bad.column, c.column);
        EXPECT_EQ(bad.codePoint, c.codePoint);
    }
}

TEST(DocumentText, EncodeCp1251WritesNumericReferences)
{
    struct Case {
        const char* name;
        QByteArray utf8;
        QByteArray expected;
    };
    // Characters that 1251 has stay single bytes; the others become decimal references, so U+2603
    // gives "&#9731;". The emoji must give one reference with its full code point, not one for
    // each half of a surrogate pair.
    const Case cases[] = {
        {"mappable only", u8(u"Ёж №1 €"), bytes({0xA8, 0xE6, ' ', 0xB9, '1', ' ', 0x88})},
        {"bmp character", u8(u"a中b"), "a&#20013;b"},
        {"astral character", u8(u"😀"), "&#128512;"},
        {"several", u8(u"λ\r\nЯ☃"), QByteArray("&#955;\r\n") + bytes({0xDF}) + "&#9731;"},
        {"empty", QByteArray(), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray out;
        UnmappableChar bad;
        EXPECT_TRUE(encodeDocument(c.utf8, TextEncoding::Cp1251, false, &out, &bad));
        EXPECT_EQ(out, c.expected);
    }
}

TEST(DocumentText, LargeDocumentRoundTrip)
{
    // Several megabytes of mixed text: the byte paths must agree with the
    // character-by-character ones.
    QByteArray file;
    // One line is 14 bytes in 1251 and 24 in UTF-8: each of the six letters takes two bytes, '№'
    // and '€' three each. The 2.8 million bytes of the file thus grow to 4.8 million when decoded.
    const QByteArray line = bytes({'<', 'p', '>', 0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, ' ', 0xB9, 0x88, '\r', '\n'});
    for (int i = 0; i < 200000; ++i)
        file.append(line);
    const DecodedDocument d = decodeDocument(file);
    EXPECT_EQ(d.encoding, TextEncoding::Cp1251);
    EXPECT_EQ(d.utf8, codepage::fromCp1251(file).toUtf8());
    QByteArray out;
    ASSERT_TRUE(encodeDocument(d.utf8, TextEncoding::Cp1251, true, &out, nullptr));
    EXPECT_EQ(out, file);
}

TEST(DocumentText, PlainAsciiPageTakesItsDeclaredCharset)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        TextEncoding expected;
    };
    const QByteArray head = "<!DOCTYPE html>\r\n<html><head>\r\n";
    // Fills exactly the part that is searched, so a tag behind it starts at offset 1024, the first
    // byte no longer looked at.
    const QByteArray farAway = QByteArray(1024, ' ');
    // A declaration counts when it is a real tag: inside a comment or an attribute value it is
    // ignored, and content= needs http-equiv beside it, in either order. With 1000 spaces in
    // front, the limit leaves 24 bytes of the tag and cuts it off before the charset. In the last
    // case CF F0 is malformed UTF-8, which outweighs the declared utf-8.
    const Case cases[] = {
        {"meta charset", head + "<meta charset=\"utf-8\">", TextEncoding::Utf8},
        {"meta charset unquoted, upper case", head + "<META CHARSET=UTF-8>", TextEncoding::Utf8},
        {"meta charset self-closed", head + "<meta charset=utf8/>", TextEncoding::Utf8},
        {"meta charset single quotes", head + "<meta charset='utf-8' />", TextEncoding::Utf8},
        {"http-equiv content", head + "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
         TextEncoding::Utf8},
        {"content before http-equiv", head + "<meta content=\"text/html;charset=UTF-8\" http-equiv=content-type>",
         TextEncoding::Utf8},
        {"xml declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<page/>", TextEncoding::Utf8},
        {"xml declaration, single quotes", "<?xml version='1.0' encoding='utf-8'?><a/>", TextEncoding::Utf8},
        {"windows-1251 declared", head + "<meta charset=\"windows-1251\">", TextEncoding::Cp1251},
        {"cp1251 in content", head + "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=cp1251\">",
         TextEncoding::Cp1251},
        {"another charset keeps today's rule", head + "<meta charset=\"koi8-r\">", TextEncoding::Cp1251},
        {"no declaration", head + "<title>x</title>", TextEncoding::Cp1251},
        {"first declaration wins", head + "<meta charset=\"windows-1251\"><meta charset=\"utf-8\">",
         TextEncoding::Cp1251},
        {"content without http-equiv", head + "<meta name=\"x\" content=\"charset=utf-8\">", TextEncoding::Cp1251},
        {"declaration in a comment", head + "<!-- <meta charset=\"utf-8\"> -->", TextEncoding::Cp1251},
        {"declaration in an attribute value",
         head + "<a title='<meta charset=\"utf-8\">'>x</a>", TextEncoding::Cp1251},
        {"beyond the first 1024 bytes", farAway + "<meta charset=\"utf-8\">", TextEncoding::Cp1251},
        {"cut by the 1024-byte limit", QByteArray(1000, ' ') + "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
         TextEncoding::Cp1251},
        {"xml declaration not at the start", "\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>", TextEncoding::Cp1251},
        {"non-ascii bytes decide as before", bytes({'<', 'm', 'e', 't', 'a', ' '}) + "charset=utf-8>" + bytes({0xCF, 0xF0}),
         TextEncoding::Cp1251},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detectEncoding(c.bytes), c.expected);
    }
}

TEST(DocumentText, DeclarationNamesWhereItsCharsetIs)
{
    struct Case {
        QByteArray bytes;
        DeclaredCharset charset;
        QByteArray name;    // the bytes [begin, end)
    };
    // The range leaves out quotes and surrounding spaces, so a caller can replace just the name.
    // For <meta charset=" UTF-8 "> the value opens at 15 with a space, so begin is 16 and end is
    // 21. In the third case the inner quotes end the name before "; x".
    const Case cases[] = {
        {"<meta charset=\" UTF-8 \">", DeclaredCharset::Utf8, "UTF-8"},
        {"<meta http-equiv='content-type' content='text/html; charset=windows-1251'>", DeclaredCharset::Cp1251,
         "windows-1251"},
        {"<meta http-equiv=Content-Type content=\"text/html; charset = 'utf-8'; x\">", DeclaredCharset::Utf8, "utf-8"},
        {"<?xml version=\"1.0\" encoding=\"x-cp1251\"?>", DeclaredCharset::Cp1251, "x-cp1251"},
        {"<meta charset=\"iso-8859-5\">", DeclaredCharset::Other, "iso-8859-5"},
        {"<body>", DeclaredCharset::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.constData());
        const CharsetDeclaration d = findCharsetDeclaration(c.bytes);
        EXPECT_EQ(d.charset, c.charset);
        // Without a declaration there is no name to point at, so begin and end are not examined.
        if (c.charset != DeclaredCharset::None) {
            EXPECT_EQ(c.bytes.mid(d.begin, d.end - d.begin), c.name);
        }
    }
    // Names are matched without regard to case or outer spaces. An unknown name is Other, which
    // keeps it apart from None, the answer when nothing is declared.
    EXPECT_EQ(charsetForName(" Unicode-1-1-UTF-8 "), DeclaredCharset::Utf8);
    EXPECT_EQ(charsetForName("utf-16"), DeclaredCharset::Other);
}
