/*
 * Feeds hand-made checker reports to the parser and compares the heading, the problem rows and
 * their fields with literal values. Text goes through oem() first, so the parser gets code page
 * 866 bytes; it splits them into lines, keeps the first as the heading and turns the following
 * ones into rows until an empty line. Filters then hide rows by their description, and the file
 * test takes the same path from disk. The LineNumber tests cover the separate conversion of line
 * text into an integer.
 */
#include <gtest/gtest.h>

#include "checker/CheckerReport.h"
#include "platform/core/CodePage.h"
#include "platform/core/PwError.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pw;

namespace {
// The report as the checker writes it: OEM code page 866.
QByteArray oem(const QString& text)
{
    return codepage::toCp866(text);
}

// The heading has a colon of its own, so it would show up as an extra row if the parser took the
// first line for a problem.
const QString kHead = QStringLiteral("Отладчик: 3 предупреждения");
}

TEST(CheckerReport, LinesAndFirstLine)
{
    struct Case { QByteArray bytes; QStringList lines; };
    // CR LF, LF and a lone CR each end a line, so "a\rb\r\rc" has an empty third line. A
    // terminator at the very end adds no further line: "\r\n" is one empty line, while zero bytes
    // are no line at all.
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r\rc", {"a", "b", "", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"", {}},
        {"\r\n", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportLines(c.bytes), c.lines) << c.bytes.constData();

    EXPECT_EQ(parseCheckerReport(oem(kHead + "\r\n"), {}).firstLine, kHead);
    // With no bytes there is no first line to take, and the result must still be an empty heading
    // without rows.
    const CheckerReport none = parseCheckerReport(QByteArray(), {});
    EXPECT_TRUE(none.firstLine.isEmpty());
    EXPECT_TRUE(none.rows.isEmpty());
}

TEST(CheckerReport, CyrillicFromCp866)
{
    const QByteArray bytes = oem(kHead + "\r\n12:5:Предупреждение: <img> отсутствует атрибут \"alt\"\r\n");
    // The 866 bytes of "П" (0x8F) differ from its 1251 byte (0xCF).
    EXPECT_TRUE(bytes.contains(char(0x8F)));
    const CheckerReport r = parseCheckerReport(bytes, {});
    EXPECT_EQ(r.firstLine, kHead);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].caption, QStringLiteral("Предупреждение"));
    // The filter constant starts with a blank, so this also shows that the blank after the
    // caption's colon stays in the description.
    EXPECT_EQ(r.rows[0].description, kFilterTextImage);
}

TEST(CheckerReport, RowsAndIcons)
{
    const QString text = kHead + QStringLiteral("\r\n"
        "12:5:Предупреждение: <img> отсутствует атрибут \"alt\"\r\n"
        "3:1:Ошибка: что-то не так\r\n"
        "4:2:предупреждение: другой регистр\r\n"
        "5:3:Предупреждение : лишний пробел\r\n"
        "6:7:Ошибка: описание: с двоеточием\r\n"
        "7:8:Ошибка: в \"кавычках: двоеточие\" стоит\r\n");
    const CheckerReport r = parseCheckerReport(oem(text), {});
    struct Expected { int icon; const char* caption; const char* line; const char* column; const char* description; };
    const Expected expected[] = {
        {1, "Предупреждение", "12", "5", " <img> отсутствует атрибут \"alt\""},
        {0, "Ошибка", "3", "1", " что-то не так"},
        {0, "предупреждение", "4", "2", " другой регистр"},
        {0, "Предупреждение ", "5", "3", " лишний пробел"},
        {0, "Ошибка", "6", "7", " описание"},
        {0, "Ошибка", "7", "8", " в \"кавычках: двоеточие\" стоит"},
    };
    // Must stop the test on a mismatch, because the loop uses the row index on the expected array
    // and extra rows would read past its end.
    ASSERT_EQ(r.rows.size(), int(std::size(expected)));
    for (int i = 0; i < r.rows.size(); ++i) {
        const ProblemRow& row = r.rows[i];
        const Expected& e = expected[i];
        EXPECT_EQ(row.icon, e.icon) << i;
        EXPECT_EQ(row.caption, QString::fromUtf8(e.caption)) << i;
        EXPECT_EQ(row.line, QString::fromUtf8(e.line)) << i;
        EXPECT_EQ(row.column, QString::fromUtf8(e.column)) << i;
        EXPECT_EQ(row.description, QString::fromUtf8(e.description)) << i;
    }
}

