/*
 * Checks reading RTF bytes as plain text through rtfToPlainText, as formatted runs through
 * rtfToRuns, and by a prefix test through looksLikeRtf. Tables of small documents drive the
 * parameterised tests for text, rejected input and runs, while fixture files cover real documents
 * and need PW_SOURCE_DIR to name the source tree. Input faults are expected as PwError, which
 * errorOf turns into a message that the tests match in part. The damage tests use fixed seeds, so
 * a failing round can be repeated.
 */
#include "platform/core/PwError.h"
#include "tools/RtfReader.h"
#include "RtfRunText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <initializer_list>
#include <ostream>
#include <string>

using namespace pw;

// Readable failure messages.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A file that can't be opened only records a failure and then gives empty bytes, so the calling
// test goes on unless it checks for them.
QByteArray fixture(const char* name)
{
    QFile f(qEnvironmentVariable("PW_SOURCE_DIR") + "/tests/tools/fixtures/" + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// An empty result means that nothing was thrown. Callers look for the start of the expected
// message, so accepted input fails their check without a separate test.
QString errorOf(const QByteArray& rtf)
{
    try {
        rtfToPlainText(rtf);
    } catch (const PwError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

// Documents written by LibreOffice from a text with Cyrillic, tabs, an empty
// paragraph, braces and a backslash: the reader gives back the text.
TEST(RtfReader, LibreOfficeTextDocument)
{
    const QByteArray rtf = fixture("cyrillic_tabs.rtf");
    const QString expected = QString::fromUtf8(fixture("cyrillic_tabs.txt"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(rtfToPlainText(rtf), expected);
}

// Headings, bold and italic runs, a hyperlink field, a table and the
// document information (title) of a page imported into LibreOffice.
TEST(RtfReader, LibreOfficeFormattedDocument)
{
    EXPECT_EQ(rtfToPlainText(fixture("formatted.rtf")),
              QString::fromUtf8("Заголовок\n"
                                "Обычный текст, полужирный, курсив и ссылка.\n"
                                "Ячейка 1\tЯчейка 2\t\n"
                                "Второй абзац.\n"));
}

// Every truncation of a real document is reported, never read as complete.
TEST(RtfReader, EveryTruncationOfARealDocumentIsAnError)
{
    const QByteArray rtf = fixture("formatted.rtf");
    // The last brace closes the whole document, and blank or zero bytes may follow it. Cutting at
    // every length from 0 to this index always loses that brace: with the brace at index 9,
    // left(9) keeps bytes 0 to 8. A cut beyond it would leave a complete document.
    const qsizetype end = rtf.lastIndexOf('}');
    ASSERT_GT(end, 0);
    for (qsizetype len = 0; len <= end; ++len) {
        const QString message = errorOf(rtf.left(len));
        EXPECT_TRUE(message.startsWith(QString::fromUtf8("Неверный документ RTF"))) << len;
    }
}

// Random damage to a real document gives text or PwError, never a crash.
TEST(RtfReader, DamagedDocumentsDoNotCrash)
{
    const QByteArray rtf = fixture("cyrillic_tabs.rtf");
    QRandomGenerator rng(20060305);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bad = rtf;
        const int edits = 1 + rng.bounded(8);
        for (int i = 0; i < edits; ++i)
            bad[rng.bounded(int(bad.size()))] = char(rng.bounded(256));
        // The text is not compared, as damage may leave a readable document. Only PwError is
        // swallowed; another exception type leaves the body and gtest reports a failure.
        try {
            rtfToPlainText(bad);
        } catch (const PwError&) {
        }
    }
}

// name becomes the last part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores. rtf is a QByteArray so that a case can carry zero bytes by
// giving the length.
struct TextCase {
    const char* name;
    QByteArray rtf;
    QString text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class RtfText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfText, Reads)
{
    const TextCase& c = GetParam();
    try {
        EXPECT_EQ(rtfToPlainText(c.rtf), c.text) << c.rtf.constData();
    } catch (const PwError& e) {
        ADD_FAILURE() << c.rtf.constData() << " -> " << e.what();
    }
}

// Outside the 16-bit range, so UTF-16 stores it as the pair D83D DE00. RTF writes these as signed
// 16-bit numbers: 0xD83D is 55357, and 55357 - 65536 = -10179; 0xDE00 gives -8704.
const QString kSmile = QString::fromUcs4(U"\U0001F600", 1);

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfText,
    ::testing::Values(
        TextCase{"PlainAscii", "{\\rtf1 Hello}", "Hello"},
        TextCase{"HexIn1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}",
                 QString::fromUtf8("Привет")},
        TextCase{"HexDefaultsTo1251", "{\\rtf1\\ansi \\'c0\\'e1\\'b8}", QString::fromUtf8("Абё")},
        TextCase{"RawBytesIn1251", "{\\rtf1 \xcf\xf0\xe8}", QString::fromUtf8("При")},
        TextCase{"HexIn866", "{\\rtf1\\ansi\\ansicpg866 \\'8f\\'e0\\'a8\\'a2\\'a5\\'e2}",
                 QString::fromUtf8("Привет")},
        TextCase{"UnicodeWithDefaultFallback", "{\\rtf1 \\u1055?\\u1088\\'3fX}", QString::fromUtf8("ПрX")},
        TextCase{"UnicodeFallbackOfTwo", "{\\rtf1\\uc2 \\u1055??\\u1088\\'3f\\'3fX}", QString::fromUtf8("ПрX")},
        TextCase{"UnicodeWithoutFallback", "{\\rtf1\\uc0 \\u1055\\u1088 X}", QString::fromUtf8("ПрX")},
        TextCase{"UcIsScopedToItsGroup", "{\\rtf1{\\uc2\\u1055??}\\u1088?X}", QString::fromUtf8("ПрX")},
        TextCase{"FallbackEndsAtGroupEnd", "{\\rtf1{\\uc3\\u1055?}Y}", QString::fromUtf8("ПY")},
        TextCase{"FallbackSwallowsAControlWord", "{\\rtf1 \\u1055\\emdash X}", QString::fromUtf8("ПX")},
        TextCase{"NegativeUnicodeAndSurrogates", "{\\rtf1 \\u-10179?\\u-8704?}", kSmile},
        TextCase{"LoneSurrogate", "{\\rtf1 \\u-10179?x}", QString::fromUtf8("\uFFFDx")},
        TextCase{"Breaks", "{\\rtf1 a\\par b\\line c\\tab d\\sect e}", "a\nb\nc\td\ne"},
        TextCase{"EscapedBreakSymbol", "{\\rtf1 a\\\r\nb}", "a\nb"},
        TextCase{"FileLineEndsAreNotText", "{\\rtf1 a\r\nb\nc\rd}", "abcd"},
        TextCase{"ControlSymbols", "{\\rtf1 \\{x\\}\\\\\\~y\\-z\\_w}", QString::fromUtf8("{x}\\\u00A0yz-w")},
        TextCase{"Punctuation", "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
                 QString::fromUtf8("—–•‘’“”")},
        TextCase{"SpaceAfterWordIsADelimiter", "{\\rtf1\\b bold\\b0  x}", "bold x"},
        TextCase{"WordEndsAtNonLetter", "{\\rtf1\\fs24\\b0,x}", ",x"},
        TextCase{"TablesAndRows", "{\\rtf1 \\trowd\\cellx100 a\\cell b\\cell\\row c}", "a\tb\t\nc"},
        TextCase{"SkippedTables",
                 "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                 "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}Body}",
                 "Body"},
        TextCase{"StarredDestination", "{\\rtf1 a{\\*\\generator Writer;}{\\*\\unknownword x{y}}b}", "ab"},
        TextCase{"StarOnlyMarksTheGroupStart", "{\\rtf1 {\\b\\*\\xyz keep}}", "keep"},
        TextCase{"HeadersFootersListsPictures",
                 "{\\rtf1{\\header h}{\\footer f}{\\listtable{\\list l}}{\\pict\\pngblip 89504e47}"
                 "{\\*\\listtext skip}Text}",
                 "Text"},
        TextCase{"FieldResultIsKept",
                 "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt link}}.}", "link."},
        TextCase{"FieldInstructionWithoutStar", "{\\rtf1{\\field{\\fldinst PAGE}{\\fldrslt 3}}}", "3"},
        TextCase{"BinaryDataIsSkipped",
                 QByteArray("{\\rtf1{\\pict\\bin4 \0{}\\}x}", 25), "x"},
        TextCase{"HexInsideSkippedGroup", "{\\rtf1{\\info{\\title \\'cf}}y}", "y"},
        TextCase{"TrailingBlanksAndPadding", QByteArray("{\\rtf1 z}\r\n\0\0", 13), "z"},
        TextCase{"WordPadStyle",
                 "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 Courier New;}}\r\n"
                 "{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1\\pard\\f0\\fs20 "
                 "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par\r\n\\tab x = 1;\\par\r\n}\r\n",
                 QString::fromUtf8("Привет\n\tx = 1;\n")},
        TextCase{"EmptyDocument", "{\\rtf1}", ""}),
    [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

TEST(RtfReader, NestingUpToTheLimitIsRead)
{
    // The outer {\rtf1 group counts as one level, so limit - 1 inner groups reach the limit
    // exactly. The DeepNesting case below opens one more and must fail.
    const int inner = kMaxRtfGroupDepth - 1;
    const QByteArray rtf = "{\\rtf1" + QByteArray(inner, '{') + "x" + QByteArray(inner, '}') + "}";
    EXPECT_EQ(rtfToPlainText(rtf), "x");
}

struct ErrorCase {
    const char* name;
    QByteArray rtf;
    const char* fault;  // part of the message
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class RtfGarbage : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RtfGarbage, IsRejected)
{
    const ErrorCase& c = GetParam();
    // Both checks fail on the empty string that errorOf gives when the reader accepts the input.
    // The second ties the case to its own fault, so rejection for some other reason does not pass.
    const QString message = errorOf(c.rtf);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8("Неверный документ RTF"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.fault))) << message.toStdString();
}

// DeepNesting closes every group it opens, so depth alone is at fault. EndlessOpening closes none
// of its 1048577 groups, yet the depth error has to come before the one for a cut document. In
// ControlCharInText the letter after \x01 is z, since a hexadecimal digit there would become part
// of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfGarbage,
    ::testing::Values(
        ErrorCase{"Empty", "", "не начинаются с {\\rtf"},
        ErrorCase{"PlainText", "Hello, world", "не начинаются с {\\rtf"},
        ErrorCase{"LeadingBlank", " {\\rtf1 x}", "не начинаются с {\\rtf"},
        ErrorCase{"OtherWord", "{\\rtfx1 x}", "не начинаются с {\\rtf"},
        ErrorCase{"Png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "не начинаются с {\\rtf"},
        ErrorCase{"JustTheHeader", "{\\rtf", "оборван"},
        ErrorCase{"NoClosingBrace", "{\\rtf1 text", "оборван"},
        ErrorCase{"UnclosedInnerGroup", "{\\rtf1 {\\b text}", "оборван"},
        ErrorCase{"ExtraClosingBrace", "{\\rtf1 x}}", "лишние данные"},
        ErrorCase{"TextAfterTheEnd", "{\\rtf1 x} more", "лишние данные"},
        ErrorCase{"SecondDocument", "{\\rtf1 x}{\\rtf1 y}", "лишние данные"},
        ErrorCase{"BackslashAtEnd", "{\\rtf1 \\", "после обратной косой черты"},
        ErrorCase{"TruncatedHex", "{\\rtf1 \\'4", "оборван внутри \\'hh"},
        ErrorCase{"BadHex", "{\\rtf1 \\'zz}", "шестнадцатеричных"},
        ErrorCase{"NulInText", QByteArray("{\\rtf1 a\0b}", 11), "двоичные данные"},
        ErrorCase{"ControlCharInText", "{\\rtf1 a\x01z}", "двоичные данные"},
        ErrorCase{"ControlCharAsSymbol", "{\\rtf1 \\\x02}", "двоичные данные"},
        ErrorCase{"BinPastTheEnd", "{\\rtf1 \\bin10 ab}", "внутри двоичных данных"},
        ErrorCase{"BinWithoutLength", "{\\rtf1 \\bin x}", "нет длины"},
        ErrorCase{"UnicodeWithoutNumber", "{\\rtf1 \\u x}", "нет числа"},
        ErrorCase{"MinusWithoutDigits", "{\\rtf1 \\fs- x}", "минус"},
        ErrorCase{"LongWord", "{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefgh x}", "длинное управляющее"},
        ErrorCase{"LongNumber", "{\\rtf1 \\fs12345678901 x}", "длинное число"},
        ErrorCase{"DeepNesting",
                  "{\\rtf1" + QByteArray(kMaxRtfGroupDepth, '{') + QByteArray(kMaxRtfGroupDepth + 1, '}'),
                  "вложены глубже"},
        ErrorCase{"EndlessOpening", "{\\rtf1" + QByteArray(1 << 20, '{'), "вложены глубже"}),
    [](const ::testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.name); });

// A true result does not promise a readable document: {\rtf alone passes here, but the reader
// rejects it as cut short. One blank before the brace is enough for false.
TEST(RtfReader, LooksLikeRtf)
{
    EXPECT_TRUE(looksLikeRtf("{\\rtf1\\ansi x}"));
    EXPECT_TRUE(looksLikeRtf("{\\rtf"));
    EXPECT_FALSE(looksLikeRtf("{\\rt"));
    EXPECT_FALSE(looksLikeRtf(" {\\rtf1"));
    EXPECT_FALSE(looksLikeRtf("<script>"));
    EXPECT_FALSE(looksLikeRtf(""));
}

// A large document is read in one linear pass.
TEST(RtfReader, LargeDocument)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}";
    const int paragraphs = 200000;
    // One paragraph below takes 35 bytes, so 40 each leaves room for all of them and the appending
    // does not reallocate.
    rtf.reserve(rtf.size() + paragraphs * 40);
    for (int i = 0; i < paragraphs; ++i)
        rtf += "{\\b\\f0\\fs20 \\'cf\\u1088?x\\tab}\\par\r\n";
    rtf += "}";
    const QString text = rtfToPlainText(rtf);
    EXPECT_EQ(text.size(), qsizetype(paragraphs) * 5);
    EXPECT_EQ(text.left(5), QString::fromUtf8("Прx\t\n"));
}

