// The editor's save and load: what lands on the disk, what a failed save
// reports, the scratch write of the preview file, and the file's stamp.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FileTestSupport.h"
#include "EditorTestSupport.h"
#include "SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pw;

using namespace filetest;

namespace {

using Sci = QsciScintillaBase;

// Gives the path in the form the error messages quote it: absolute, with the platform's
// separators. The expectations below are built from it, so they hold whatever form of the path
// went to the save.
QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The error text of a failed save, or "<saved>".
QString saveError(const TSynEdit& ed, const QString& path)
{
    try {
        ed.saveToFile(path);
    } catch (const PwError& e) {
        return e.message();
    }
    return QStringLiteral("<saved>");
}

// The position is a byte offset into the editor's UTF-8 buffer, not a column. The text is passed
// as a C string, so a zero byte in it would end the insertion early.
void insertAt(TSynEdit& ed, long pos, const QByteArray& utf8)
{
    ed.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(pos), utf8.constData());
}

} // namespace

// The data-loss fault: a full disk leaves the page whole and names the cause,
// for a page smaller and one larger than any buffer of the write.
TEST(TSynEditFiles, SaveOnAFullDiskKeepsThePageAndNamesTheCause)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    for (const qsizetype size : {qsizetype(2000), qsizetype(1) << 20}) {
        SCOPED_TRACE(size);
        // Each size gets a new file system, so the old page is written while there is still room.
        // The disk may be filled only after that, or the setup itself would fail.
        SmallFileSystem fs(2048);
        ASSERT_TRUE(fs.mounted());
        const QString page = fs.filePath("page.htm");
        const QByteArray oldBytes = pageOf(size, 1);
        writeBytes(page, oldBytes);
        fs.fill();
        TSynEdit ed;
        ed.setLines({QString::fromLatin1(pageOf(size, 2))});
        EXPECT_EQ(saveError(ed, page),
                  QStringLiteral("Cannot create file \"%1\". На устройстве не осталось свободного места").arg(shown(page)));
        EXPECT_EQ(readBytes(page), oldBytes);
        // A temporary file left behind by the failed save would show up here as a third name.
        EXPECT_EQ(entries(fs.path()), QStringList({"filler", "page.htm"}));
    }
}

TEST(TSynEditFiles, SaveBeyondAFileSizeLimitKeepsThePage)
{
    for (const qsizetype size : {qsizetype(2000), qsizetype(1) << 20}) {
        SCOPED_TRACE(size);
        QTemporaryDir dir;
        const QString page = dir.filePath("page.htm");
        const QByteArray oldBytes = pageOf(size, 1);
        writeBytes(page, oldBytes);
        TSynEdit ed;
        ed.setLines({QString::fromLatin1(pageOf(size, 2))});
        QString message;
        {
            // The inner block ends the life of the limit object right after the save, before the
            // checks read the page. At half the page, 1000 bytes for the page of 2000, a complete
            // write cannot succeed.
            FileSizeLimit limit(rlim_t(size / 2));
            ASSERT_TRUE(limit.active());
            message = saveError(ed, page);
        }
        EXPECT_EQ(message, QStringLiteral("Cannot create file \"%1\". %2").arg(shown(page), systemErrorText(EFBIG)));
        EXPECT_EQ(readBytes(page), oldBytes);
        EXPECT_EQ(entries(dir.path()), QStringList({"page.htm"}));
    }
}

TEST(TSynEditFiles, SaveKeepsLinksAndMode)
{
    QTemporaryDir dir;
    TSynEdit ed;
    ed.setLines({"new"});

    const QString linked = dir.filePath("linked.htm");
    writeBytes(linked, "old");
    ASSERT_EQ(::chmod(nameOf(linked).constData(), 0640), 0);
    ASSERT_EQ(::link(nameOf(linked).constData(), nameOf(dir.filePath("twin.htm")).constData()), 0);
    ed.saveToFile(linked);
    EXPECT_EQ(readBytes(dir.filePath("twin.htm")), QByteArray("new\r\n"));
    EXPECT_EQ(statOf(linked).st_nlink, 2u);
    // The mask removes the file type bits, which st_mode holds together with the permissions.
    EXPECT_EQ(statOf(linked).st_mode & 07777, 0640u);

    ASSERT_EQ(::symlink("linked.htm", nameOf(dir.filePath("link.htm")).constData()), 0);
    ed.setLines({"through the link"});
    ed.saveToFile(dir.filePath("link.htm"));
    EXPECT_TRUE(QFileInfo(dir.filePath("link.htm")).isSymLink());
    EXPECT_EQ(readBytes(linked), QByteArray("through the link\r\n"));
    EXPECT_EQ(entries(dir.path()), QStringList({"link.htm", "linked.htm", "twin.htm"}));    // no temporary left
}

