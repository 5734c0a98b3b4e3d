/*
 * Checks the To-Do list's texts and how its file is loaded and saved. loadToDoFile() gives the
 * runs to show, a notice for the user and, if the file could not be shown, the name it should be
 * set aside under; writeToDoFile() takes that name back, renames the old file first and returns
 * the name it really used. The two therefore belong together: a save after a failed load has to be
 * given the setAsideAs of that load. Damaged files that can still be shown as text are copied at
 * load time instead. The remaining tests cover size limits and failed writes, which must leave the
 * old file as it was.
 */
#include "ToolTestSupport.h"

#include "tools/RtfWriter.h"
#include "platform/core/SystemError.h"
#include "tools/ToDoList.h"
#include "tools/ToolFiles.h"
#include "FileTestSupport.h"

#include <QProcess>

#include <functional>

#include <sys/mount.h>
#include <cerrno>
#include <utility>

using namespace pw;

namespace {
const QString kFont = QStringLiteral("Courier New");

// The expected text for a file that cannot be opened; the reason is the system's own message or
// one of the reader's.
QString openError(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}
} // namespace

TEST(ToDoTexts, TwoDigitNumbers)
{
    // Both sides of the change from one digit to two, 9 and 10, are included.
    const std::pair<int, const char*> cases[] = {{0, "00"}, {5, "05"}, {9, "09"}, {10, "10"}, {12, "12"}, {59, "59"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(twoDigits(value), QString::fromLatin1(text)) << value;
}

TEST(ToDoTexts, DateAndTime)
{
    EXPECT_EQ(toDoDate(QDate(2006, 3, 7)), "07.03.2006");
    EXPECT_EQ(toDoDate(QDate(2006, 12, 31)), "31.12.2006");
    EXPECT_EQ(toDoDate(QDate(987, 1, 1)), "01.01.987");  // the year as it is, no padding
    // Seconds are cut off, not rounded: 9:05:59 is still 09:05.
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
    // Without an author the line stays, with its label and the space after it, so the heading has
    // three lines in any case.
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
    // The two runs differ in format, so they have to come back as two; merging them would lose
    // where the bold begins.
    writeBytes(prog("editor.tdl"), runsToRtf({{QString::fromUtf8("Дела: "), {}}, {"x", b}}, kFont));
    const ToDoContents c = loadToDoFile(prog("editor.tdl"));
    ASSERT_EQ(c.runs.size(), 2);
    EXPECT_EQ(c.runs[0].text, QString::fromUtf8("Дела: "));
    EXPECT_TRUE(c.runs[1].format.bold);
    EXPECT_TRUE(c.notice.isEmpty());
    // An empty name tells the save that it may replace the file without renaming it first.
    EXPECT_TRUE(c.setAsideAs.isEmpty());
}

TEST_F(ToDoFile, PlainTextIsReadAsPlainText)
{
    // Each case is loaded without a notice and becomes a single unformatted run with LF line ends.
    // The UTF-16 samples contain zero bytes, so their lengths, 12 and 8, are given explicitly. The
    // BOM literal is split before "a" because the compiler would otherwise read "a" as part of the
    // hex escape.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"1251 with CR LF", codepage::toCp1251(QString::fromUtf8("купить хлеб\r\nпозвонить\r\n")),
         QString::fromUtf8("купить хлеб\nпозвонить\n")},
        {"UTF-8 with LF", "\xd0\xb4\xd0\xb0\nno", QString::fromUtf8("да\nno")},
        {"UTF-8 with BOM and CR", "\xef\xbb\xbf" "a\rb", "a\nb"},
        {"UTF-16 little-endian with BOM", QByteArray("\xff\xfe\x14\x04\x30\x04\r\0\n\0x\0", 12), QString::fromUtf8("Да\nx")},
        {"UTF-16 big-endian with BOM", QByteArray("\xfe\xff\x04\x14\x04\x30\0\n", 8), QString::fromUtf8("Да\n")},
        {"RTF-like but not", "{\\rt x}", "{\\rt x}"},
        {"empty", "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(prog("editor.tdl"), c.bytes);
        const ToDoContents read = loadToDoFile(prog("editor.tdl"));
        EXPECT_TRUE(read.notice.isEmpty()) << read.notice.toStdString();
        EXPECT_TRUE(read.setAsideAs.isEmpty());
        // An empty file gives no runs at all, not one run with empty text, so the checks on the
        // first run are skipped.
        if (c.text.isEmpty()) {
            EXPECT_TRUE(read.runs.isEmpty());
            continue;
        }
        ASSERT_EQ(read.runs.size(), 1);
        EXPECT_EQ(read.runs[0].text, c.text);
        EXPECT_TRUE(read.runs[0].format.isDefault());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"editor.tdl"}) << "no copy of a plain file";
}