TEST(CheckerReport, FiltersHideExactDescriptionsOnly)
{
    const QString text = kHead + QStringLiteral("\r\n"
        "1:1:Предупреждение: '<' + '/' + символ не должны быть здесь\r\n"
        "2:1:Предупреждение: <script> отсутствует атрибут \"type\"\r\n"
        "3:1:Предупреждение: <table> отсутствует атрибут \"summary\"\r\n"
        "4:1:Предупреждение: <img> отсутствует атрибут \"alt\"\r\n"
        "5:1:Предупреждение:<img> отсутствует атрибут \"alt\"\r\n"
        "6:1:Предупреждение: <IMG> отсутствует атрибут \"alt\"\r\n"
        "7:1:Предупреждение: <img> отсутствует атрибут \"alt\" \r\n");
    const QByteArray bytes = oem(text);
    struct Case { CheckerFilters f; QStringList lines; };
    const Case cases[] = {
        {{false, false, false, false}, {"1", "2", "3", "4", "5", "6", "7"}},
        {{true, false, false, false}, {"2", "3", "4", "5", "6", "7"}},
        {{false, true, false, false}, {"1", "3", "4", "5", "6", "7"}},
        {{false, false, true, false}, {"1", "2", "4", "5", "6", "7"}},
        {{false, false, false, true}, {"1", "2", "3", "5", "6", "7"}},
        {{true, true, true, true}, {"5", "6", "7"}},
    };
    for (const Case& c : cases) {
        // The line number identifies a row here, so the list shows both which rows are left and
        // that their order is kept.
        QStringList shown;
        for (const ProblemRow& row : parseCheckerReport(bytes, c.f).rows)
            shown << row.line;
        EXPECT_EQ(shown, c.lines) << c.f.simvol << c.f.script << c.f.table << c.f.img;
    }
    // Spelled out again because a changed constant would silently stop hiding the message; the
    // leading blank is part of the match.
    EXPECT_EQ(kFilterTextSimvol, QStringLiteral(" '<' + '/' + символ не должны быть здесь"));
    EXPECT_EQ(kFilterTextScript, QStringLiteral(" <script> отсутствует атрибут \"type\""));
    EXPECT_EQ(kFilterTextTable, QStringLiteral(" <table> отсутствует атрибут \"summary\""));
    EXPECT_EQ(kFilterTextImage, QStringLiteral(" <img> отсутствует атрибут \"alt\""));
}

TEST(CheckerReport, EmptyLineEndsTheList)
{
    const CheckerReport a = parseCheckerReport(oem(kHead + "\r\n\r\n1:1:Ошибка: x\r\n"), {});
    EXPECT_EQ(a.firstLine, kHead);
    EXPECT_TRUE(a.rows.isEmpty());

    // Rows 1 and 2 come before the empty line and are kept; the problem and the plain text after
    // it are ignored.
    const CheckerReport b = parseCheckerReport(
        oem(kHead + "\r\n1:1:Ошибка: a\r\n2:2:Ошибка: b\r\n\r\n3:3:Ошибка: c\r\nтекст\r\n"), {});
    ASSERT_EQ(b.rows.size(), 2);
    EXPECT_EQ(b.rows[1].description, QStringLiteral(" b"));

    // A line of blanks is not empty: it is a problem line with one field.
    const CheckerReport c = parseCheckerReport(oem(kHead + "\n \n1:1:Ошибка: a\n"), {});
    EXPECT_EQ(c.rows.size(), 2);
}