// A save run by root that put a new file in place of the old one would leave it owned by root. To
// chown the ids are bare numbers, so no user 4321 has to exist.
TEST(TSynEditFiles, SaveKeepsAForeignOwner)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to give a file to another user";
    QTemporaryDir dir;
    const QString foreign = dir.filePath("foreign.htm");
    writeBytes(foreign, "old");
    ASSERT_EQ(::chown(nameOf(foreign).constData(), 4321, 4321), 0);
    TSynEdit ed;
    ed.setLines({"new"});
    ed.saveToFile(foreign);
    EXPECT_EQ(statOf(foreign).st_uid, 4321u);
    EXPECT_EQ(statOf(foreign).st_gid, 4321u);
    EXPECT_EQ(readBytes(foreign), QByteArray("new\r\n"));
}

// The save writes the editor's buffer as it stands, wherever an edit left
// its gap, also between the CR and the LF of a line break.
TEST(TSynEditFiles, SavedBytesAreRightWhereverTheBufferWasEdited)
{
    struct Case {
        const char* name;
        QByteArray file;
        // Counted in bytes of the loaded UTF-8 text, not of the file: a BOM does not count, and
        // code page 1251 is already converted. In the cp1251 case 2 is the place after the first
        // letter, which takes one byte on the disk and two in the buffer.
        long at;             // where the edit goes
        QByteArray insert;
        bool removeAgain;    // the insertion removed again: only the gap moved
        QByteArray saved;
    };
    const QByteArray bom("\xEF\xBB\xBF");
    // "Жa\r\nb" has its CR at byte 3 and its LF at byte 4, so an insertion at 4 lands between
    // them; in "ab\r\ncd\r\n" the same place is 3.
    const Case cases[] = {
        {"utf-8, middle", "Привет\nмир\n", 6, "ЖЖ", false, "При" "ЖЖ" "вет\nмир\n"},
        {"utf-8 with bom, start", bom + "Дом\r\n", 0, "<p>", false, bom + "<p>Дом\r\n"},
        {"utf-8, end", "Дом\n", 7, "x", false, "Дом\nx"},
        {"cp1251", "\xc4\xee\xec\r\n", 2, "Ж", false, "\xc4\xc6\xee\xec\r\n"},
        {"gap between cr and lf", "ab\r\ncd\r\n", 3, "z", true, "ab\r\ncd\r\n"},
        {"utf-8 gap between cr and lf", "Жa\r\nb", 4, "z", true, "Жa\r\nb"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath("in.htm");
        const QString out = dir.filePath("out.htm");
        writeBytes(in, c.file);
        TSynEdit ed;
        ed.loadFromFile(in);
        insertAt(ed, c.at, c.insert);
        if (c.removeAgain)
            ed.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(c.at), static_cast<long>(c.insert.size()));
        ed.saveToFile(out);
        EXPECT_EQ(readBytes(out), c.saved);
        // The file already holds these bytes from the save above, so the scratch write must
        // reproduce them over an existing file.
        ed.saveToScratchFile(out);
        EXPECT_EQ(readBytes(out), c.saved);
    }
}

TEST(TSynEditFiles, ScratchFileIsPrivateAndLeavesNoStamp)
{
    QTemporaryDir dir;
    const QString preview = dir.filePath("temp.htm");
    TSynEdit ed;
    // U+2605 has no place in code page 1251 and is written as a reference with its decimal number,
    // 9733; the Cyrillic letters take one byte each.
    ed.setLines({"<p>Жук \u2605</p>"});
    ed.saveToScratchFile(preview);
    EXPECT_EQ(readBytes(preview), QByteArray("<p>\xc6\xf3\xea &#9733;</p>\r\n"));
    EXPECT_EQ(statOf(preview).st_mode & 07777, 0600u);
    EXPECT_FALSE(ed.knownStamp(preview).exists);

    try {
        ed.saveToScratchFile(dir.filePath("missing/temp.htm"));
        ADD_FAILURE() << "no error";
    } catch (const PwError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot create file \"%1\". %2")
                                   .arg(shown(dir.filePath("missing/temp.htm")), systemErrorText(ENOENT)));
    }
}