// ---- formatted runs -----------------------------------------------------------

namespace {

// Builds the expected format of a run. The defaults 0, -1 and the empty string stand for a size,
// colour and font left unset, so a table entry names just what differs.
RtfFormat fmt(std::initializer_list<const char*> flags, int halfPoints = 0, int color = -1,
              const QString& font = QString())
{
    RtfFormat f;
    for (const char* flag : flags) {
        const std::string s(flag);
        if (s == "b")
            f.bold = true;
        else if (s == "i")
            f.italic = true;
        else if (s == "ul")
            f.underline = true;
        else if (s == "strike")
            f.strikeOut = true;
    }
    f.halfPoints = halfPoints;
    f.color = color;
    f.font = font;
    return f;
}

struct RunsCase {
    const char* name;
    QByteArray rtf;
    QList<RtfRun> runs;
};

void PrintTo(const RunsCase& c, std::ostream* os) { *os << c.name; }

class RtfRuns : public ::testing::TestWithParam<RunsCase> {};

} // namespace

TEST_P(RtfRuns, Reads)
{
    const RunsCase& c = GetParam();
    const QList<RtfRun> runs = rtfToRuns(c.rtf);
    EXPECT_EQ(describe(runs), describe(c.runs)) << c.rtf.constData();
}

// The start of a document, left open so that a case adds its body and the last brace. The empty
// entry before the first semicolon is colour 0, so \cf1 is 0xFF0000 and \cf2 is 0x000080, as 128
// is 0x80. \deff0 makes Courier New the default font, which the expected runs give as an empty
// name.
const QByteArray kTables =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Courier New;}"
    "{\\f1\\fswiss\\fcharset204 Arial;}{\\f2\\froman Times{\\*\\falt Serif};}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}";

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfRuns,
    ::testing::Values(
        RunsCase{"Toggles", "{\\rtf1 a\\b b\\i c\\b0 d\\i0\\ul e\\ulnone\\strike f\\strike0 g}",
                 {{"a", fmt({})}, {"b", fmt({"b"})}, {"c", fmt({"b", "i"})}, {"d", fmt({"i"})},
                  {"e", fmt({"ul"})}, {"f", fmt({"strike"})}, {"g", fmt({})}}},
        RunsCase{"GroupsRestoreTheFormat", "{\\rtf1 a{\\b b{\\i c}d}e}",
                 {{"a", fmt({})}, {"b", fmt({"b"})}, {"c", fmt({"b", "i"})}, {"d", fmt({"b"})}, {"e", fmt({})}}},
        RunsCase{"UnderlineKinds", "{\\rtf1{\\uldb a}{\\ulwave b}{\\ul\\ul0 c}{\\ul\\ulc1 d}}",
                 {{"ab", fmt({"ul"})}, {"c", fmt({})}, {"d", fmt({"ul"})}}},
        RunsCase{"Sizes", "{\\rtf1{\\fs24 a}{\\fs0 b}{\\fs99999 c}}",
                 {{"a", fmt({}, 24)}, {"b", fmt({})}, {"c", fmt({}, 3276)}}},
        RunsCase{"ColourTable", kTables + "{\\cf1 red}{\\cf2 navy}{\\cf0 auto}{\\cf9 missing}x}",
                 {{"red", fmt({}, 0, 0xFF0000)}, {"navy", fmt({}, 0, 0x000080)}, {"automissingx", fmt({})}}},
        RunsCase{"FontTableAndDefaultFont", kTables + "{\\f1 arial}{\\f0 default}{\\f2 times}{\\f7 unknown}}",
                 {{"arial", fmt({}, 0, -1, "Arial")}, {"default", fmt({})}, {"times", fmt({}, 0, -1, "Times")},
                  {"unknown", fmt({})}}},
        RunsCase{"FontTableWithoutGroups", "{\\rtf1{\\fonttbl\\f0 Alpha;\\f1 Beta;}\\f1 x}",
                 {{"x", fmt({}, 0, -1, "Beta")}}},
        RunsCase{"CyrillicFontName",
                 "{\\rtf1\\ansicpg1251{\\fonttbl{\\f0\\'d2\\'e0\\'e9\\'ec\\'f1;}{\\f1\\u1040?\\'e1;}}{\\f0 a}{\\f1 b}}",
                 {{"a", fmt({}, 0, -1, QString::fromUtf8("Таймс"))}, {"b", fmt({}, 0, -1, QString::fromUtf8("Аб"))}}},
        RunsCase{"PlainResets", "{\\rtf1\\b\\i\\fs30 a\\plain b}", {{"a", fmt({"b", "i"}, 30)}, {"b", fmt({})}}},
        RunsCase{"LineBreaksInsideAParagraph", "{\\rtf1 a\\line b\\par c}",
                 {{QString::fromUtf8("a\u2028b\nc"), fmt({})}}},
        RunsCase{"FormattedCyrillic", "{\\rtf1\\ansicpg1251{\\b \\'cf\\'f0\\u1080?}}",
                 {{QString::fromUtf8("При"), fmt({"b"})}}},
        RunsCase{"FormatWordsInSkippedGroups", "{\\rtf1{\\info{\\b title}}{\\*\\x{\\i y}}z}", {{"z", fmt({})}}}),
    [](const ::testing::TestParamInfo<RunsCase>& i) { return std::string(i.param.name); });

