// Bad command lines and bad pages: a report or an exit code, never a crash.
#include "Checker.h"
#include "TidyRun.h"

#include <QRandomGenerator>

#include <cstdint>

using namespace pw::tidy;

namespace {

// Starts the tidy program as a child process on faulty command lines and pages, then checks its
// exit code, its report and the bytes of the page. Tests build their input in a temporary
// directory, run it through runTidyArgs or runTidy, and hand the result to expectWellFormed where
// a report is due. That helper wants a first line with text, an empty line at the end and four
// fields in each problem line. Runs that can leave no report are judged by exit code and stderr
// instead. The time limit's arithmetic is checked by a direct call, without a process.
void expectWellFormed(const TidyRun& r)
{
    ASSERT_FALSE(r.crashed);
    EXPECT_FALSE(r.firstLine().isEmpty()) << r.report.toStdString();
    EXPECT_TRUE(r.reportBytes.endsWith("\r\n\r\n"));
    for (const QString& line : r.problems())
        EXPECT_EQ(readerFields(line).size(), 4) << line.toStdString();
}

TEST(TidyBadInput, WrongCommandLinesGiveUsage)
{
    QTemporaryDir dir;
    const QString report = dir.filePath("errors.txt");
    const QString page = dir.filePath("temp.htm");
    writeBytes(page, "<html></html>");
    // The rows cover arguments cut short, a wrong switch, one argument too many, swapped order and
    // an empty report name.
    const QList<QStringList> cases = {
        {},
        {"-f"},
        {"-f", report},
        {"-f", report, "-imu"},
        {"-f", report, "-i", page},
        {"-x", report, "-imu", page},
        {"-f", report, "-imu", page, "extra"},
        {"-imu", page, "-f", report},
        {"-f", "", "-imu", page},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const TidyRun r = runTidyArgs(args);
        EXPECT_FALSE(r.crashed);
        EXPECT_EQ(r.exitCode, 4);
        EXPECT_TRUE(QString::fromUtf8(r.stdErr).contains(QStringLiteral("Использование"))) << r.stdErr.toStdString();
        // The directory is shared by all rows, so a report created by one row would fail the later
        // rows too.
        EXPECT_FALSE(QFile::exists(report));
    }
}

TEST(TidyBadInput, MissingOrUnreadablePageGivesAReport)
{
    QTemporaryDir dir;
    const QString report = dir.filePath("errors.txt");
    // The second page is the directory itself: it exists, but cannot be read as a file.
    for (const QString& page : {dir.filePath("nothing.htm"), dir.path()}) {
        SCOPED_TRACE(page.toStdString());
        // Without this the second pass could read the report of the first.
        QFile::remove(report);
        const TidyRun r = runTidyArgs({"-f", report, "-imu", page}, report);
        expectWellFormed(r);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_TRUE(r.firstLine().contains(page)) << r.firstLine().toStdString();
        EXPECT_TRUE(r.problems().isEmpty());
    }
}

TEST(TidyBadInput, UnwritableReportGivesAnExitCode)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("temp.htm");
    writeBytes(page, "<html><body><p>x</body></html>");
    // A missing parent folder and a directory in the file's place refuse the write whatever the
    // user's rights, so this holds for root too.
    for (const QString& report : {dir.filePath("no/such/dir/errors.txt"), dir.path()}) {
        SCOPED_TRACE(report.toStdString());
        const TidyRun r = runTidyArgs({"-f", report, "-imu", page});
        EXPECT_FALSE(r.crashed);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_FALSE(r.stdErr.isEmpty());
    }
}