// A file that does not read as RTF, or holds bytes that are no text, shows
// its whole text, and a copy of it is kept, named in the notice; a save then
// writes all that text as RTF.
TEST_F(ToDoFile, DamagedFilesShowAsTextAndAreCopiedFirst)
{
    const QString path = prog("editor.tdl");
    const QByteArray whole = runsToRtf({{QString::fromUtf8("купить хлеб"), {}}}, kFont);
    // Stands in the shown text for each byte that is no text.
    const QChar bad(QChar::ReplacementCharacter);
    // What the list shows for damaged RTF is its source, control words included, with LF line
    // ends.
    const auto asText = [](const QByteArray& b) { return codepage::fromCp1251(b).replace("\r\n", "\n"); };
    const QByteArray cut = whole.left(whole.size() - 5);
    const QByteArray appended = whole + codepage::toCp1251(QString::fromUtf8("позвонить маме\r\n"));
    // The lengths 13 and 7 keep the zero bytes inside the samples. In the last one, "PK" is
    // followed by five bytes that are no text, so five replacement characters are expected.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;       // what the list shows
        QString reason;     // in the notice
    } cases[] = {
        {"cut short", cut, asText(cut), QString::fromUtf8("Неверный документ RTF")},
        {"a line after the last brace", appended, asText(appended),
         QString::fromUtf8("после конца документа есть лишние данные")},
        {"a NUL byte inside", QByteArray("{\\rtf1 ab\0cd}", 13), QString("{\\rtf1 ab") + bad + "cd}",
         QString::fromUtf8("двоичные данные")},
        {"binary bytes in plain text", QByteArray("PK\x03\x04\0\0\x14", 7),
         QString("PK") + bad + bad + bad + bad + bad, QString::fromUtf8("не текст")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the copy made in the previous case, so that the name ending in ".damaged" is
        // free again.
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(prog(f));
        writeBytes(path, c.bytes);
        const ToDoContents read = loadToDoFile(path);
        ASSERT_EQ(read.runs.size(), 1);
        const QString shownText = read.runs[0].text;
        EXPECT_EQ(shownText, c.text);
        EXPECT_TRUE(read.notice.contains(path)) << read.notice.toStdString();
        EXPECT_TRUE(read.notice.contains(c.reason)) << read.notice.toStdString();
        EXPECT_TRUE(read.notice.contains('"' + path + ".damaged\"")) << read.notice.toStdString();
        // All the text is in the list, so the save may replace the file; the copy already keeps
        // the original bytes.
        EXPECT_TRUE(read.setAsideAs.isEmpty());
        EXPECT_EQ(readBytes(path + ".damaged"), c.bytes);
        EXPECT_EQ(readBytes(path), c.bytes) << "the file itself is untouched";

        // Read again (the next start): the same copy serves.
        EXPECT_TRUE(loadToDoFile(path).notice.contains('"' + path + ".damaged\""));
        // The second load finds a copy with the same content and uses it again. Otherwise each
        // start would add another numbered file.
        EXPECT_FALSE(QFile::exists(path + ".damaged.1"));

        // Saved, the file holds the text the list showed, in RTF.
        writeToDoFile(path, read.runs, kFont, read.setAsideAs);
        EXPECT_EQ(rtfToPlainText(readBytes(path)), shownText);
        EXPECT_TRUE(loadToDoFile(path).notice.isEmpty());
    }
}