TEST(CheckerReport, FewerThanFourFieldsLeaveTheRestEmpty)
{
    // All filters are on to show that a missing description counts as no match, so short rows are
    // never hidden by them.
    const CheckerReport r = parseCheckerReport(
        oem(kHead + "\r\nтолько текст\r\n7:8\r\n7:8:Предупреждение\r\n"), CheckerFilters{true, true, true, true});
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_EQ(r.rows[0].line, QStringLiteral("только текст"));
    EXPECT_TRUE(r.rows[0].column.isEmpty());
    EXPECT_TRUE(r.rows[0].caption.isEmpty());
    EXPECT_TRUE(r.rows[0].description.isEmpty());
    EXPECT_EQ(r.rows[0].icon, 0);
    EXPECT_EQ(r.rows[1].line, QStringLiteral("7"));
    EXPECT_EQ(r.rows[1].column, QStringLiteral("8"));
    EXPECT_TRUE(r.rows[1].caption.isEmpty());
    EXPECT_EQ(r.rows[2].caption, QStringLiteral("Предупреждение"));
    // The icon depends on the caption alone, so a warning without a description still gets 1.
    EXPECT_EQ(r.rows[2].icon, 1);
    EXPECT_TRUE(r.rows[2].description.isEmpty());
}

TEST(CheckerReport, ReadFromFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("errors.txt"));
    // This has to run before the file is written below. If nothing is thrown, FAIL returns from
    // the test at once.
    try {
        readCheckerReport(path, {});
        FAIL() << "no error for a missing report";
    } catch (const PwError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open file \"%1\".").arg(path)))
            << e.what();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(oem(kHead + "\r\n1:2:Ошибка: x\r\n"));
    // Closing flushes the buffered bytes; the reader opens the path on its own and could otherwise
    // find the file still empty.
    f.close();
    const CheckerReport r = readCheckerReport(path, {});
    EXPECT_EQ(r.firstLine, kHead);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].column, QStringLiteral("2"));
}

TEST(LineNumber, WholeNumbersAsStrToIntReadsThem)
{
    struct Case { const char* text; bool ok; int value; };
    // A "$" marks hexadecimal and may follow a sign, so "-$10" is -16. Hexadecimal may fill all 32
    // bits, which makes "$FFFFFFFF" -1, while decimal 2147483648 is already out of range. Blanks
    // on either side, "0x" and digits other than ASCII ones are refused. The smallest value is
    // written as a subtraction because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"12", true, 12},
        {"0", true, 0},
        {"+7", true, 7},
        {"-7", true, -7},
        {"007", true, 7},
        {"$1F", true, 31},
        {"$ff", true, 255},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {" 12", false, 0},
        {"12 ", false, 0},
        {"1 2", false, 0},
        {"12a", false, 0},
        {"0x1F", false, 0},
        {"1.5", false, 0},
        {"строка", false, 0},
        {"١٢", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a success that forgets to store its result is
        // noticed. After a failure the value is not checked.
        int v = 12345;
        EXPECT_EQ(parseLineNumber(QString::fromUtf8(c.text), &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(LineNumber, NonNumberRaisesTheConversionError)
{
    EXPECT_EQ(invalidIntegerText(QStringLiteral("abc")), QStringLiteral("'abc' is not a valid integer value"));
    EXPECT_EQ(lineNumberOrThrow(QStringLiteral("42")), 42);
    try {
        // The leading 4 must not be taken as a result: one bad character rejects the whole text,
        // which the message quotes in full.
        lineNumberOrThrow(QStringLiteral("4x"));
        FAIL() << "no error";
    } catch (const PwError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'4x' is not a valid integer value"));
    }
}
