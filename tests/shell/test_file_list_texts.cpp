// The file dialogs' columns in Russian: sizes with their plural forms, the
// type texts Qt leaves in English, dates.
#include <gtest/gtest.h>

#include "shell/FileListTexts.h"

using namespace pw;

TEST(FileListTexts, SizesInBytesAndMultiples)
{
    // Digits are grouped with a no-break space, so an ordinary space in the expected text would
    // not match.
    const QChar nbsp(0xA0);
    struct Case { qint64 bytes; QString text; };
    // The last digit picks the word: 2 to 4 take "байта", the others "байт", but 11 to 14 always
    // take "байт". From 1024 on the units are powers of 1024 with two decimals: 1200 / 1024 =
    // 1.17. A negative size gives an empty text.
    const Case cases[] = {
        {0, "0 байт"},
        {1, "1 байт"},
        {2, "2 байта"},
        {4, "4 байта"},
        {5, "5 байт"},
        {11, "11 байт"},
        {12, "12 байт"},
        {14, "14 байт"},
        {21, "21 байт"},
        {22, "22 байта"},
        {111, "111 байт"},
        {1023, QString("1") + nbsp + "023 байта"},
        {1024, "1,00 кБ"},
        {1200, "1,17 кБ"},
        {1500000, "1,43 МБ"},
        {3000000000LL, "2,79 ГБ"},
        {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileSizeText(c.bytes), c.text) << c.bytes;
}

TEST(FileListTexts, TypesQtLeavesInEnglish)
{
    struct Case { bool folder, root; QString shown, text; };
    // The root flag tells a drive from a folder. For files only the separate word "File" is
    // translated, and it moves to the front; "Profile" merely ends in the same letters and stays.
    const Case cases[] = {
        {true, false, "Folder", "Папка"},
        {true, true, "Drive", "Диск"},
        {false, false, "File", "Файл"},
        {false, false, "jsl File", "Файл jsl"},
        {false, false, "Документ HTML", "Документ HTML"},
        {false, false, "Profile", "Profile"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileTypeText(c.folder, c.root, c.shown), c.text) << c.shown.toStdString();
}

TEST(FileListTexts, DatesDayFirst)
{
    // Seconds are cut off, and day, month and hour are padded to two digits. An invalid time gives
    // an empty text.
    EXPECT_EQ(fileTimeText(QDateTime(QDate(2006, 12, 20), QTime(9, 5, 7))), "20.12.2006 09:05");
    EXPECT_EQ(fileTimeText(QDateTime(QDate(2006, 3, 5), QTime(23, 59))), "05.03.2006 23:59");
    EXPECT_EQ(fileTimeText(QDateTime()), "");
}
