// -imu: the page is indented, its tags upper-cased and written back, with
// its bytes in their encoding; a page with errors stays as it was.
#include "EnvGuard.h"
#include "TidyRun.h"

#include <QFileDevice>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace pw;

namespace {

// Runs the checker program on small pages and inspects what it leaves on disk: the rewritten page,
// the report and any stray files. Tests of content build a page in memory, pass it to runTidy()
// and look at the bytes in pageAfter; those concerned with paths, links or permissions prepare a
// temporary directory and call runTidyArgs(). Several tests first make sure that the page really
// was rewritten, because an untouched page would pass the later checks for kept bytes by itself.
// readAll() rereads files from disk for comparison after a run.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a comparison with known content fails
    // instead of stopping the program.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The test with symbolic links expects exactly two warnings for this markup, so a change here may
// change that number too.
const QByteArray kSimple =
    "<html><head><title>t</title></head><body><p>text</p>"
    "<table summary=\"s\"><tr><td>x</td></tr></table></body></html>\n";

TEST(TidyPage, IndentedUpperCaseAndWrittenBack)
{
    const TidyRun r = runTidy(kSimple);
    ASSERT_FALSE(r.crashed);
    EXPECT_NE(r.pageAfter, kSimple);
    // The table entry shows that only the tag name is raised: its attribute name stays in lower
    // case.
    for (const char* tag : {"<HTML>", "<HEAD>", "<TITLE>", "<BODY>", "<TABLE summary=\"s\">", "<TR>", "<TD>", "</TABLE>"})
        EXPECT_TRUE(r.pageAfter.contains(tag)) << tag << "\n" << r.pageAfter.toStdString();
    // These have no closing bracket, so a lower-case tag is found with or without attributes.
    for (const char* tag : {"<html", "<body", "<table", "</td"})
        EXPECT_FALSE(r.pageAfter.contains(tag)) << tag;
    // nested elements start further in than their parents
    const QList<QByteArray> lines = r.pageAfter.split('\n');
    // Gives the leading blanks of the first line that starts with the tag. Trimming removes both
    // ends, so one trailing blank is taken off again: "  <TR> " has 7 characters, 4 after
    // trimming, and 7 - 4 - 1 = 2. A tag that starts no line gives -1, which fails the comparisons
    // below.
    auto indentOf = [&](const QByteArray& tag) {
        for (const QByteArray& l : lines)
            if (l.trimmed().startsWith(tag))
                return int(l.size() - l.trimmed().size() - (l.endsWith(' ') ? 1 : 0));
        return -1;
    };
    EXPECT_EQ(indentOf("<BODY>"), 0);
    EXPECT_GT(indentOf("<TABLE"), indentOf("<BODY>"));
    EXPECT_GT(indentOf("<TR>"), indentOf("<TABLE"));
    EXPECT_GT(indentOf("<TD>"), indentOf("<TR>"));
}

struct EncodingCase {
    const char* name;
    QByteArray text;  // put into the page as it is
};

TEST(TidyPage, BytesOfEveryEncodingAreKept)
{
    QByteArray allHigh;
    // The counter is an int because an unsigned char can never exceed 0xFF and the loop would not
    // end. The result has 128 bytes.
    for (int c = 0x80; c <= 0xFF; ++c)
        allHigh.append(char(c));
    // The mixed row is not valid UTF-8 as a whole: 0xE6 opens a three-byte sequence, but another
    // 0xE6 follows where a continuation byte belongs.
    const EncodingCase cases[] = {
        {"cp1251 text", "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0! \xb8\xa8 \xab\xbb \x96\x97 \xb9"},
        {"every byte 0x80-0xFF", allHigh},
        {"UTF-8 text", "\xd0\xa1\xd1\x8a\xd0\xb5\xd1\x88\xd1\x8c \xd0\xb6\xd0\xb5 \xd0\xb5\xd1\x89\xd1\x91 \xe2\x84\x96 \xe2\x82\xac"},
        {"UTF-8 mixed with cp1251", "\xd0\xb6 \xe6\xe6"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The text stands in a title, an attribute value and a paragraph, hence the count of 3
        // below. The count looks for the unbroken bytes, so a line wrapped inside the text would
        // fail it as well.
        const QByteArray page = "<html><head><title>" + c.text + "</title></head><body><p title=\""
            + c.text + "\">" + c.text + "</p></body></html>\n";
        const TidyRun r = runTidy(page);
        // An untouched page would hold the text three times anyway, so the checks below mean
        // something only after this one.
        ASSERT_NE(r.pageAfter, page);  // rewritten
        EXPECT_EQ(r.pageAfter.count(c.text), 3) << r.pageAfter.toStdString();
        EXPECT_EQ(codepage::isValidUtf8(r.pageAfter), codepage::isValidUtf8(page));
    }
}

TEST(TidyPage, EntitiesOfACodePage1251PageKeepTheirMeaning)
{
    // as characters, &eacute; would be written as 0xE9 (a Cyrillic letter in
    // code page 1251) and &#1078; or a repaired &#128; (U+20AC) cut to a byte
    const QByteArray page = "<html><head><title>t</title></head><body>"
                            "<p title=\"&#1078;&eacute;\">\xcf\xf0\xe8\xe2\xe5\xf2\xa0&#1078; &#x436; &nbsp; &copy; "
                            "&eacute; &euro; &mdash; &amp; &lt; &#128; &#150;</p></body></html>\n";
    const TidyRun r = runTidy(page);
    const QByteArray out = r.pageAfter;
    // The upper-case tag proves that the page was written back; otherwise the entities would be
    // there simply because nothing had changed.
    ASSERT_TRUE(out.contains("<BODY>")) << r.report.toStdString();
    EXPECT_TRUE(out.contains("title=\"&#1078;&eacute;\"")) << out.toStdString();
    // The first entry has the raw byte 0xA0 in front of a reference: the byte stays a byte while
    // &nbsp; stays an entity.
    for (const char* kept : {"\xcf\xf0\xe8\xe2\xe5\xf2\xa0&#1078;", "&#x436;", "&nbsp;", "&copy;",
                             "&eacute;", "&euro;", "&mdash;", "&amp;", "&lt;"})
        EXPECT_TRUE(out.contains(kept)) << kept << "\n" << out.toStdString();
    // 0x20AC is 8364 in decimal; likewise &#150; stands for U+2013, which is 8211.
    EXPECT_TRUE(out.contains("&#8364;")) << out.toStdString();  // the repaired &#128;
    EXPECT_TRUE(out.contains("&#8211;")) << out.toStdString();  // the repaired &#150;
    // The bytes a cut to eight bits would leave: 0xAC from U+20AC, 0x13 from U+2013 and 0x14 from
    // U+2014, besides 0xE9 for &eacute;. None of them is in the input.
    for (char c : {'\xac', '\xe9', '\x13', '\x14'})
        EXPECT_FALSE(out.contains(c)) << int(uchar(c));
}

TEST(TidyPage, Utf8ByteOrderMarkStays)
{
    const QByteArray page = "\xef\xbb\xbf<html><head><title>\xd0\xb6</title></head><body><p>\xd0\xb6</p></body></html>\n";
    const TidyRun r = runTidy(page);
    EXPECT_TRUE(r.pageAfter.startsWith("\xef\xbb\xbf")) << r.pageAfter.toStdString();
    // The mark must not be written a second time in front of the one that the page brought along.
    EXPECT_EQ(r.pageAfter.count("\xef\xbb\xbf"), 1);
    EXPECT_TRUE(r.pageAfter.contains("<P>\xd0\xb6</P>"));
}

TEST(TidyPage, ByteOrderMarkBeforeCodePage1251BytesKeepsTheBytes)
{
    // None of these marks fits the text after it, which has one byte per letter; the mark is kept
    // as plain bytes and does not decide how the rest is read.
    for (const QByteArray& mark : {QByteArray("\xef\xbb\xbf"), QByteArray("\xff\xfe"), QByteArray("\xfe\xff")}) {
        SCOPED_TRACE(mark.toHex().toStdString());
        const QByteArray page = mark + "<html><head><title>t</title></head><body>\n<p>\xcf\xf0\xe8\xe2\xe5\xf2</p><img src=\"a\"></body></html>\n";
        const TidyRun r = runTidy(page);
        EXPECT_TRUE(r.pageAfter.startsWith(mark + "<!DOCTYPE")) << r.pageAfter.toStdString();
        EXPECT_TRUE(r.pageAfter.contains("<P>\xcf\xf0\xe8\xe2\xe5\xf2</P>")) << r.pageAfter.toStdString();
        // Column 14 follows from <p> with 3 columns, six letters and </p> with 4. The mark and the
        // added doctype do not shift the line, as positions refer to the page that was read.
        EXPECT_EQ(r.count(QStringLiteral("2:14:Предупреждение: <img> отсутствует атрибут \"alt\"")), 1) << r.report.toStdString();
    }
}

TEST(TidyPage, LineBreaksFollowThePage)
{
    // The three numbers serve as yes or no for each kind of break.
    const struct {
        QByteArray eol;
        int crlf, lf, cr;  // expected: only this kind present
    } cases[] = {{"\n", 0, 1, 0}, {"\r\n", 1, 0, 0}, {"\r", 0, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eol.toHex().toStdString());
        const QByteArray page = "<html>" + c.eol + "<head><title>t</title></head>" + c.eol + "<body><p>x</p></body></html>" + c.eol;
        const TidyRun r = runTidy(page);
        const QByteArray out = r.pageAfter;
        ASSERT_TRUE(out.contains("<BODY>"));
        const qsizetype crlf = out.count("\r\n");
        EXPECT_EQ(crlf > 0, c.crlf == 1);
        // Each CRLF also holds one LF and one CR, so the pairs are subtracted first. On a CRLF
        // page both differences are 0, and a single bare break would already fail.
        EXPECT_EQ(out.count('\n') - crlf > 0, c.lf == 1);
        EXPECT_EQ(out.count('\r') - crlf > 0, c.cr == 1);
    }
}

TEST(TidyPage, PageWithErrorsIsNotRewritten)
{
    // The byte 0xE6 is no valid UTF-8 here, so the byte comparison below would also notice a page
    // that had merely been converted.
    const QByteArray page = "<html><head><title>t</title></head><body><foo>x</foo>\n<p>\xe6</p></body></html>\n";
    const TidyRun r = runTidy(page);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.pageAfter, page);
    EXPECT_TRUE(r.firstLine().contains(QStringLiteral("ошибок: 1"))) << r.firstLine().toStdString();
    EXPECT_TRUE(r.firstLine().contains(QStringLiteral("не перезаписана"))) << r.firstLine().toStdString();
    // The tags before <foo> take 6 + 6 + 7 + 1 + 8 + 7 + 6 = 41 columns, which puts it at 42.
    EXPECT_EQ(r.count(QStringLiteral("1:42:Ошибка: <foo> не распознан")), 1) << r.report.toStdString();
}

TEST(TidyPage, PathWithBlanksAndCyrillicAndPermissionsKept)
{
    QTemporaryDir dir;
    const QString pagePath = dir.filePath(QStringLiteral("моя страница.htm"));
    const QString reportPath = dir.filePath(QStringLiteral("отчёт об ошибках.txt"));
    writeBytes(pagePath, kSimple);
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(pagePath, perms));
    const TidyRun r = runTidyArgs({"-f", reportPath, "-imu", pagePath}, reportPath, pagePath);
    EXPECT_FALSE(r.firstLine().isEmpty());
    EXPECT_TRUE(r.pageAfter.contains("<HTML>"));
    // The mask leaves out Qt's User bits (0x0700), which describe the current user's own access
    // and so depend on who runs the test.
    EXPECT_EQ(QFile::permissions(pagePath) & 0x7077, perms & 0x7077);  // owner, group, others
    // Just the page and the report; Hidden is needed to see temporary files whose names begin with
    // a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary files left
}

