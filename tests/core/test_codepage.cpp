/*
 * Checks the conversions between Windows-1251, CP866, UTF-8 and UTF-16 text, and the helpers that
 * test UTF-8 validity and look for bytes above 0x7F. Each conversion is tried three ways: round
 * trips over all 256 byte values, tables of hand-written expectations, and comparison with a
 * second route through QString or Qt's own decoder. The tests share the small builders below and
 * no state. Encoders put '?' for what a code page lacks and report the first such position through
 * an optional pointer, where -1 means that everything mapped.
 */
#include "CodePage.h"

#include <gtest/gtest.h>

#include <QStringDecoder>

#include <initializer_list>

using namespace pw::codepage;

namespace {

// Puts every byte value at the index equal to itself, so in a failed round trip the position of
// the first difference names the byte that was converted wrongly.
QByteArray allBytes()
{
    QByteArray b(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        b[i] = static_cast<char>(i);
    return b;
}

// Takes int values because a literal such as 0xFF in a braced list of signed char would be a
// narrowing error; the cast keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(static_cast<char>(v));
    return b;
}

// Builds the string from raw code units, so it can hold a lone surrogate such as 0xD800, which a
// well-formed string literal cannot express. The QString copies the units, so it outlives the
// list.
QString utf16(std::initializer_list<char16_t> units)
{
    return QString(reinterpret_cast<const QChar*>(units.begin()), qsizetype(units.size()));
}

} // namespace

TEST(CodePage1251, EveryByteRoundTripsThroughUnicode)
{
    const QByteArray all = allBytes();
    const QString text = fromCp1251(all);
    ASSERT_EQ(text.size(), 256);
    // Starts at a value other than -1, so the check below proves that a successful call writes -1
    // itself instead of leaving the variable alone.
    qsizetype bad = 123;
    EXPECT_EQ(toCp1251(text, &bad), all);
    EXPECT_EQ(bad, -1);
}

TEST(CodePage1251, EveryByteRoundTripsThroughUtf8)
{
    const QByteArray all = allBytes();
    const QByteArray utf8 = cp1251ToUtf8(all);
    EXPECT_TRUE(isValidUtf8(utf8));
    EXPECT_EQ(utf8, fromCp1251(all).toUtf8());
    qsizetype bad = 123;
    EXPECT_EQ(utf8ToCp1251(utf8, &bad), all);
    EXPECT_EQ(bad, -1);
}

TEST(CodePage866, EveryByteRoundTripsThroughUnicode)
{
    const QByteArray all = allBytes();
    const QString text = fromCp866(all);
    ASSERT_EQ(text.size(), 256);
    qsizetype bad = 123;
    EXPECT_EQ(toCp866(text, &bad), all);
    EXPECT_EQ(bad, -1);
}