TEST(TidyBadInput, EmptyAndBinaryPages)
{
    QByteArray binary;
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator gen(42);
    for (int i = 0; i < 200000; ++i)
        binary.append(char(gen.bounded(256)));
    const QByteArray nuls(5000, '\0');
    const QByteArray halfTag = "<html><body><table><tr><td><img src=\"";
    const QByteArray unclosedComment = "<html><body><!-- <table>";
    const QByteArray unclosedScript = "<html><head><script>var a = '</b>";
    for (const QByteArray& page : {QByteArray(), binary, nuls, halfTag, unclosedComment, unclosedScript}) {
        SCOPED_TRACE(page.left(40).toStdString());
        const TidyRun r = runTidy(page);
        expectWellFormed(r);
        EXPECT_TRUE(r.exitCode >= 0 && r.exitCode <= 2) << r.exitCode;
        // Exit code 2 goes with a page left byte for byte as it was.
        if (r.exitCode == 2) {
            EXPECT_EQ(r.pageAfter, page);
        }
    }
}

TEST(TidyBadInput, HugePageIsRefusedAndKept)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("temp.htm");
    const QString report = dir.filePath("errors.txt");
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(129ll * 1024 * 1024));  // sparse
    }
    const TidyRun r = runTidyArgs({"-f", report, "-imu", page}, report);
    expectWellFormed(r);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.firstLine().contains(QStringLiteral("слишком велика"))) << r.firstLine().toStdString();
    // Only the size is compared; runTidyArgs got no page path, so the 129 MB are not read back.
    EXPECT_EQ(QFileInfo(page).size(), 129ll * 1024 * 1024);
}

TEST(TidyBadInput, VeryDeepNestingIsCheckedButNotRewritten)
{
    QByteArray page = "<html><head><title>t</title></head><body>";
    for (int i = 0; i < 20000; ++i)
        page += "<div>";
    page += "x";
    for (int i = 0; i < 20000; ++i)
        page += "</div>";
    page += "</body></html>";
    const TidyRun r = runTidy(page);
    expectWellFormed(r);
    EXPECT_EQ(r.exitCode, 1) << r.report.toStdString();
    EXPECT_EQ(r.pageAfter, page);
    EXPECT_TRUE(r.firstLine().contains(QStringLiteral("не перезаписана"))) << r.firstLine().toStdString();
}

} // namespace

namespace {

TEST(TidyBadInput, TimeLimitIsTenSecondsUpToTenMegabytes)
{
    // One second per megabyte with a floor of ten: 121 KB and 10 MB both give 10, 11 MB gives 11.
    const int64_t mb = 1024 * 1024;
    EXPECT_EQ(checker::timeLimitSeconds(0), 10);
    EXPECT_EQ(checker::timeLimitSeconds(121 * 1024), 10);
    EXPECT_EQ(checker::timeLimitSeconds(10 * mb), 10);
    EXPECT_EQ(checker::timeLimitSeconds(11 * mb), 11);
    EXPECT_EQ(checker::timeLimitSeconds(checker::kMaxPageBytes), 128);
}

TEST(TidyBadInput, CheckOverTheTimeLimitIsStoppedWithAReport)
{
    // libtidy slows down quadratically with nesting depth: this takes seconds
    QByteArray page = "<html><head><title>t</title></head><body>";
    for (int i = 0; i < 60000; ++i)
        page += "<b>";
    page += "x</body></html>";
    QTemporaryDir dir;
    const QString pagePath = dir.filePath("temp.htm");
    const QString reportPath = dir.filePath("errors.txt");
    writeBytes(pagePath, page);
    // An old report is planted first. If the stopped run left it there, its line would count as a
    // problem and the first line would not match.
    writeBytes(reportPath, "report of an earlier run\r\n1:1:Ошибка: old\r\n\r\n");
    // The child inherits this variable, so it is set before the start and removed straight after,
    // before any check, to keep it from later tests.
    qputenv("PW_TIDY_TIME_LIMIT", "1");
    const TidyRun r = runTidyArgs({"-f", reportPath, "-imu", pagePath}, reportPath, pagePath);
    qunsetenv("PW_TIDY_TIME_LIMIT");
    expectWellFormed(r);
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_TRUE(r.firstLine().startsWith(QStringLiteral("Проверка прервана"))) << r.firstLine().toStdString();
    EXPECT_TRUE(r.problems().isEmpty());
    EXPECT_EQ(r.pageAfter, page);
}

} // namespace
