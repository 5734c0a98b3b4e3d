// The print and help openers of the main window: "&Файл" › "&Печать", the
// toolbar "Печать", the popup "Распечатать страницу" and "&Справка" ›
// "&Содержание", installed through the frame.
#include <gtest/gtest.h>

#include <QFile>
#include <QTreeWidget>

#include "../shell/MainWindowFixture.h"
#include "PdfTools.h"
#include "platform/services/QtPrinter.h"
#include "tools/HelpWindow.h"

#include <ostream>

using namespace pw;

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// No print server: the system has no printer, whatever the machine has set up.
const bool kNoPrintServer = qputenv("CUPS_SERVER", "/nonexistent/pagewright-test/cups.sock");

QString shippedHelp()
{
    return QDir(qEnvironmentVariable("PW_PROGRAM_DIR")).filePath(QStringLiteral("Pagewright.chm"));
}

class PrintHelpMain : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        THelpWindow::setEngineEnabled(false);
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        THelpWindow::setEngineEnabled(true);
    }
    QString pdf(const QString& name) const { return docDir.filePath(name); }
};

TEST_F(PrintHelpMain, PrintItemsPrintTheWholeDocumentInTheChosenHighlightersColours)
{
    ASSERT_TRUE(pdf::toolsPresent());
    // Colouring on; PHP keywords green, HTML tags red.
    writeBytes(prog("editor.ini"), "[Syntax]\r\nHighlight=1\r\n[PHP]\r\nKey=32768\r\n[HTML]\r\nTags=255\r\n");
    const QString page = doc("page.php");
    writeBytes(page, "<?php\r\necho 1; echo 2; echo 3;\r\n?>\r\n<p>last line</p>\r\n");
    open({page, QStringLiteral("1")});
    ed()->selectAll();   // a selection does not limit the printout

    const ItemId printItems[] = {items::TBXItem110, items::TBXItem73, items::TBXItem111};
    int n = 0;
    for (ItemId id : printItems) {
        SCOPED_TRACE(id.name);
        ASSERT_TRUE(act(id)->isEnabled());
        const QString out = pdf(QStringLiteral("item%1.pdf").arg(++n));
        fakes.printer.route = pdf::output(out);
        act(id)->trigger();
        ASSERT_TRUE(QFile::exists(out));
        EXPECT_EQ(pdf::info(out, QStringLiteral("Title")), win->document().path());
        const QString text = pdf::text(out);
        EXPECT_TRUE(text.contains(QStringLiteral("echo 1; echo 2; echo 3;")));
        EXPECT_TRUE(text.contains(QStringLiteral("last line")));
    }
    EXPECT_EQ(fakes.printer.jobs, 3);
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());

    const QColor green(0, 128, 0), red(255, 0, 0);
    // The multi-language highlighter: HTML colours, no PHP ones.
    QImage img = pdf::render(pdf(QStringLiteral("item1.pdf")), 1, 150);
    EXPECT_GT(pdf::countNear(img, red), 20);
    EXPECT_EQ(pdf::countNear(img, green, 50), 0);

    // "&PHP" chosen: the printout is coloured as PHP.
    act(items::TBXItem127)->trigger();
    fakes.printer.route = pdf::output(pdf(QStringLiteral("php.pdf")));
    act(items::TBXItem110)->trigger();
    img = pdf::render(pdf(QStringLiteral("php.pdf")), 1, 150);
    EXPECT_GT(pdf::countNear(img, green, 50), 20);
}

TEST_F(PrintHelpMain, NoPrinterShowsTheErrorBoxAndTheWindowGoesOn)
{
    open();
    type(QStringLiteral("abc"));
    fakes.printer.noPrinter = true;
    act(items::TBXItem73)->trigger();
    EXPECT_EQ(fakes.dialogs.errors, QStringList{QStringLiteral("No printer (fake)")});

    // The system's printer service with no print server to ask.
    ASSERT_TRUE(kNoPrintServer);
    qunsetenv(QtPrinter::kOutputVariable);
    win.reset();
    QtPrinter system;
    Services services = fakes.services();
    services.printer = &system;
    open({QStringLiteral("1"), QStringLiteral("1")}, services);
    act(items::TBXItem111)->trigger();
    ASSERT_EQ(fakes.dialogs.errors.size(), 2);
    EXPECT_EQ(fakes.dialogs.errors[1],
              QStringLiteral("Не найден принтер по умолчанию. Установите принтер и повторите печать."));
    EXPECT_EQ(ed()->text(), QString());
}

TEST_F(PrintHelpMain, HelpOpensTheShippedFileInTheHelpWindow)
{
    ASSERT_TRUE(QFile::copy(shippedHelp(), prog("Pagewright.chm")));
    open();
    ASSERT_TRUE(act(items::TBXItem91)->isEnabled());
    THelpWindow& help = part<THelpWindow>();
    EXPECT_FALSE(help.isVisible());   // created hidden at start

    act(items::TBXItem91)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return help.isVisible(); }, 30000));   // read in the background
    EXPECT_EQ(help.parentWidget(), win.get());
    EXPECT_EQ(help.filePath(), prog("Pagewright.chm"));
    EXPECT_EQ(help.currentTopic(), QStringLiteral("/index.htm"));
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Справка Velmora Pagewright 2006"));
    EXPECT_GE(help.contents()->topLevelItemCount(), 5);
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());

    // Closing only hides it; the command shows it again at its first page.
    help.showTopic(QStringLiteral("print.htm"));
    help.close();
    EXPECT_FALSE(help.isVisible());
    act(items::TBXItem91)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return help.isVisible(); }, 30000));
    EXPECT_EQ(help.currentTopic(), QStringLiteral("/index.htm"));
}

TEST_F(PrintHelpMain, MissingHelpFileShowsNothingDamagedOneAnError)
{
    open();
    THelpWindow& help = part<THelpWindow>();
    act(items::TBXItem91)->trigger();
    EXPECT_FALSE(help.isVisible());
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());

    writeBytes(prog("Pagewright.chm"), QByteArray(2048, 'x'));
    act(items::TBXItem91)->trigger();
    EXPECT_FALSE(help.isVisible());
    ASSERT_EQ(fakes.dialogs.errors.size(), 1);
    EXPECT_TRUE(fakes.dialogs.errors[0].contains(prog("Pagewright.chm")));

    // Cut short: read in the background, then the same message.
    QFile shipped(shippedHelp());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    writeBytes(prog("Pagewright.chm"), shipped.readAll().chopped(1000));
    act(items::TBXItem91)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fakes.dialogs.errors.size() == 2; }, 30000));
    EXPECT_EQ(fakes.dialogs.errors.value(1), damagedHelpMessage(prog("Pagewright.chm")));
    EXPECT_FALSE(help.isVisible());
}

} // namespace