TEST(CodePage, KnownCharacters)
{
    struct Case {
        const char* name;
        bool oem;
        int byte;
        char16_t unicode;
    };
    // 0x98 has no character assigned in Windows-1251; it maps to the control character U+0098 and
    // back so that no byte is lost in a round trip. The 866 rows take both ends of the split
    // lower-case alphabet: 'п' is 0xAF, but the next letter 'р' is 0xE0.
    const Case cases[] = {
        {"1251 A", false, 0xC0, u'А'},
        {"1251 ya", false, 0xFF, u'я'},
        {"1251 Yo", false, 0xA8, u'Ё'},
        {"1251 yo", false, 0xB8, u'ё'},
        {"1251 numero", false, 0xB9, u'№'},
        {"1251 euro", false, 0x88, u'€'},
        {"1251 nbsp", false, 0xA0, u'\u00A0'},
        {"1251 guillemet", false, 0xAB, u'«'},
        {"1251 em dash", false, 0x97, u'—'},
        {"1251 undefined 0x98", false, 0x98, u'\u0098'},
        {"866 A", true, 0x80, u'А'},
        {"866 p", true, 0xAF, u'п'},
        {"866 r", true, 0xE0, u'р'},
        {"866 ya", true, 0xEF, u'я'},
        {"866 Yo", true, 0xF0, u'Ё'},
        {"866 box", true, 0xC4, u'─'},
        {"866 nbsp", true, 0xFF, u'\u00A0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray b = bytes({c.byte});
        const QString s(QChar(c.unicode));
        EXPECT_EQ(c.oem ? fromCp866(b) : fromCp1251(b), s);
        EXPECT_EQ(c.oem ? toCp866(s) : toCp1251(s), b);
    }
}

TEST(CodePage, AgreesWithQtDecoderWhereQtHasTheCodec)
{
    // The ICU-backed decoder may be missing; only compare when present.
    QStringDecoder dec("windows-1251");
    if (!dec.isValid())
        GTEST_SKIP() << "no windows-1251 codec in this Qt";
    QByteArray all = allBytes();
    // Decoders may differ on the unassigned byte 0x98, so it is cut out and the other 255 are
    // compared.
    all.remove(0x98, 1);
    EXPECT_EQ(fromCp1251(all), QString(dec(all)));
}

TEST(CodePage, UnmappableCharactersBecomeSubstituteAndFirstIndexIsReported)
{
    struct Case {
        const char* name;
        QString text;
        QByteArray cp1251;
        qsizetype first1251;
        QByteArray cp866;
        qsizetype first866;
    };
    // The index counts UTF-16 units and names the first loss alone: "a中b中" fails at 1 and 3 and
    // reports 1. A surrogate pair gives one '?', not two, and a lone surrogate also gives one. The
    // euro and box rows differ between the pages, so a mix-up of the two tables would show.
    const Case cases[] = {
        {"plain ascii", QStringLiteral("abc"), "abc", -1, "abc", -1},
        {"cyrillic", QStringLiteral("Жук"), bytes({0xC6, 0xF3, 0xEA}), -1, bytes({0x86, 0xE3, 0xAA}), -1},
        {"chinese", QStringLiteral("a中b中"), "a?b?", 1, "a?b?", 1},
        {"euro only in 1251", QStringLiteral("x€"), bytes({'x', 0x88}), -1, "x?", 1},
        {"box only in 866", QStringLiteral("╔x"), "?x", 0, bytes({0xC9, 'x'}), -1},
        {"surrogate pair is one character", QStringLiteral("a😀b"), "a?b", 1, "a?b", 1},
        {"lone high surrogate", utf16({'a', 0xD800, 'b'}), "a?b", 1, "a?b", 1},
        {"lone low surrogate", utf16({'a', 'b', 0xDC00}), "ab?", 2, "ab?", 2},
        {"empty", QString(), QByteArray(), -1, QByteArray(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype first = 99;
        EXPECT_EQ(toCp1251(c.text, &first), c.cp1251);
        EXPECT_EQ(first, c.first1251);
        // Reset between the calls, so an index left by the 1251 conversion cannot pass for a
        // result of the 866 one.
        first = 99;
        EXPECT_EQ(toCp866(c.text, &first), c.cp866);
        EXPECT_EQ(first, c.first866);
    }
    EXPECT_EQ(toCp1251(QStringLiteral("中")), "?");   // null out-pointer is fine
}

TEST(CodePage, Oem866ToAnsi1251)
{
    // "Привет" in 866, a box-drawing character that 1251 lacks, and ASCII.
    const QByteArray oem = bytes({0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, ' ', 0xC4, '1'});
    // The box character 0xC4 must become '?': copied unchanged, it would read as 'Д' in 1251. One
    // byte gives one byte, so both arrays have nine.
    const QByteArray ansi = bytes({0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, ' ', '?', '1'});
    EXPECT_EQ(oem866ToAnsi1251(oem), ansi);
    EXPECT_EQ(fromCp1251(oem866ToAnsi1251(bytes({0xF0, 0xF1}))), QStringLiteral("Ёё"));
    EXPECT_TRUE(oem866ToAnsi1251(QByteArray()).isEmpty());
}

TEST(CodePage, Utf8ToCp1251ReportsByteOffsetAndTreatsInvalidBytesAsUnmappable)
{
    struct Case {
        const char* name;
        QByteArray utf8;
        QByteArray expected;
        qsizetype first;
    };
    const Case cases[] = {
        {"ascii", "hello", "hello", -1},
        {"cyrillic", QStringLiteral("Дом").toUtf8(), bytes({0xC4, 0xEE, 0xEC}), -1},
        {"chinese after cyrillic", QStringLiteral("Я中").toUtf8(), bytes({0xDF, '?'}), 2},
        {"four-byte character", QStringLiteral("ab😀").toUtf8(), "ab?", 2},
        {"stray continuation byte", bytes({'a', 0x80, 'b'}), "a?b", 1},
        {"truncated sequence at end", bytes({'a', 0xD0}), "a?", 1},
        {"overlong slash", bytes({0xC0, 0xAF, 'x'}), "??x", 0},
        {"encoded surrogate", bytes({'z', 0xED, 0xA0, 0x80}), "z???", 1},
        {"long ascii run then cyrillic",
         QByteArray(40, 'a') + QStringLiteral("ё").toUtf8(), QByteArray(40, 'a') + bytes({0xB8}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype first = 99;
        EXPECT_EQ(utf8ToCp1251(c.utf8, &first), c.expected);
        EXPECT_EQ(first, c.first);
    }
}

TEST(CodePage, Cp1251ToUtf8MatchesQStringPath)
{
    // Mixed runs that cross the 8-byte ASCII fast path boundaries.
    QByteArray in;
    // ASCII runs of 0 to 12 bytes lie on both sides of the 8-byte step. Thirteen rounds add 78 +
    // 13 = 91 bytes, which is 3 more than a multiple of 8, so the runs also start at shifting
    // alignments. As 7 is odd, (i * 7) % 128 passes through all 128 high bytes.
    for (int i = 0; i < 1000; ++i) {
        in.append(QByteArray(i % 13, 'x'));
        in.append(static_cast<char>(0x80 + (i * 7) % 128));
    }
    EXPECT_EQ(cp1251ToUtf8(in), fromCp1251(in).toUtf8());
    EXPECT_EQ(cp1251ToUtf8("pure ascii text"), QByteArray("pure ascii text"));
    EXPECT_TRUE(cp1251ToUtf8(QByteArray()).isEmpty());
}

TEST(CodePage, IsValidUtf8)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool valid;
    };
    // Limits are tested from both sides: F4 8F BF BF is U+10FFFF and passes, F4 90 80 80 would be
    // the next code point and fails; ED 9F BF is U+D7FF and passes, ED A0 80 is the first
    // surrogate and fails. The NUL case gives its length because a plain C string would end at the
    // NUL.
    const Case cases[] = {
        {"empty", QByteArray(), true},
        {"ascii", "plain text\r\n", true},
        {"nul byte", QByteArray("a\0b", 3), true},
        {"cyrillic", QStringLiteral("Привет").toUtf8(), true},
        {"three-byte", QStringLiteral("€№").toUtf8(), true},
        {"four-byte", QStringLiteral("😀").toUtf8(), true},
        {"max code point U+10FFFF", bytes({0xF4, 0x8F, 0xBF, 0xBF}), true},
        {"above U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80}), false},
        {"F5 lead byte", bytes({0xF5, 0x80, 0x80, 0x80}), false},
        {"overlong two-byte C0", bytes({0xC0, 0x80}), false},
        {"overlong two-byte C1", bytes({0xC1, 0xBF}), false},
        {"overlong three-byte", bytes({0xE0, 0x80, 0xAF}), false},
        {"overlong four-byte", bytes({0xF0, 0x80, 0x80, 0xAF}), false},
        {"surrogate D800", bytes({0xED, 0xA0, 0x80}), false},
        {"surrogate DFFF", bytes({0xED, 0xBF, 0xBF}), false},
        {"last before surrogates U+D7FF", bytes({0xED, 0x9F, 0xBF}), true},
        {"lone continuation", bytes({0x80}), false},
        {"truncated two-byte", bytes({0xD0}), false},
        {"truncated three-byte", bytes({0xE2, 0x82}), false},
        {"bad continuation", bytes({0xD0, 0x41}), false},
        {"cp1251 text", bytes({0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}), false},
        {"FE FF", bytes({0xFE, 0xFF}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
    }
}

TEST(CodePage, HasNonAscii)
{
    EXPECT_FALSE(hasNonAscii(QByteArray()));
    EXPECT_FALSE(hasNonAscii(QByteArray(100, 'a')));
    // The high byte comes last, after 100 ASCII ones, so a scan that takes several bytes at a time
    // must also look at the remainder.
    EXPECT_TRUE(hasNonAscii(QByteArray(100, 'a') + bytes({0x80})));
    EXPECT_TRUE(hasNonAscii(bytes({0xFF})));
    EXPECT_TRUE(hasNonAscii(QByteArray(3, 'a') + bytes({0xC0}) + QByteArray(20, 'b')));
}

TEST(CodePage, Utf8ToCp1251WithReferences)
{
    struct Case {
        const char* name;
        QByteArray utf8;
        QByteArray expected;
    };
    QByteArray manyEmoji, manyRefs;
    // Each emoji is 4 bytes of UTF-8 but 9 bytes as a reference, so 40000 bytes of input become
    // 90000. An output buffer sized from the input has to grow.
    for (int i = 0; i < 10000; ++i) {
        manyEmoji += QStringLiteral("😀").toUtf8();
        manyRefs += "&#128512;";
    }
    // A character outside 1251 is written as its decimal code point, so U+03BB becomes "&#955;".
    // Invalid bytes have no code point to name and stay '?', one for each byte.
    const Case cases[] = {
        {"ascii", "abc", "abc"},
        {"mappable", QStringLiteral("Ёж€").toUtf8(), bytes({0xA8, 0xE6, 0x88})},
        {"bmp", QStringLiteral("x中y").toUtf8(), "x&#20013;y"},
        {"two-byte outside 1251", QStringLiteral("λ").toUtf8(), "&#955;"},
        {"highest code point", bytes({0xF4, 0x8F, 0xBF, 0xBF}), "&#1114111;"},
        {"invalid bytes", bytes({'a', 0xC0, 0xAF, 'b', 0xFF}), "a??b?"},
        {"many references grow the buffer", manyEmoji, manyRefs},
        {"empty", QByteArray(), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToCp1251WithReferences(c.utf8), c.expected);
    }
}