// A file the list cannot show stays as it is; the first save renames it
// (to the name the notice gave) before it writes the list.
TEST_F(ToDoFile, AFileThatCannotBeShownIsSetAsideByTheFirstSave)
{
    const QString path = prog("editor.tdl");
    {
        const ToDoContents missing = loadToDoFile(path);
        EXPECT_EQ(missing.notice, openError(path, pw::systemErrorText(ENOENT)));
        // There is nothing to rename when the file does not exist, so the message comes without a
        // name.
        EXPECT_TRUE(missing.setAsideAs.isEmpty());
    }
    // 3000 letters take at least a byte each, well over the limit of 2000 passed below; the tests
    // need no huge file that way.
    const QByteArray big = runsToRtf({{QString(3000, QChar(0x0416)), {}}}, kFont);
    struct Case {
        const char* name;
        std::function<void()> make;
        QString reason;
    } cases[] = {
        {"over the size limit", [&] { writeBytes(path, big); }, QString::fromUtf8("Файл слишком велик")},
        {"a folder", [&] { QDir().mkpath(path + "/inside"); }, pw::systemErrorText(EISDIR)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // Loading alone renames nothing: the file is still in place afterwards, and the notice
        // just announces the name the save will use.
        const ToDoContents read = loadToDoFile(path, 2000);
        EXPECT_TRUE(read.runs.isEmpty());
        EXPECT_TRUE(read.notice.startsWith(openError(path, c.reason))) << read.notice.toStdString();
        EXPECT_EQ(read.setAsideAs, path + ".old");
        EXPECT_TRUE(read.notice.contains('"' + path + ".old\"")) << read.notice.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path));

        // Returns the name the old file was moved to. The folder case contains a subfolder, so a
        // folder that is not empty has to be moved whole.
        EXPECT_EQ(writeToDoFile(path, {{"new", {}}}, kFont, read.setAsideAs, 2000), path + ".old");
        EXPECT_EQ(rtfToPlainText(readBytes(path)), "new");
        if (QByteArray(c.name) == "a folder")
            EXPECT_TRUE(QFileInfo::exists(path + ".old/inside"));
        else
            EXPECT_EQ(readBytes(path + ".old"), big);
        // One of these two removals does nothing, depending on whether a folder or a file was set
        // aside. Clearing path as well lets the next case create its own kind there.
        QDir(path + ".old").removeRecursively();
        QFile::remove(path + ".old");
        QFile::remove(path);
    }

    // The announced name was taken meanwhile: another free one, never a
    // file replaced.
    writeBytes(path, big);
    const ToDoContents read = loadToDoFile(path, 2000);
    writeBytes(path + ".old", "someone else's");
    // The announced name is a proposal. The return value tells where the old file really went,
    // here ".old.1".
    EXPECT_EQ(writeToDoFile(path, {}, kFont, read.setAsideAs, 2000), path + ".old.1");
    EXPECT_EQ(readBytes(path + ".old"), "someone else's");
    EXPECT_EQ(readBytes(path + ".old.1"), big);
}

