// Printing: the print command and the print component print the whole
// document to the printer service's destination; the PDF is read back with
// poppler's tools for its pages, text, colours and margins.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <cerrno>
#include <algorithm>
#include <ostream>

#include "FakePrinter.h"
#include "platform/lexers/Highlighters.h"
#include "PdfTools.h"
#include "platform/core/PwError.h"
#include "platform/editor/TSynEdit.h"
#include "platform/editor/TSynEditPrint.h"
#include "platform/services/QtPrinter.h"
#include "tools/PrintCommand.h"
#include "platform/core/SystemError.h"

using namespace pw;

// GoogleTest finds PrintTo through the namespace of the argument's type. QString is in the global
// one, so this function must stay outside the unnamed namespace; failed comparisons then show
// readable text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// No print server: the system has no printer, whatever the machine has set up.
const bool kNoPrintServer = qputenv("CUPS_SERVER", "/nonexistent/pagewright-test/cups.sock");

// Positions on a page are measured on images of this resolution. px() is valid only for images
// rendered with it.
constexpr int kDpi = 100;

// Rounds to the nearest pixel for positive lengths: 25 mm is 98.4 and gives 98, 40 mm is 157.5 and
// gives 157.
int px(double mm)
{
    return static_cast<int>(mm * kDpi / 25.4 + 0.5);
}

// Rows of ink, grouped into text lines: [top, bottom] of each.
QList<QPair<int, int>> inkLines(const QImage& img)
{
    // Ink in rows 10 to 14 and 20 to 22 gives [10, 14] and [20, 22]. Lines with no blank row
    // between them would count as one.
    QList<QPair<int, int>> out;
    int start = -1;
    // The loop goes one step past the last row. That extra row counts as blank and closes a line
    // that touches the bottom edge.
    for (int y = 0; y <= img.height(); ++y) {
        bool ink = false;
        if (y < img.height()) {
            // Reading the row as QRgb needs an image with 32 bits per pixel.
            const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width() && !ink; ++x)
                ink = qGray(row[x]) < 200;
        }
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            out.append({start, y - 1});
            start = -1;
        }
    }
    return out;
}

// The leftmost ink column within the given rows, both included. Each row is searched only up to
// the best column so far; rows without ink give the image width.
int leftInk(const QImage& img, int top, int bottom)
{
    int best = img.width();
    for (int y = top; y <= bottom; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < std::min(best, img.width()); ++x)
            if (qGray(row[x]) < 200) {
                best = x;
                break;
            }
    }
    return best;
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pdf::toolsPresent()) << "poppler-utils (pdfinfo, pdftotext, pdftoppm, pdffonts) missing";
        ASSERT_TRUE(dir.isValid());
        pdfPath = dir.filePath(QStringLiteral("out.pdf"));
        printer.route = pdf::output(pdfPath);
        // HTML tags become red and PHP keywords green, so the colours on a page tell which
        // highlighter was used.
        editor.setAttributeForeground(set.html, "KeyAttri", lex::colors::Red);
        editor.setAttributeForeground(set.php, "KeyAttri", lex::colors::Green);
        editor.setHighlighter(&set.html);
    }

    // Each call prints to the same out.pdf, so a test examines one printout before it makes the
    // next.
    void print(const QString& path = QStringLiteral("/home/author/site/index.htm"))
    {
        printDocument(component, editor, printer, path);
        ASSERT_TRUE(QFile::exists(pdfPath));
    }

    QTemporaryDir dir;
    QString pdfPath;
    FakePrinter printer;
    // Declared before the editor, which is given a pointer to one of these highlighters. Members
    // are destroyed in reverse order, so the set outlives the editor.
    lex::HighlighterSet set;
    TSynEdit editor;
    TSynEditPrint component;
};

