// The checker run through the main window: with the real checker program,
// and with scripted reports for the list rules.
#include "MainWindowFixture.h"

#include <QTreeWidget>

#include <sys/stat.h>

#include "platform/core/CodePage.h"
#include "platform/services/QtServices.h"

using namespace pw;

namespace {
// Runs the checker command of the main window and checks what reaches the list, the panels and the
// editor. Each test fills the editor and triggers the run item. The window then writes the page to
// temp.htm, calls the launcher and turns errors.txt into rows. A scripted child normally plays the
// checker by writing that report in code page 866, so the launcher's child must be set before the
// run. One test swaps in a real launcher and a real checker program instead.
QByteArray oem(const QString& s)
{
    return codepage::toCp866(s);
}
}

class MainCheckerTest : public MainWindowTest {
protected:
    // Makes the fake checker write this report.
    void reportWillBe(const QString& text)
    {
        // Encoded here and captured by value, because the lambda is kept by the launcher and runs
        // after this method has returned.
        const QByteArray bytes = oem(text);
        fakes.launcher.child = [bytes](const QStringList& args) {
            // The report path is taken from the argument after "-f", so the fake writes wherever
            // the window asked for its report.
            const int f = args.indexOf("-f");
            QFile out(args.value(f + 1));
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(bytes);
        };
    }
    QStringList row(int i) const
    {
        // A missing row gives an empty list, so a comparison fails with a readable message and no
        // null item is dereferenced.
        QTreeWidgetItem* it = checker().ListView1->topLevelItem(i);
        return it ? QStringList{it->text(0), it->text(1), it->text(2), it->text(3)} : QStringList();
    }
};

TEST_F(MainCheckerTest, RunSavesPageStartsCheckerAndListsRows)
{
    open();
    ed()->setLines({"<p>", "x"});
    // The first line is the summary, the next two are rows, and the empty line ends the list, so
    // the 9:9 line must not appear.
    reportWillBe(QString::fromUtf8("Проверено: 2 предупреждения\r\n"
                                   "12:5:Предупреждение: <img> отсутствует атрибут \"alt\"\r\n"
                                   "3:1:Ошибка: a:b \"c:d\"\r\n"
                                   "\r\n"
                                   "9:9:Предупреждение: after the empty line\r\n"));
    act(items::TBXItem130)->trigger();
    // An ASSERT, because the next line indexes the list of calls.
    ASSERT_EQ(fakes.launcher.waited.size(), 1);
    const auto& call = fakes.launcher.waited[0];
    EXPECT_EQ(call.program, prog("tidy"));
    ASSERT_EQ(call.args.size(), 4);
    EXPECT_EQ(call.args[0], "-f");
    EXPECT_TRUE(call.args[1].endsWith("/errors.txt"));
    EXPECT_EQ(call.args[2], "-imu");
    EXPECT_TRUE(call.args[3].endsWith("/temp.htm"));
    EXPECT_EQ(readBytes(call.args[3]), "<p>\r\nx\r\n");
    // In Qt's permission bits 0x0077 covers group and others, so the work folder must be closed to
    // everyone but its owner.
    EXPECT_EQ(QFileInfo(QFileInfo(call.args[3]).absolutePath()).permissions() & 0x0077, 0);
    EXPECT_EQ(checker().ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(row(0), QStringList({QString::fromUtf8("Предупреждение"), "12", "5",
                                   QString::fromUtf8(" <img> отсутствует атрибут \"alt\"")}));
    // Fields are cut at colons and the fourth ends at the next one: " a:b \"c:d\"" is shown as "
    // a". The blank after the colon is kept.
    EXPECT_EQ(row(1), QStringList({QString::fromUtf8("Ошибка"), "3", "1", " a"}));
    // The user data holds the kind of the row: 1 for a warning, 0 for an error.
    EXPECT_EQ(checker().ListView1->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 1);
    EXPECT_EQ(checker().ListView1->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 0);
    EXPECT_EQ(checker().panel(0), "2");
    EXPECT_EQ(checker().panel(1), QString::fromUtf8("Проверено: 2 предупреждения"));
}

// The page is a private work file: written in place, mode 0600, no new
// file beside it on any run.
TEST_F(MainCheckerTest, PageIsWrittenInPlaceAsAPrivateWorkFile)
{
    open();
    reportWillBe(QString::fromUtf8("s\r\n"));
    ed()->setLines({"<p>first run, the longer text</p>"});
    act(items::TBXItem130)->trigger();
    ASSERT_EQ(fakes.launcher.waited.size(), 1);
    const QString page = fakes.launcher.waited[0].args.value(3);
    struct stat first {};
    ASSERT_EQ(::stat(QFile::encodeName(page).constData(), &first), 0);
    EXPECT_EQ(first.st_mode & 07777, 0600u);

    // Shorter than the first text, so leftover bytes would show if the file were not truncated.
    ed()->setLines({"<p>second</p>"});
    act(items::TBXItem130)->trigger();
    EXPECT_EQ(readBytes(page), "<p>second</p>\r\n");
    struct stat second {};
    ASSERT_EQ(::stat(QFile::encodeName(page).constData(), &second), 0);
    // The same inode means the file was rewritten and not replaced by a new one under the same
    // name.
    EXPECT_EQ(second.st_ino, first.st_ino);
    EXPECT_EQ(second.st_mode & 07777, 0600u);
    // Hidden entries are listed too, so a forgotten temporary file would be caught.
    EXPECT_EQ(QDir(QFileInfo(page).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"errors.txt", "temp.htm"}));
}

