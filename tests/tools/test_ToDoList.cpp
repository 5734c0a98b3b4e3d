#include "ToolTestSupport.h"

#include "tools/RtfWriter.h"
#include "platform/core/SystemError.h"
#include "tools/ToDoList.h"
#include "tools/ToolFiles.h"
#include "platform/core/SystemError.h"

#include <QProcess>

#include <sys/mount.h>
#include <cerrno>
#include <utility>

using namespace pw;

namespace {
const QString kFont = QStringLiteral("Courier New");

QString openError(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}
} // namespace

TEST(ToDoTexts, TwoDigitNumbers)
{
    const std::pair<int, const char*> cases[] = {{0, "00"}, {5, "05"}, {9, "09"}, {10, "10"}, {12, "12"}, {59, "59"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(twoDigits(value), QString::fromLatin1(text)) << value;
}

TEST(ToDoTexts, DateAndTime)
{
    EXPECT_EQ(toDoDate(QDate(2006, 3, 7)), "07.03.2006");
    EXPECT_EQ(toDoDate(QDate(2006, 12, 31)), "31.12.2006");
    EXPECT_EQ(toDoDate(QDate(987, 1, 1)), "01.01.987");  // the year as it is, no padding
    EXPECT_EQ(toDoTime(QTime(9, 5, 59)), "09:05");
    EXPECT_EQ(toDoTime(QTime(0, 0)), "00:00");
    EXPECT_EQ(toDoTime(QTime(23, 59, 59)), "23:59");
}

TEST(ToDoTexts, Heading)
{
    EXPECT_EQ(toDoHeading(QString::fromUtf8("Иван Петров"), QDateTime(QDate(2006, 3, 7), QTime(9, 5))),
              QStringList({QString::fromUtf8("To-Do лист"), QString::fromUtf8("Автор: Иван Петров"),
                           QString::fromUtf8("Ведется с 07.03.2006 09:05")}));
    const QStringList lastMinute = toDoHeading(QString(), QDateTime(QDate(2006, 12, 31), QTime(23, 59, 30)));
    EXPECT_EQ(lastMinute.at(1), QString::fromUtf8("Автор: "));
    EXPECT_TRUE(lastMinute.at(2).endsWith("31.12.2006 23:59"));
}

using ToDoFile = ToolTest;

TEST_F(ToDoFile, LivesInTheProgramDirectory)
{
    EXPECT_EQ(toDoFilePath(), prog("editor.tdl"));
}

TEST_F(ToDoFile, RichTextIsReadWithItsFormats)
{
    RtfFormat b;
    b.bold = true;
    writeBytes(prog("editor.tdl"), runsToRtf({{QString::fromUtf8("Дела: "), {}}, {"x", b}}, kFont));
    const QList<RtfRun> runs = readToDoFile(prog("editor.tdl"));
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].text, QString::fromUtf8("Дела: "));
    EXPECT_TRUE(runs[1].format.bold);
}

TEST_F(ToDoFile, PlainTextIsReadAsPlainText)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"1251 with CR LF", codepage::toCp1251(QString::fromUtf8("купить хлеб\r\nпозвонить\r\n")),
         QString::fromUtf8("купить хлеб\nпозвонить\n")},
        {"UTF-8 with LF", "\xd0\xb4\xd0\xb0\nno", QString::fromUtf8("да\nno")},
        {"UTF-8 with BOM and CR", "\xef\xbb\xbf" "a\rb", "a\nb"},
        {"RTF-like but not", "{\\rt x}", "{\\rt x}"},
        {"empty", "", QString()},
    };
    for (const Case& c : cases) {
        writeBytes(prog("editor.tdl"), c.bytes);
        const QList<RtfRun> runs = readToDoFile(prog("editor.tdl"));
        if (c.text.isEmpty()) {
            EXPECT_TRUE(runs.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(runs.size(), 1) << c.name;
        EXPECT_EQ(runs[0].text, c.text) << c.name;
        EXPECT_TRUE(runs[0].format.isDefault()) << c.name;
    }
}

TEST_F(ToDoFile, UnreadableFilesGiveTheFileOpenError)
{
    const QString path = prog("editor.tdl");
    struct Case {
        const char* name;
        QByteArray bytes;  // null: no file
        QString reason;    // start of the reason
    } cases[] = {
        {"missing", QByteArray(), pw::systemErrorText(ENOENT)},
        {"truncated RTF", "{\\rtf1\\ansi {\\b half", QString::fromUtf8("Неверный документ RTF")},
        {"garbage after RTF", "{\\rtf1 x}garbage", QString::fromUtf8("Неверный документ RTF")},
        {"binary", QByteArray("PK\x03\x04\0\0\x14", 7), QString::fromUtf8("Файл не текстовый")},
    };
    for (const Case& c : cases) {
        QFile::remove(path);
        if (!c.bytes.isNull())
            writeBytes(path, c.bytes);
        try {
            readToDoFile(path);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const PwError& e) {
            EXPECT_TRUE(e.message().startsWith(openError(path, c.reason))) << c.name << ": " << e.what();
        }
    }
    QDir().mkpath(path + "/x");
    EXPECT_THROW(readToDoFile(path), PwError);
}

TEST_F(ToDoFile, WritingReplacesTheFileWithRichText)
{
    const QString path = prog("editor.tdl");
    writeBytes(path, "plain text\r\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    const QList<RtfRun> runs = readToDoFile(path);
    writeToDoFile(path, runs, kFont);
    const QByteArray saved = readBytes(path);
    EXPECT_TRUE(saved.startsWith("{\\rtf1\\ansi\\ansicpg1251")) << saved.constData();
    EXPECT_EQ(rtfToPlainText(saved), "plain text\n");
    // The mode stays 0640.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0FFF,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"editor.tdl"}) << "no scratch file left";
}

TEST_F(ToDoFile, WriteFailuresGiveTheFileCreationError)
{
    const QString inMissingFolder = prog("gone/editor.tdl");
    try {
        writeToDoFile(inMissingFolder, {}, kFont);
        ADD_FAILURE() << "no error";
    } catch (const PwError& e) {
        EXPECT_EQ(e.message(), QString("Cannot create file \"%1\". %2").arg(inMissingFolder, systemErrorText(ENOENT)));
    }
    QDir().mkpath(prog("folder"));
    try {
        writeToDoFile(prog("folder"), {}, kFont);
        ADD_FAILURE() << "no error";
    } catch (const PwError& e) {
        EXPECT_EQ(e.message(), QString("Cannot create file \"%1\". %2").arg(prog("folder"), systemErrorText(EISDIR)));
    }
}

// A file system that fills up during the write keeps the old file whole.
TEST_F(ToDoFile, FullFileSystemKeepsTheOldFile)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    const QByteArray target = QFile::encodeName(mountPoint.path());
    if (::mount("tmpfs", target.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const QString path = mountPoint.filePath("editor.tdl");
    const QByteArray old = runsToRtf({{"old list", {}}}, kFont);
    writeBytes(path, old);
    for (const int size : {100 * 1024, 70 * 1024}) {
        EXPECT_THROW(writeWholeFile(path, QByteArray(size, 'x')), PwError) << size;
        EXPECT_EQ(readBytes(path), old) << size;
    }
    ::umount(target.constData());
}