TEST_F(PrintTest, WholeColouredDocumentOnPagesWithinTheMargins)
{
    QStringList lines;
    // The number makes each line unique, so that a lost or repeated line can be found in the PDF's
    // text.
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("<p>Строка line%1 текста</p>").arg(i);
    editor.setLines(lines);
    editor.setSelection(2, 0, 2, 8);   // a selection does not limit the printout
    print();

    const QString file = pdfPath;
    const int pages = pdf::pages(file);
    EXPECT_GE(pages, 3);
    EXPECT_EQ(pages, component.pageCount());
    EXPECT_EQ(printer.jobs, 1);
    EXPECT_EQ(pdf::info(file, QStringLiteral("Title")), QStringLiteral("/home/author/site/index.htm"));

    // Every line once, none lost or doubled at a page break, Cyrillic intact.
    const QString text = pdf::text(file);
    // The word boundaries keep line1 from matching line10 or line150 as well.
    for (int i = 1; i <= 150; ++i)
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\bline%1\\b").arg(i))), 1) << "line " << i;
    EXPECT_TRUE(text.contains(QStringLiteral("Строка line1 текста")));
    EXPECT_TRUE(pdf::text(file, pages).contains(QStringLiteral("line150")));

    const QSizeF pageMm = pdf::pageSizeMm(file);
    ASSERT_GT(pageMm.width(), 100);
    // The first and the last page are checked, so the margins must hold on a partly filled page
    // too.
    for (int page : {1, pages}) {
        SCOPED_TRACE(page);
        const QImage img = pdf::render(file, page, kDpi);
        ASSERT_FALSE(img.isNull());
        const QRect ink = pdf::inkBox(img);
        ASSERT_FALSE(ink.isEmpty());
        // Left 25 mm, right 15 mm, top 25 + 15 mm header, bottom 25 + 15 mm footer.
        EXPECT_GE(ink.left(), px(25) - 1);
        // The upper limits matter as well: ink has to start at the margin, not just somewhere
        // inside it. Left ink must lie in columns 97 to 102, top ink in rows 156 to 169.
        EXPECT_LE(ink.left(), px(26));
        EXPECT_GE(ink.top(), px(40) - 1);
        EXPECT_LE(ink.top(), px(43));
        EXPECT_LE(ink.right(), px(pageMm.width() - 15) + 1);
        EXPECT_LE(ink.bottom(), px(pageMm.height() - 40) + 1);
        // Tags in the highlighter's red, text in black.
        EXPECT_GT(pdf::countNear(img, QColor(255, 0, 0)), 50);
        EXPECT_GT(pdf::countNear(img, QColor(0, 0, 0)), 50);
    }
    // A full page reaches down to the footer band.
    EXPECT_GE(pdf::inkBox(pdf::render(file, 1, kDpi)).bottom(), px(pageMm.height() - 40 - 8));
}

TEST_F(PrintTest, PrintoutFollowsTheEditorsCurrentHighlighter)
{
    // The same text is printed three times below; only the highlighter changes between the
    // printouts.
    editor.setLines({QStringLiteral("<?php"), QStringLiteral("echo $title; echo $title; echo $title;"),
                     QStringLiteral("?>")});
    const QColor green(0, 128, 0);

    editor.setHighlighter(&set.php);
    print();
    EXPECT_GT(pdf::countNear(pdf::render(pdfPath, 1, 150), green, 50), 20) << "PHP keywords in green";

    editor.setHighlighter(&set.html);
    print();
    EXPECT_EQ(pdf::countNear(pdf::render(pdfPath, 1, 150), green, 50), 0) << "no PHP colours";

    editor.setHighlighter(&set.php);
    // The PHP highlighter stays assigned and is only switched off. The ink check below is needed
    // because a blank page would have no coloured pixels either.
    editor.enableHighlighter(false);
    print();
    const QImage plain = pdf::render(pdfPath, 1, 150);
    EXPECT_FALSE(pdf::inkBox(plain).isEmpty());
    EXPECT_EQ(pdf::countColoured(plain), 0) << "a switched-off highlighter prints plain text";
    EXPECT_EQ(printer.jobs, 3);
}

