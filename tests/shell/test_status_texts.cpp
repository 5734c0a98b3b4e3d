/*
 * Pins the exact wording of the caret, clock, date and window title texts. The tests hand plain
 * values to the text functions and compare whole strings, so blanks and leading zeros count as
 * much as the digits.
 */
#include <gtest/gtest.h>

#include "shell/StatusTexts.h"

using namespace pw;

TEST(CaretText, PadsColumnToTwoAndLineToThree)
{
    struct Case { int column, line; const char* expected; };
    const Case cases[] = {
        {7, 12, "Столбец: 7, Строка: 12"},
        {1, 1, "Столбец: 1, Строка:  1"},
        {123, 4567, "Столбец:123, Строка:4567"},
        {10, 100, "Столбец:10, Строка:100"},
        {99, 99, "Столбец:99, Строка: 99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(caretText(c.column, c.line), QString::fromUtf8(c.expected))
            << c.column << ", " << c.line;
}

TEST(ClockTexts, TimeAndDateAsThePanelsShowThem)
{
    // The expected date ends with a blank, which is part of the text and must not be trimmed.
    struct Case { QDateTime at; const char* time; const char* date; };
    const Case cases[] = {
        {QDateTime(QDate(2006, 3, 5), QTime(9, 5, 3)), "09:05:03", "05.03.2006 "},
        {QDateTime(QDate(2006, 11, 15), QTime(12, 30, 45)), "12:30:45", "15.11.2006 "},
        {QDateTime(QDate(1999, 12, 31), QTime(0, 0, 0)), "00:00:00", "31.12.1999 "},
        {QDateTime(QDate(2006, 1, 9), QTime(23, 59, 59)), "23:59:59", "09.01.2006 "},
        // The year keeps all its digits and gets nothing added.
        {QDateTime(QDate(12345, 6, 7), QTime(1, 2, 3)), "01:02:03", "07.06.12345 "},
        {QDateTime(QDate(123, 6, 7), QTime(1, 2, 3)), "01:02:03", "07.06.123 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeText(c.at.time()), QLatin1String(c.time));
        EXPECT_EQ(dateText(c.at.date()), QLatin1String(c.date));
    }
}

TEST(ClockTexts, InvalidValuesGiveEmptyTexts)
{
    EXPECT_TRUE(timeText(QTime()).isEmpty());
    EXPECT_TRUE(dateText(QDate()).isEmpty());
}

// Without a file the path is ignored, even when one is given. Otherwise the part after the last
// slash is shown with its extension, and a dot in a folder name, as in "/srv/a.b/noext", changes
// nothing.
TEST(WindowTitle, FileNamePartOrUntitled)
{
    EXPECT_EQ(kAppTitle, QStringLiteral("Velmora Pagewright 2006"));
    struct Case { bool hasFile; const char* path; const char* expected; };
    const Case cases[] = {
        {false, "", "Velmora Pagewright 2006 - Untitled"},
        {false, "/home/a/index.htm", "Velmora Pagewright 2006 - Untitled"},
        {true, "/home/a/index.htm", "Velmora Pagewright 2006 - index.htm"},
        {true, "/tmp/some dir/страница.html", "Velmora Pagewright 2006 - страница.html"},
        {true, "index.htm", "Velmora Pagewright 2006 - index.htm"},
        {true, "/srv/a.b/noext", "Velmora Pagewright 2006 - noext"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowTitle(c.hasFile, QString::fromUtf8(c.path)), QString::fromUtf8(c.expected))
            << c.path;
}