TEST_F(ToDoFile, AFileTheUserMayNotReadIsSetAsideToo)
{
    const QString path = prog("editor.tdl");
    writeBytes(path, "secret");
    // Write-only for the owner: opening it for reading fails with EACCES, yet it can still be
    // renamed, since that depends on the rights to the folder.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // The user: this one, or, as root (who reads every file), nobody.
    const auto asUser = [&] {
        // Counts the failed checks instead of using EXPECT, so that the result can be handed back
        // through runAsNobody() as one number.
        int failures = 0;
        const ToDoContents read = loadToDoFile(path);
        failures += !read.notice.startsWith(openError(path, pw::systemErrorText(EACCES)));
        failures += read.setAsideAs != path + ".old";
        failures += !writeToDoFile(path, {}, kFont, read.setAsideAs).endsWith(".old");
        return failures;
    };
    if (filetest::isRoot()) {
        const QByteArray folder = QFile::encodeName(dir.path());
        // The folder changes its owner too, because renaming the old file and creating the new one
        // both need write access there.
        ASSERT_EQ(::chown(folder.constData(), filetest::kNobody, filetest::kNobody), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), filetest::kNobody, filetest::kNobody), 0);
        EXPECT_EQ(filetest::runAsNobody(asUser), 0);
    } else {
        EXPECT_EQ(asUser(), 0);
    }
    // The rename kept the write-only mode, so reading has to be allowed again before the content
    // can be compared.
    ASSERT_TRUE(QFile::setPermissions(path + ".old", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(readBytes(path + ".old"), "secret");
    EXPECT_TRUE(rtfToRuns(readBytes(path)).isEmpty());
}

// Cyrillic takes a byte a letter: a list of millions of letters (four times
// the old read limit in the old writing) is written and read back whole.
TEST_F(ToDoFile, ALargeCyrillicListIsReadBack)
{
    const QString path = prog("editor.tdl");
    QString text;
    const QString line = QString::fromUtf8("Позвонить в бухгалтерию и уточнить счёт № 17 — срочно!\n");
    // Adds whole lines until there are at least 6 x 1048576 characters.
    while (text.size() < (qsizetype(6) << 20))
        text += line;
    writeToDoFile(path, {{text, {}}}, kFont);
    const qint64 size = QFileInfo(path).size();
    // One byte a letter, with an eighth more for paragraph marks and the header. As escapes of the
    // form \'cf, the letters would take four bytes each and go far beyond this.
    EXPECT_LT(size, text.size() + text.size() / 8);
    const ToDoContents read = loadToDoFile(path);
    EXPECT_TRUE(read.notice.isEmpty()) << read.notice.left(300).toStdString();
    ASSERT_EQ(read.runs.size(), 1);
    // Compared inside EXPECT_TRUE so that a failure does not print millions of characters.
    EXPECT_TRUE(read.runs[0].text == text);
}

// Whatever the writer writes, the reader takes: a list too large for the
// read limit is refused at the save, and the file stays as it was.
TEST_F(ToDoFile, NothingIsWrittenThatCouldNotBeReadBack)
{
    const QString path = prog("editor.tdl");
    writeToDoFile(path, {{"old", {}}}, kFont);
    const QByteArray old = readBytes(path);
    const QList<RtfRun> runs{{QString(5000, QChar(0x4E2D)), {}}};   // \uN: 8 bytes a character
    const qint64 limit = 20000;
    try {
        writeToDoFile(path, runs, kFont, QString(), limit);
        // Reached when the save did not throw, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const PwError& e) {
        EXPECT_TRUE(e.message().startsWith(QString("Cannot create file \"%1\". ").arg(path))) << e.what();
    }
    EXPECT_EQ(readBytes(path), old);
    // 2000 characters make 16000 bytes, which leaves room for the header below 20000. The same
    // limit is then used to read the list back.
    const QList<RtfRun> fits{{QString(2000, QChar(0x4E2D)), {}}};
    writeToDoFile(path, fits, kFont, QString(), limit);
    EXPECT_EQ(loadToDoFile(path, limit).runs, fits);
}

TEST_F(ToDoFile, WritingReplacesTheFileWithRichText)
{
    const QString path = prog("editor.tdl");
    writeBytes(path, "plain text\r\n");
    // Mode 0640. The save has to carry it over to the new content instead of leaving a file with
    // default rights.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    const ToDoContents read = loadToDoFile(path);
    // An empty result means that no old file was set aside.
    EXPECT_TRUE(writeToDoFile(path, read.runs, kFont, read.setAsideAs).isEmpty());
    const QByteArray saved = readBytes(path);
    EXPECT_TRUE(saved.startsWith("{\\rtf1\\ansi\\ansicpg1251")) << saved.constData();
    EXPECT_EQ(rtfToPlainText(saved), "plain text\n");
    // The mode stays 0640.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0FFF,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"editor.tdl"}) << "no scratch file left";
}

TEST_F(ToDoFile, WriteFailuresGiveTheFileCreationError)
{
    // The save does not create missing folders; it reports ENOENT for the full path.
    const QString inMissingFolder = prog("gone/editor.tdl");
    try {
        writeToDoFile(inMissingFolder, {}, kFont);
        ADD_FAILURE() << "no error";
    } catch (const PwError& e) {
        EXPECT_EQ(e.message(), QString("Cannot create file \"%1\". %2").arg(inMissingFolder, systemErrorText(ENOENT)));
    }
    QDir().mkpath(prog("folder"));
    try {
        // Without a name to set the folder aside under, a folder in the way is an error and stays
        // where it is.
        writeToDoFile(prog("folder"), {}, kFont);
        ADD_FAILURE() << "no error";
    } catch (const PwError& e) {
        EXPECT_EQ(e.message(), QString("Cannot create file \"%1\". %2").arg(prog("folder"), systemErrorText(EISDIR)));
    }
}

// A file system that fills up during the write keeps the old file whole.
TEST_F(ToDoFile, FullFileSystemKeepsTheOldFile)
{
    // Mounting needs root. Other users, and systems that refuse the mount, skip the test instead
    // of failing it.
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
        // Both sizes exceed the 64 KB of the file system, so the write runs out of space. As the
        // old bytes are intact afterwards, the new ones cannot have been written over them in
        // place.
        EXPECT_THROW(writeWholeFile(path, QByteArray(size, 'x')), PwError) << size;
        EXPECT_EQ(readBytes(path), old) << size;
    }
    ::umount(target.constData());
}