TEST_F(PrintTest, EditorsFontAndTabWidth)
{
    editor.setHighlighter(nullptr);
    // Each line shows nothing but an X, so its leftmost ink gives the column where the X was
    // printed.
    editor.setLines({QStringLiteral("X"), QStringLiteral("\tX"), QStringLiteral("        X"),
                     QStringLiteral("    X")});
    print();
    EXPECT_EQ(component.tabWidth(), 8);
    EXPECT_EQ(component.font().pointSize(), 9);
    EXPECT_TRUE(QFontInfo(component.font()).fixedPitch());

    const QImage img = pdf::render(pdfPath, 1, 200);
    const auto rows = inkLines(img);
    ASSERT_EQ(rows.size(), 4);
    QList<int> x;
    for (const auto& r : rows)
        x << leftInk(img, r.first, r.second);
    EXPECT_NEAR(x[1], x[2], 1) << "a tab reaches column 9";
    // Four blanks must shift the X half as far as eight do.
    EXPECT_NEAR(x[3] - x[0], (x[1] - x[0]) / 2.0, 2);
    // 40 pixels at 200 dpi are about 5 mm. Without this check, four X's in the same column would
    // pass both comparisons above.
    EXPECT_GT(x[1] - x[0], 40);

    // The editor's font is the one embedded.
    QString family = QFontInfo(component.font()).family();
    const QString fonts = pdf::fonts(pdfPath);
    // Font names in a PDF are written without blanks and can carry a subset prefix or a style
    // suffix, so the family is stripped of blanks and searched for within the list.
    EXPECT_TRUE(fonts.contains(family.remove(QLatin1Char(' ')), Qt::CaseInsensitive)) << fonts.toStdString();
}

TEST_F(PrintTest, EmptyDocumentIsOneBlankPage)
{
    editor.setLines({});
    // The document name is empty too, and the job must still produce its one page.
    print(QString());
    EXPECT_EQ(pdf::pages(pdfPath), 1);
    EXPECT_TRUE(pdf::inkBox(pdf::render(pdfPath, 1, 50)).isEmpty());
}

TEST_F(PrintTest, BandTextStaysInItsBand)
{
    editor.setLines({QStringLiteral("body")});
    component.header.text = QStringLiteral("Шапка страницы");
    component.footer.text = QStringLiteral("Подвал страницы");
    print();
    const QString text = pdf::text(pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("Шапка страницы")));
    EXPECT_TRUE(text.contains(QStringLiteral("Подвал страницы")));

    const QSizeF pageMm = pdf::pageSizeMm(pdfPath);
    const QImage img = pdf::render(pdfPath, 1, kDpi);
    const auto rows = inkLines(img);
    // Exactly three lines of ink: header, body and footer, from top to bottom. The indexes below
    // rely on this order.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_GE(rows[0].first, px(25));   // header between 25 and 40 mm
    EXPECT_LE(rows[0].second, px(40));
    EXPECT_GE(rows[1].first, px(40));   // the text below it
    EXPECT_GE(rows[2].first, px(pageMm.height() - 40));   // footer in the last 25 + 15 mm
    EXPECT_LE(rows[2].second, px(pageMm.height() - 25));
    // The 25 mm margin plus the indent make 27 mm, which is pixel 106, less one for rounding.
    EXPECT_GE(leftInk(img, rows[0].first, rows[0].second), px(27) - 1);   // 2 mm indent
}

TEST(PrintLayout, BodyBetweenMarginsAndBands)
{
    TSynEditPrint p;
    const QSizeF a4(210, 297);
    EXPECT_EQ(p.copies, 1);
    // On A4 the body starts at 25 mm from the left and 25 + 15 = 40 mm from the top. Its width is
    // 210 - 25 - 15 = 170, its height 297 - 40 - 40 = 217.
    EXPECT_EQ(p.bodyRectMm(a4, 1), QRectF(25, 40, 170, 217));
    EXPECT_EQ(p.bodyRectMm(a4, 2), QRectF(25, 40, 170, 217));
    p.mirrorMargins = true;
    // Mirroring swaps the left and right margins on even pages only: x becomes 15 while the width
    // stays 170. Page 3 is laid out like page 1.
    EXPECT_EQ(p.bodyRectMm(a4, 2), QRectF(15, 40, 170, 217));
    EXPECT_EQ(p.bodyRectMm(a4, 3), QRectF(25, 40, 170, 217));
    EXPECT_EQ(p.header.font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(p.header.color, QColor(Qt::black));
}

TEST(PrintErrors, NoPrinterIsAClearErrorAndPrintsNothing)
{
    lex::HighlighterSet set;
    TSynEdit editor;
    editor.setLines({QStringLiteral("abc")});
    TSynEditPrint component;

    FakePrinter none;
    none.noPrinter = true;
    EXPECT_THROW(printDocument(component, editor, none, QStringLiteral("/a.htm")), PwError);

    // The system's printer service, with no print server to ask.
    QtPrinter system;
    ASSERT_TRUE(kNoPrintServer);
    // With this variable set the service would print to a file and never look for a printer.
    qunsetenv(QtPrinter::kOutputVariable);
    try {
        printDocument(component, editor, system, QStringLiteral("/a.htm"));
        // Reached only when no exception came. The try block is used instead of EXPECT_THROW
        // because the message is compared as well.
        ADD_FAILURE() << "printed without a printer";
    } catch (const PwError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Не найден принтер по умолчанию. Установите принтер и повторите печать."));
    }
}

// Qt takes a plain function as its message handler, which cannot capture anything, so the
// collected texts live outside the test.
QStringList consoleMessages;
void keepConsoleMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    consoleMessages << text;
}