TEST_F(MainCheckerTest, FiltersApplyFromTheNextRun)
{
    open();
    // The two messages differ only in the blank after the last colon, and the filter compares the
    // text with that blank.
    reportWillBe(QString::fromUtf8("s\r\n12:5:Предупреждение: <img> отсутствует атрибут \"alt\"\r\n"
                                   "1:1:Предупреждение:<img> отсутствует атрибут \"alt\"\r\n"));
    act(items::TBXItem130)->trigger();
    EXPECT_EQ(checker().ListView1->topLevelItemCount(), 2);
    act(items::img)->trigger();
    EXPECT_EQ(checker().ListView1->topLevelItemCount(), 2);   // rows already shown stay
    act(items::TBXItem130)->trigger();
    ASSERT_EQ(checker().ListView1->topLevelItemCount(), 1);    // without the leading blank it is not filtered
    EXPECT_EQ(row(0).value(1), "1");
    act(items::TBXItem136)->trigger();
    EXPECT_EQ(checker().ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(checker().panel(0), "1");   // "Очистить" leaves the panels
}

TEST_F(MainCheckerTest, EmptySecondLineGivesNoRows)
{
    open();
    // The row after the empty line is well formed, so only the stop at the empty line can keep it
    // out. The summary is still shown.
    reportWillBe("first\r\n\r\n1:1:x: y\r\n");
    act(items::TBXItem130)->trigger();
    EXPECT_EQ(checker().ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(checker().panel(0), "0");
    EXPECT_EQ(checker().panel(1), "first");
}

TEST_F(MainCheckerTest, CheckerThatCannotStartReadsTheOldReport)
{
    open();
    reportWillBe("old\r\n1:1:k: d\r\n");
    act(items::TBXItem130)->trigger();
    fakes.launcher.canStart = false;
    // With no child nothing rewrites errors.txt, so the second run finds the report of the first.
    fakes.launcher.child = nullptr;
    act(items::TBXItem130)->trigger();
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
    // One row and not two: the list is emptied before it is filled again.
    EXPECT_EQ(checker().ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(checker().panel(1), "old");
}

TEST_F(MainCheckerTest, RowClickGoesToTheLineAndPaintsIt)
{
    open();
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QStringLiteral("line %1").arg(i);
    ed()->setLines(lines);
    // The caret starts away from the target in both line and column, so the checks below prove
    // that both were set.
    ed()->setCaretY(2);
    ed()->setCaretX(4);
    reportWillBe("s\r\n12:5:k: d\r\n");
    act(items::TBXItem130)->trigger();
    QTreeWidgetItem* it = checker().ListView1->topLevelItem(0);
    ASSERT_NE(it, nullptr);
    const QRect r = checker().ListView1->visualItemRect(it);
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the tree widget itself.
    QTest::mouseClick(checker().ListView1->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(ed()->caretY(), 12);
    // The column of the report, 5, is not used: the caret goes to the start of the line.
    EXPECT_EQ(ed()->caretX(), 1);
    EXPECT_EQ(ed()->activeLineColor(), QColor(Qt::yellow));
    // With perexod off, a click beside the rows removes the mark.
    act(items::perexod)->setChecked(false);
    // Painted again by hand, so the mark is surely there before the click that must remove it.
    ed()->setActiveLineColor(QColor(Qt::yellow));
    // Three pixels above the bottom edge, well below the single row.
    QTest::mouseClick(checker().ListView1->viewport(), Qt::LeftButton, {}, QPoint(5, checker().ListView1->viewport()->height() - 3));
    EXPECT_FALSE(ed()->activeLineColor().has_value());
    EXPECT_EQ(ed()->caretY(), 12);
}

// The real checker program over a real page.
TEST_F(MainCheckerTest, WholeRunWithTheRealChecker)
{
    const QString tidy = QDir(qEnvironmentVariable("PW_PROGRAM_DIR")).filePath("tidy");
    if (qEnvironmentVariableIsEmpty("PW_PROGRAM_DIR") || !QFileInfo(tidy).isFile())
        GTEST_SKIP() << "checker program not built";
    // The window starts the checker from its program directory, so the real one is linked there.
    ASSERT_TRUE(QFile::link(tidy, prog("tidy")));
    QtLauncher launcher;
    Services s = fakes.services();
    // Only the launcher is real; dialogs and the other services stay fakes.
    s.launcher = &launcher;
    open({"1", "1"}, s);
    ed()->setLines({"<html>", "<head><title>t</title></head>", "<body>", "<p>", "<img src=\"a.png\">", "</p>",
                    "</body>", "</html>"});
    act(items::TBXItem130)->trigger();
    ASSERT_GT(checker().ListView1->topLevelItemCount(), 0);
    EXPECT_FALSE(checker().panel(1).isEmpty());
    QTreeWidgetItem* img = nullptr;
    for (int i = 0; i < checker().ListView1->topLevelItemCount(); ++i)
        if (checker().ListView1->topLevelItem(i)->text(3) == QString::fromUtf8(" <img> отсутствует атрибут \"alt\""))
            img = checker().ListView1->topLevelItem(i);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->text(0), QString::fromUtf8("Предупреждение"));
    EXPECT_EQ(img->text(1), "5");
    EXPECT_EQ(ed()->getLine(4), "<img src=\"a.png\">");   // the checker rewrote only its own copy
    checker().ListView1->setCurrentItem(img);
    checker().ListView1Click();
    EXPECT_EQ(ed()->caretY(), 5);
    EXPECT_EQ(ed()->activeLineColor(), QColor(Qt::yellow));
}

TEST_F(MainCheckerTest, SecondRunWhileWaitingIsIgnored)
{
    open();
    // Sets the ordinary child first, so that it can be copied and wrapped below.
    reportWillBe("s\r\n1:1:k: d\r\n");
    // The user presses the run button again while the checker runs.
    auto writeReport = fakes.launcher.child;
    fakes.launcher.child = [this, writeReport](const QStringList& a) {
        // Called from inside the launcher's wait, before the report exists. A run that was not
        // ignored would add a second entry to waited.
        checker().TBXItem130Click();
        writeReport(a);
    };
    act(items::TBXItem130)->trigger();
    EXPECT_EQ(fakes.launcher.waited.size(), 1);
    EXPECT_EQ(checker().ListView1->topLevelItemCount(), 1);
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
}
