// The data files laid out beside the program: completion lists, page style
// templates and the splash picture.
#include "platform/core/CodePage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

#include <ostream>

using namespace pw;

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A file that does
// not open gives an empty array, which expectCp1251CrLf() then rejects.
QByteArray shipped(const QString& name)
{
    QFile f(qEnvironmentVariable("PW_PROGRAM_DIR") + "/" + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Code page 1251 text with CR LF line ends throughout, ending in a line end.
void expectCp1251CrLf(const QByteArray& bytes)
{
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Both directions are checked: in "a\r\nb\n" the LF at index 4 fails, and a CR at the very end
    // fails because no LF can follow it.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "LF without CR at " << i;
        }
        if (bytes[i] == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "CR without LF at " << i;
        }
    }
    // Pure ASCII is the same in both encodings and passes. Cyrillic in 1251 seldom forms valid
    // UTF-8: "да" is E4 E0, and E0 cannot continue the sequence that E4 opens.
    EXPECT_FALSE(codepage::hasNonAscii(bytes) && codepage::isValidUtf8(bytes)) << "UTF-8, not 1251";
}

QStringList linesOf(const QByteArray& bytes)
{
    QStringList lines = codepage::fromCp1251(bytes).split("\r\n");
    // A closing line end makes split() give one empty string too many: "a\r\nb\r\n" yields "a",
    // "b" and "". One is dropped, so a real blank line at the end still shows up.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST(ShippedData, CompletionListHoldsTagsAndAttributes)
{
    const QByteArray bytes = shipped("CP.txt");
    expectCp1251CrLf(bytes);
    const QStringList items = linesOf(bytes);
    EXPECT_GE(items.size(), 200);
    // removeDuplicates() returns how many entries it removed; it works on a copy, so items stays
    // whole for the loop.
    EXPECT_EQ(QStringList(items).removeDuplicates(), 0);
    for (const QString& item : items) {
        EXPECT_FALSE(item.trimmed().isEmpty());
        EXPECT_EQ(item, item.trimmed()) << item.toStdString();
        // A tag, an entity or an attribute with its quotes.
        const bool tag = item.startsWith('<') && item.endsWith('>');
        const bool entity = item.startsWith('&') && item.endsWith(';');
        // Accepts align="" and a bare name without a value, but not align=left, which has an
        // equals sign and no closing quote.
        const bool attribute = !item.contains(' ') && (item.endsWith('"') || !item.contains('='));
        EXPECT_TRUE(tag || entity || attribute) << item.toStdString();
        // An odd count means a quote left open, which would go into the page with the completion.
        EXPECT_EQ(item.count('"') % 2, 0) << item.toStdString();
    }
    for (const char* wanted : {"<a href=\"\">", "<table>", "<img src=\"\" alt=\"\">", "align=\"\"",
                               "<script type=\"text/javascript\">", "&nbsp;"})
        EXPECT_TRUE(items.contains(QString::fromLatin1(wanted))) << wanted;
}

TEST(ShippedData, AutoCompleteListIsWellFormed)
{
    const QByteArray bytes = shipped("AC.txt");
    expectCp1251CrLf(bytes);
    const QStringList lines = linesOf(bytes);
    ASSERT_FALSE(lines.isEmpty());
    // Entries: "[abbreviation|description]" followed by the template lines.
    EXPECT_TRUE(lines.first().startsWith('['));
    QSet<QString> names;
    int bodyLines = 0;
    for (const QString& line : lines) {
        // A line that starts with "[" counts as a heading, so a template line may not start with
        // one unless it has the heading form as well.
        if (line.startsWith('[')) {
            EXPECT_TRUE(line.endsWith(']') && line.count('|') == 1) << line.toStdString();
            // In "[tbl|Table]" the bar is at index 4, so three characters from index 1 give "tbl".
            const QString name = line.mid(1, line.indexOf('|') - 1);
            EXPECT_FALSE(name.isEmpty());
            EXPECT_FALSE(names.contains(name)) << name.toStdString();
            names.insert(name);
            bodyLines = 0;
        } else {
            ++bodyLines;
        }
    }
    EXPECT_TRUE(names.contains("tbl"));
    EXPECT_TRUE(codepage::fromCp1251(bytes).contains(QString::fromUtf8("Таблица")));
}

// The file name is relative to the styles folder and also supplies the name of the test case.
struct Template {
    const char* file;
    const char* caption;
};

// Without this, failure messages would show the raw bytes of the struct.
void PrintTo(const Template& t, std::ostream* os) { *os << t.file; }

class StyleTemplate : public ::testing::TestWithParam<Template> {};

TEST_P(StyleTemplate, IsACompleteHtml4PageInCp1251)
{
    const QByteArray bytes = shipped(QString("styles/") + GetParam().file);
    expectCp1251CrLf(bytes);
    const QString page = codepage::fromCp1251(bytes);
    EXPECT_TRUE(page.startsWith("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01"));
    EXPECT_TRUE(page.contains("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"));
    EXPECT_TRUE(page.trimmed().endsWith("</html>"));
    for (const char* tag : {"html", "head", "title", "body"}) {
        // The character after the name has to be white space or ">", so a longer tag name with the
        // same beginning is not counted, while a tag with attributes is.
        EXPECT_EQ(page.count(QRegularExpression(QString("<%1[\\s>]").arg(tag))), 1) << tag;
        EXPECT_EQ(page.count(QString("</%1>").arg(tag)), 1) << tag;
    }
    EXPECT_LT(page.indexOf("</head>"), page.indexOf("<body"));
    // Russian placeholder text.
    static const QRegularExpression cyrillic(QString::fromUtf8("[А-яЁё]{4,}"));
    // Four Cyrillic letters in a row; Ё and ё are listed separately because they lie outside the
    // range А-я.
    EXPECT_TRUE(page.contains(cyrillic));
    // Opening and closing tags of the common containers pair up.
    for (const char* tag : {"div", "table", "tr", "td", "ul", "ol", "p", "a", "style"}) {
        // Opening tags match in either case but closing tags in lower case alone, so <P>...</P>
        // counts as one against none and fails. The end tags that HTML 4 lets a page omit, such as
        // </p> and </td>, are required here.
        const QRegularExpression open(QString("<%1[\\s>]").arg(tag), QRegularExpression::CaseInsensitiveOption);
        EXPECT_EQ(page.count(open), page.count(QString("</%1>").arg(tag))) << tag;
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, StyleTemplate,
                         ::testing::Values(Template{"standart.jsl", "Стандартный"},
                                           Template{"prost.jsl", "Простой"},
                                           Template{"gray.jsl", "Серый"},
                                           Template{"gray_table.jsl", "Серый с таблицами"},
                                           Template{"profi.jsl", "Профессиональный"}),
                         [](const ::testing::TestParamInfo<Template>& i) {
                             // Test names may not contain a dot, so "gray_table.jsl" becomes
                             // "gray_table".
                             QByteArray n(i.param.file);
                             return n.left(n.indexOf('.')).toStdString();
                         });

TEST(ShippedData, TemplatesDiffer)
{
    QSet<QByteArray> seen;
    for (const char* f : {"standart.jsl", "prost.jsl", "gray.jsl", "gray_table.jsl", "profi.jsl"})
        seen.insert(shipped(QString("styles/") + f));
    // Equal contents collapse in the set, so two identical templates would leave four.
    EXPECT_EQ(seen.size(), 5);
}

TEST(ShippedData, SplashIs450By300TwentyFourBitBitmap)
{
    const QByteArray bytes = shipped("splash.bmp");
    // The file and info headers of a BMP take 14 + 40 = 54 bytes; the reads at offsets 18, 22 and
    // 28 below rely on them being there.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 18), 450);
    // The sign counts too: a bitmap stored from the top row down has a negative height.
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 22), 300);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24);
    QImage img;
    ASSERT_TRUE(img.loadFromData(bytes, "BMP"));
    EXPECT_EQ(img.size(), QSize(450, 300));
    // Not a blank picture.
    QSet<QRgb> colours;
    // Every tenth pixel both ways gives 45 x 30 = 1350 samples, of which more than 50 have to
    // differ in colour.
    for (int y = 0; y < img.height(); y += 10)
        for (int x = 0; x < img.width(); x += 10)
            colours.insert(img.pixel(x, y));
    EXPECT_GT(colours.size(), 50);
}