// The work files are written by the names given: a symbolic link put in
// place of the page or the report is replaced, and what it points to stays
// untouched.
TEST(TidyPage, LinksInPlaceOfTheWorkFilesAreReplacedNotWrittenThrough)
{
    QTemporaryDir dir;
    const QString pagePath = dir.filePath(QStringLiteral("temp.htm"));
    const QString reportPath = dir.filePath(QStringLiteral("errors.txt"));
    const QString victimPage = dir.filePath(QStringLiteral("victim.htm"));
    const QString victimReport = dir.filePath(QStringLiteral("victim.txt"));
    writeBytes(victimPage, kSimple);
    writeBytes(victimReport, "precious");
    // QFile::link() takes the target first and the name of the link second.
    ASSERT_TRUE(QFile::link(victimPage, pagePath));
    ASSERT_TRUE(QFile::link(victimReport, reportPath));
    const TidyRun r = runTidyArgs({"-f", reportPath, "-imu", pagePath}, reportPath, pagePath);
    EXPECT_EQ(r.exitCode, 1) << r.report.toStdString();    // warnings only
    EXPECT_TRUE(r.firstLine().startsWith(QStringLiteral("Предупреждений: 2"))) << r.firstLine().toStdString();
    EXPECT_TRUE(r.pageAfter.contains("<HTML>"));
    // Writing through the link would leave it in place and change the victim, so both the kind of
    // file and the victim's bytes are checked.
    EXPECT_FALSE(QFileInfo(pagePath).isSymLink());
    EXPECT_FALSE(QFileInfo(reportPath).isSymLink());
    EXPECT_EQ(readAll(victimPage), kSimple);
    EXPECT_EQ(readAll(victimReport), QByteArray("precious"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);  // no temporary files left
}

// A page with a second name keeps it: written in place after a backup in
// the per-user directory, which is removed again.
TEST(TidyPage, HardLinkedPageIsWrittenInPlace)
{
    QTemporaryDir dir, home;
    // Points the per-user data directory at a temporary one, so that the backup directory can be
    // inspected below.
    EnvGuard data("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString pagePath = dir.filePath(QStringLiteral("page.htm"));
    const QString twinPath = dir.filePath(QStringLiteral("twin.htm"));
    const QString reportPath = dir.filePath(QStringLiteral("errors.txt"));
    writeBytes(pagePath, kSimple);
    ASSERT_EQ(::link(QFile::encodeName(pagePath).constData(), QFile::encodeName(twinPath).constData()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(pagePath).constData(), &before), 0);
    const TidyRun r = runTidyArgs({"-f", reportPath, "-imu", pagePath}, reportPath, pagePath);
    EXPECT_EQ(r.exitCode, 1) << r.report.toStdString();
    EXPECT_TRUE(r.pageAfter.contains("<HTML>"));
    // Both names lead to one file, so the twin shows the new text only if that very file was
    // written.
    EXPECT_EQ(readAll(twinPath), r.pageAfter);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(pagePath).constData(), &after), 0);
    // A new file renamed over the page would have another inode number and leave the twin alone
    // with the old content.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    // Only the files in it count; the directory itself may stay or go.
    EXPECT_EQ(QDir(home.filePath(QStringLiteral("pagewright/backup"))).entryList(QDir::Files | QDir::Hidden),
              QStringList());
}

// The checker program starts for every check: it loads libtidy and the C
// library, no Qt library and no shared C++ runtime.
TEST(TidyPage, ProgramLoadsNoQtLibrary)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {tidyProgram()});
    // A system without ldd skips the test, while an ldd that starts but does not finish fails it.
    if (!ldd.waitForStarted(10000))
        GTEST_SKIP() << "ldd is not available";
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    EXPECT_TRUE(libraries.contains(QStringLiteral("libtidy"))) << libraries.toStdString();
    // ldd also lists what the libraries themselves load, so an indirect dependency would show up
    // here too.
    EXPECT_FALSE(libraries.contains(QStringLiteral("libQt"))) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains(QStringLiteral("libstdc++"))) << libraries.toStdString();
}

TEST(TidyPage, NothingOnTheConsole)
{
    // An unknown element and unclosed tags give the program something to report; it must go to the
    // report file and to neither output stream.
    const TidyRun r = runTidy("<html><body><foo><img src=x></body>");
    EXPECT_TRUE(r.stdOut.isEmpty()) << r.stdOut.toStdString();
    EXPECT_TRUE(r.stdErr.isEmpty()) << r.stdErr.toStdString();
}

} // namespace