// The runs carry the same text as the plain reading, apart from \line.
TEST(RtfReader, RunsAndPlainTextAgree)
{
    for (const char* name : {"cyrillic_tabs.rtf", "formatted.rtf"}) {
        const QByteArray rtf = fixture(name);
        QString joined;
        for (const RtfRun& r : rtfToRuns(rtf))
            joined += r.text;
        // replace edits joined in place before the comparison: the run reader gives U+2028 for
        // \line where the plain reader gives \n.
        EXPECT_EQ(joined.replace(QChar(0x2028), QLatin1Char('\n')), rtfToPlainText(rtf)) << name;
    }
}

// The bold, italic and underlined navy link of a page imported into
// LibreOffice come back with their formats.
TEST(RtfReader, LibreOfficeFormatsAreKept)
{
    const QList<RtfRun> runs = rtfToRuns(fixture("formatted.rtf"));
    // Returns the format of the first run that holds the text, which has to lie within one run;
    // that is why each argument is a single word. If none matches, a failure is recorded and a
    // default format returned, so the checks below still run.
    auto formatOf = [&](const char* text) -> RtfFormat {
        for (const RtfRun& r : runs)
            if (r.text.contains(QString::fromUtf8(text)))
                return r.format;
        ADD_FAILURE() << "no run holds " << text;
        return {};
    };
    EXPECT_TRUE(formatOf("полужирный").bold);
    EXPECT_FALSE(formatOf("полужирный").italic);
    EXPECT_TRUE(formatOf("курсив").italic);
    EXPECT_FALSE(formatOf("курсив").bold);
    EXPECT_TRUE(formatOf("ссылка").underline);
    EXPECT_EQ(formatOf("ссылка").color, 0x000080);
    EXPECT_TRUE(formatOf("Заголовок").bold);
    // Compared with each other, so the fixture's exact sizes don't matter. A size that was not set
    // counts as 0.
    EXPECT_GT(formatOf("Заголовок").halfPoints, formatOf("Обычный").halfPoints);
    EXPECT_FALSE(formatOf("Обычный").bold);
}

// Damage gives PwError in the formatted reading too, never a crash.
TEST(RtfReader, DamagedDocumentsDoNotCrashTheRunReader)
{
    const QByteArray rtf = fixture("formatted.rtf");
    QRandomGenerator rng(20060307);
    for (int round = 0; round < 500; ++round) {
        QByteArray bad = rtf;
        for (int i = 0, edits = 1 + rng.bounded(8); i < edits; ++i)
            bad[rng.bounded(int(bad.size()))] = char(rng.bounded(256));
        try {
            rtfToRuns(bad);
        } catch (const PwError&) {
        }
    }
    // Cuts at 0, 7, 14 and so on, all before the last brace, so each one is incomplete.
    for (qsizetype len = 0; len < rtf.lastIndexOf('}'); len += 7)
        EXPECT_THROW(rtfToRuns(rtf.left(len)), PwError) << len;
}