// The steps build on each other: each check compares the file with the stamp left by the load or
// save before it, so their order matters.
TEST(TSynEditFiles, StampRememberedAtLoadAndEverySave)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("page.htm");
    writeBytes(page, "<p>one</p>\r\n");
    TSynEdit ed;
    EXPECT_FALSE(ed.changedOnDisk(page));     // never loaded: nothing to compare
    ed.loadFromFile(page);
    EXPECT_EQ(ed.knownStamp(page), FileStamp::of(page));
    EXPECT_FALSE(ed.changedOnDisk(page));

    writeBytes(page, "<p>another program's</p>\r\n");
    // The foreign text has 26 bytes against 12, so the change shows even if both writes fall into
    // the same tick of the file clock.
    EXPECT_TRUE(ed.changedOnDisk(page));
    ed.saveToFile(page);
    EXPECT_FALSE(ed.changedOnDisk(page));
    EXPECT_EQ(ed.knownStamp(page), FileStamp::of(page));

    // Same size, another time.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    // The first entry is the access time, the second the modification time. Size and content stay
    // as they were, so the times alone must give the change away.
    ASSERT_EQ(::utimensat(AT_FDCWD, nameOf(page).constData(), times, 0), 0);
    EXPECT_TRUE(ed.changedOnDisk(page));

    // A file removed meanwhile overwrites nothing.
    ASSERT_TRUE(QFile::remove(page));
    EXPECT_FALSE(ed.changedOnDisk(page));

    // A save to another name is remembered under that name, the same
    // path written differently too.
    const QString copy = dir.filePath("copy.htm");
    ed.saveToFile(copy);
    EXPECT_EQ(ed.knownStamp(dir.path() + "/./copy.htm"), FileStamp::of(copy));
    EXPECT_FALSE(ed.changedOnDisk(copy));
}

// A save that is to overwrite a known version of the file goes on only
// while the file is still that version; the stamp kept is the written
// file's own, by rename and in place.
TEST(TSynEditFiles, SaveOverAKnownVersionOnly)
{
    QTemporaryDir dir;
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "by rename");
        const QString page = dir.filePath(linked ? "linked.htm" : "page.htm");
        writeBytes(page, "<p>one</p>\r\n");
        if (linked) {
            ASSERT_EQ(::link(nameOf(page).constData(), nameOf(dir.filePath("twin.htm")).constData()), 0);
        }
        TSynEdit ed;
        ed.loadFromFile(page);
        const FileStamp loaded = ed.knownStamp(page);
        ed.setLines({"<p>mine</p>"});

        writeBytes(page, "<p>another program's</p>\r\n");
        EXPECT_THROW(ed.saveToFile(page, false, loaded), FileChangedError);
        EXPECT_EQ(readBytes(page), "<p>another program's</p>\r\n");
        EXPECT_EQ(ed.knownStamp(page), loaded);

        ed.saveToFile(page, false, FileStamp::of(page));
        EXPECT_EQ(readBytes(page), "<p>mine</p>\r\n");
        EXPECT_EQ(ed.knownStamp(page), FileStamp::of(page));
        EXPECT_EQ(ed.knownStamp(page).size, qint64(13));
        // A file that is gone is no version to keep: the save makes it anew.
        ASSERT_TRUE(QFile::remove(page));
        ed.saveToFile(page, false, loaded);
        EXPECT_EQ(readBytes(page), "<p>mine</p>\r\n");
        QFile::remove(dir.filePath("twin.htm"));
    }
}

// An ASCII page that declares UTF-8 saves later Cyrillic as UTF-8; one that
// declares nothing, as code page 1251.
TEST(TSynEditFiles, AsciiPageSavesTextInItsDeclaredCharset)
{
    struct Case {
        QByteArray head;
        QByteArray saved;
    };
    // The heads are pure ASCII, the same bytes in both encodings, so nothing but the declaration
    // can decide. Ж then goes out as two bytes of UTF-8 in the first three cases and as the single
    // byte C6 in the last two.
    const Case cases[] = {
        {"<meta charset=\"utf-8\">\n", "<meta charset=\"utf-8\">\nЖ"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\nЖ"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\nЖ"},
        {"<meta charset=\"windows-1251\">\n", "<meta charset=\"windows-1251\">\n\xc6"},
        {"<p>\n", "<p>\n\xc6"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head.constData());
        const QString page = dir.filePath("page.htm");
        writeBytes(page, c.head);
        TSynEdit ed;
        ed.loadFromFile(page);
        insertAt(ed, long(c.head.size()), "Ж");
        ed.saveToFile(page);
        EXPECT_EQ(readBytes(page), c.saved);
    }
}
