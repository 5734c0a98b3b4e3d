/*
 * Checks runsToRtf, which writes formatted runs as RTF bytes, largely by feeding its output back
 * to rtfToRuns and rtfToPlainText. Some tests fix the exact bytes; the round-trip tests go through
 * expectStable, which writes, reads and writes again. The writer normalises its input, so what is
 * read back is compared with normalizedRtfRuns and not with the runs passed in.
 */
#include "platform/core/PwError.h"
#include "tools/RtfReader.h"
#include "RtfRunText.h"
#include "tools/RtfWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QRandomGenerator>

#include <ostream>

using namespace pw;

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The default font handed to the writer, stored as \f0. A run in this font is normalised to an
// empty font name, even if its letters differ in case.
const QString kFont = QStringLiteral("Courier New");

QByteArray fixture(const char* name)
{
    QFile f(qEnvironmentVariable("PW_SOURCE_DIR") + "/tests/tools/fixtures/" + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

RtfFormat bold()
{
    RtfFormat f;
    f.bold = true;
    return f;
}

RtfRun run(const char* utf8, RtfFormat f = {})
{
    return RtfRun{QString::fromUtf8(utf8), f};
}

// Writing, reading back and writing again gives the same bytes, and the
// reading gives the normalised runs.
void expectStable(const QList<RtfRun>& runs)
{
    const QByteArray first = runsToRtf(runs, kFont);
    QList<RtfRun> back;
    try {
        back = rtfToRuns(first);
    } catch (const PwError& e) {
        // FAIL returns from this function only; the calling test goes on with its next list.
        FAIL() << e.what() << "\n" << first.constData();
    }
    EXPECT_EQ(describe(back), describe(normalizedRtfRuns(runs, kFont))) << first.constData();
    // The second writing starts from what was read, not from the input, so a difference brought in
    // by the reader would show here.
    EXPECT_EQ(runsToRtf(back, kFont), first);
}

} // namespace

TEST(RtfWriter, EmptyListIsAValidDocument)
{
    const QByteArray rtf = runsToRtf({}, kFont);
    EXPECT_EQ(rtf, "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 Courier New;}}\r\n"
                   "\\viewkind4\\uc1\\pard }\r\n");
    EXPECT_TRUE(rtfToRuns(rtf).isEmpty());
    EXPECT_EQ(rtfToPlainText(rtf), QString());
}

TEST(RtfWriter, FormattedRunsAreGroups)
{
    RtfFormat red;
    red.color = 0xFF0000;
    red.halfPoints = 28;
    red.italic = true;
    RtfFormat arial;
    arial.font = QStringLiteral("Arial");
    arial.underline = true;
    arial.strikeOut = true;
    const QByteArray rtf = runsToRtf({run("a"), run("b", bold()), run("c", red), run("d", arial)}, kFont);
    EXPECT_TRUE(rtf.contains("{\\f1\\fnil\\fcharset204 Arial;}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;}\r\n")) << rtf.constData();
    // Text without a format stays outside a group. Red is \cf1 because entry 0 of the colour table
    // is the empty one, and Arial is \f1 because \f0 is the default font.
    EXPECT_TRUE(rtf.contains("\\pard a{\\b b}{\\i\\fs28\\cf1 c}{\\ul\\strike\\f1 d}}")) << rtf.constData();
}

TEST(RtfWriter, TextIsEscaped)
{
    const QString smile = QString::fromUcs4(U"\U0001F600", 1);
    const QList<RtfRun> runs{RtfRun{QString::fromUtf8("Привет ё {x} \\ a\tb\nc\u2028d €\u00A0ĉ") + smile, {}}};
    const QByteArray rtf = runsToRtf(runs, kFont);
    // Code page 1251 characters as their bytes, one each; the others as \\uN.
    EXPECT_TRUE(rtf.contains("\xcf\xf0\xe8\xe2\xe5\xf2 \xb8 \\{x\\} \\\\ a\\tab b\\par\r\nc\\line d \x88\xa0\\u265?"
                             "\\u-10179?\\u-8704?}"))
        << rtf.constData();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251"));
    EXPECT_EQ(std::count_if(rtf.cbegin(), rtf.cend(), [](char c) { return uchar(c) >= 0x80; }), 9);
    EXPECT_EQ(rtfToRuns(rtf), runs);
}

TEST(RtfWriter, NormalisesBeforeWriting)
{
    RtfFormat defaultFont;
    defaultFont.font = QStringLiteral("courier new");
    RtfFormat huge;
    huge.halfPoints = 100000;
    RtfFormat alpha;
    alpha.color = 0x7F123456;
    // The first text becomes a\nb\nc, the empty run vanishes, d joins because its font is the
    // default one, and U+2029 turns into \n while U+FFFC and U+0007 are dropped: together
    // a\nb\ncd\ne. f and g join as equal formats, the size is cut to 3276, and 0x7F123456 loses
    // its top byte.
    const QList<RtfRun> n = normalizedRtfRuns(
        {run("a\r\nb\rc"), run(""), run("d", defaultFont), RtfRun{QString::fromUtf16(u"\u2029\uFFFC\u0007e"), RtfFormat{}},
         run("f", bold()), run("g", bold()), run("h", huge), run("i", alpha)},
        kFont);
    ASSERT_EQ(n.size(), 4);
    EXPECT_EQ(n[0], run("a\nb\ncd\ne"));
    EXPECT_EQ(n[1], run("fg", bold()));
    EXPECT_EQ(n[2].format.halfPoints, 3276);
    EXPECT_EQ(n[3].format.color, 0x123456);
}

TEST(RtfWriter, RoundTripsAreStable)
{
    RtfFormat all;
    all.bold = all.italic = all.underline = all.strikeOut = true;
    all.halfPoints = 21;
    // Black is 0 and must stay apart from -1, which means no colour.
    all.color = 0;
    all.font = QString::fromUtf8("Шрифт; {с} \\ знаками");
    RtfFormat blue;
    blue.color = 0x0000FF;
    expectStable({});
    expectStable({run("\n\n")});
    expectStable({run("To-Do лист\nАвтор: \nВедется с 07.03.2006 09:05")});
    expectStable({run("a"), run("b", bold()), run("c"), run("d", all), run("e", blue), run("\n", blue), run(" x ")});
    expectStable({run("{\\rtf1 not a header}"), run("\\par", all)});
}

// Random texts and formats: the reader takes every document the writer
// gives, and a second writing changes nothing.
TEST(RtfWriter, RandomRunsRoundTrip)
{
    QRandomGenerator rng(20060305);
    // Mixes RTF's own signs, line breaks, characters inside and outside code page 1251, and some
    // that normalising changes or drops. std::size counts the closing zero, hence the - 1 below.
    const char16_t alphabet[] = u"aZ 9;{}\\\t\n\u2028\u0416\u0451\u20AC\u00A0\u0109\u4E2D\r\u0001\uFFFC";
    const QStringList fonts{QString(), "Arial", "Courier New", QString::fromUtf8("Таймс"), "x;y"};
    for (int round = 0; round < 300; ++round) {
        QList<RtfRun> runs;
        for (int i = 0, n = rng.bounded(6); i < n; ++i) {
            RtfRun r;
            for (int j = 0, len = rng.bounded(12); j < len; ++j)
                r.text += QChar(alphabet[rng.bounded(int(std::size(alphabet) - 1))]);
            if (rng.bounded(4) == 0)
                r.text += QString::fromUcs4(U"\U0001F600", 1);
            r.format.bold = rng.bounded(2);
            r.format.italic = rng.bounded(2);
            r.format.underline = rng.bounded(2);
            r.format.strikeOut = rng.bounded(4) == 0;
            // Gives -5 to 3999, so sizes below 0 and above the limit of 3276 both occur.
            r.format.halfPoints = rng.bounded(3) == 0 ? rng.bounded(-5, 4000) : 0;
            // The mask keeps the number from going negative, so -1 alone means no colour; bits
            // above the lower 24 still occur.
            r.format.color = rng.bounded(3) == 0 ? int(rng.generate() & 0x7FFFFFFF) : -1;
            r.format.font = fonts.at(rng.bounded(int(fonts.size())));
            runs.append(r);
        }
        SCOPED_TRACE(round);
        expectStable(runs);
    }
}

// A document from another program, read and written: the second writing
// gives the same bytes as the first.
TEST(RtfWriter, ForeignDocumentsSettle)
{
    for (const char* name : {"formatted.rtf", "cyrillic_tabs.rtf"}) {
        // The first writing may differ from the fixture's bytes, so it is the reference for the
        // second; the fixture itself is compared by its plain text.
        const QByteArray first = runsToRtf(rtfToRuns(fixture(name)), kFont);
        EXPECT_EQ(runsToRtf(rtfToRuns(first), kFont), first) << name;
        EXPECT_EQ(rtfToPlainText(first), rtfToPlainText(fixture(name))) << name;
    }
}