TEST(PrintErrors, UnwritableOutputIsAnErrorAtOnce)
{
    lex::HighlighterSet set;
    TSynEdit editor;
    editor.setLines({QStringLiteral("abc")});
    TSynEditPrint component;
    QtPrinter system;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // No reader ever opens it: a job that opened it would wait for ever.
    const QString fifo = dir.filePath(QStringLiteral("fifo.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        const char* name;
        QString file;
        QString reason;
    };
    // Opening a FIFO for writing without waiting fails with ENXIO while nobody reads it. /dev/null
    // could be opened without any error, so its reason is a text of its own and not a system
    // error.
    const Case cases[] = {
        {"missing folder", QStringLiteral("/nonexistent/dir/out.pdf"), pw::systemErrorText(ENOENT)},
        {"folder", dir.path(), pw::systemErrorText(EISDIR)},
        {"fifo", fifo, pw::systemErrorText(ENXIO)},
        {"device", QStringLiteral("/dev/null"), QStringLiteral("Это не обычный файл")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.setOutputFile(c.file);
        consoleMessages.clear();
        // The handler is replaced only around the print call and restored after the catch block,
        // so it is put back when printing throws PwError too.
        const QtMessageHandler previous = qInstallMessageHandler(keepConsoleMessage);
        try {
            printDocument(component, editor, system, QStringLiteral("/a.htm"));
            ADD_FAILURE() << "printed";
        } catch (const PwError& e) {
            // Passing both values to one arg() call fills them in a single pass, so a % sign in
            // the file name is not taken for a placeholder.
            EXPECT_EQ(e.message(), QStringLiteral("Не удалось начать печать на «%1». %2").arg(c.file, c.reason));
        }
        qInstallMessageHandler(previous);
        // The exception must be the only report; a warning from Qt on the console would fail the
        // case.
        EXPECT_EQ(consoleMessages, QStringList());
    }
}

TEST(PrintService, OutputFileFromSettingOrEnvironment)
{
    QTemporaryDir dir;
    const QString viaEnv = dir.filePath(QStringLiteral("env.pdf"));
    const QString viaSetting = dir.filePath(QStringLiteral("setting.pdf"));
    // Set before the service is created, and still set when setOutputFile() is called below: this
    // shows that the setting wins over the environment.
    qputenv(QtPrinter::kOutputVariable, viaEnv.toLocal8Bit());

    lex::HighlighterSet set;
    TSynEdit editor;
    editor.setLines({QStringLiteral("abc")});
    TSynEditPrint component;
    QtPrinter system;
    EXPECT_EQ(system.outputFile(), viaEnv);
    printDocument(component, editor, system, QStringLiteral("/a.htm"));
    EXPECT_EQ(pdf::pages(viaEnv), 1);

    system.setOutputFile(viaSetting);
    printDocument(component, editor, system, QStringLiteral("/b.htm"));
    EXPECT_EQ(pdf::info(viaSetting, QStringLiteral("Title")), QStringLiteral("/b.htm"));
    // The environment belongs to the whole process, so the variable is removed before it can
    // redirect the printing of later tests.
    qunsetenv(QtPrinter::kOutputVariable);

    QPrinter p;
    // The service prepares a printer owned by the caller. With the variable gone, the file name
    // can come only from the setting.
    system.selectDefault(p);
    EXPECT_EQ(p.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(p.outputFileName(), viaSetting);
}

} // namespace
