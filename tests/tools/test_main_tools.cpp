// The tools through the main window: where their windows are created, the
// items that show them, the screenshot command and the clipboard page.
#include "../shell/MainWindowFixture.h"

#include "platform/core/CodePage.h"
#include "platform/core/SystemError.h"
#include "tools/AboutHTML.h"
#include "tools/ClipboardViewWidget.h"
#include "tools/PluginsHTML.h"
#include "tools/RtfWriter.h"
#include "tools/ScriptsHTML.h"
#include "tools/Utilities.h"
#include "tools/tdlHTML.h"
#include "platform/core/SystemError.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <cerrno>
#include <utility>

using namespace pw;

// Adds a lookup of a child's place by its type to the main window's fixture.
class MainToolsTest : public MainWindowTest {
protected:
    // The position of the window among the main window's children.
    template <typename T> int creationIndex() const
    {
        // Qt appends a child to its parent's list when it gets that parent, so the index stands
        // for the order of creation.
        const QObjectList children = win->children();
        for (int i = 0; i < children.size(); ++i)
            if (qobject_cast<T*>(children[i]))
                return i;
        return -1;
    }
};

TEST_F(MainToolsTest, WindowsAreCreatedOnceInTheirPlacesAndHidden)
{
    open();
    const int about = creationIndex<TForm2>();
    const int scripts = creationIndex<TForm5>();
    const int toDo = creationIndex<TForm12>();
    const int utilities = creationIndex<TForm13>();
    // Only the first index needs its own check: a later window that is missing gives -1 and breaks
    // the chain of comparisons below. The test stops here on failure because the index bounds the
    // loop that follows.
    ASSERT_GE(about, 0);
    EXPECT_LT(about, scripts);
    EXPECT_LT(scripts, toDo);
    EXPECT_LT(toDo, utilities);
    // The About window is the first of the numbered windows, the utilities
    // window the last.
    const QObjectList children = win->children();
    // The prefix is case-sensitive and is matched against the meta-object's class name, so the
    // children on both sides of the numbered windows may be of any other class.
    for (int i = 0; i < about; ++i)
        EXPECT_FALSE(QByteArray(children[i]->metaObject()->className()).startsWith("TForm"))
            << children[i]->metaObject()->className();
    for (int i = utilities + 1; i < children.size(); ++i)
        EXPECT_FALSE(QByteArray(children[i]->metaObject()->className()).startsWith("TForm"))
            << children[i]->metaObject()->className();
    EXPECT_EQ(win->findChildren<TForm2*>().size(), 1);
    EXPECT_EQ(win->findChildren<TForm12*>().size(), 1);
    EXPECT_EQ(win->findChildren<TForm13*>().size(), 1);
    // isHidden() tells the window's own state and does not depend on whether the main window is on
    // screen.
    EXPECT_TRUE(part<TForm2>().isHidden());
    EXPECT_TRUE(part<TForm12>().isHidden());
    EXPECT_TRUE(part<TForm13>().isHidden());
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty()) << fakes.dialogs.errors.join("\n").toStdString();
}

TEST_F(MainToolsTest, ItemsShowTheirWindowsModeless)
{
    open();
    // Two items lead to the same About window, so the loop hides the window before each trigger;
    // otherwise the second item would pass without doing anything.
    const std::pair<ItemId, QWidget*> openers[] = {
        {items::TBXItem1, &part<TForm2>()},    // "&Справка" > "О &программе"
        {items::TBXItem7, &part<TForm2>()},    // toolbar "About"
        {items::TBXItem145, &part<TForm12>()}, // "&Сервис" > "To-Do лист"
        {items::TBXItem151, &part<TForm13>()}, // "&Сервис" > "Утилиты"
    };
    for (const auto& [item, window] : openers) {
        window->hide();
        EXPECT_TRUE(act(item)->isEnabled()) << item;
        act(item)->trigger();
        EXPECT_TRUE(window->isVisible()) << item;
        EXPECT_FALSE(window->isModal()) << item;
        EXPECT_EQ(window->parentWidget(), win.get()) << item;
    }
    // The screenshot item opens no window, so here it only has to be enabled; its work is tested
    // further down.
    EXPECT_TRUE(act(items::TBXItem150)->isEnabled());
    // Closing only hides: showing again gives the same window.
    part<TForm12>().close();
    act(items::TBXItem145)->trigger();
    EXPECT_TRUE(part<TForm12>().isVisible());
    EXPECT_EQ(win->findChildren<TForm12*>().size(), 1);
}

TEST_F(MainToolsTest, AboutShowsThisSystem)
{
    // The texts are read straight after open(), without showing the window, so the separator has
    // to be set first. It groups the digits of the memory size: 524288 becomes 524.288.
    fakes.systemInfo.separator = ".";
    open();
    EXPECT_EQ(part<TForm2>().OS->text(), "Linux 6.1 (Build 76: Debian GNU/Linux 12 (bookworm))");
    EXPECT_EQ(part<TForm2>().Mem->text(), "524.288 KB");
    act(items::TBXItem7)->trigger();
    // The click goes to the fake shell, which records the address, so no mail program starts.
    QTest::mouseClick(part<TForm2>().Label8, Qt::LeftButton);
    EXPECT_EQ(fakes.shell.opened, QStringList({"mailto:pagewright@velmora.example"}));
}

TEST_F(MainToolsTest, ToDoListLoadsItsFileAndSignsWithTheNameReadAtStart)
{
    // Both files have to exist before open(), because that call creates the window that loads the
    // list and reads the author's name.
    writeBytes(prog("editor.tdl"), runsToRtf({{QString::fromUtf8("купить хлеб"), {}}}, "Courier New"));
    writeBytes(prog("Pagewrite.ini"), codepage::toCp1251(QString::fromUtf8("[User]\r\nName=Иван Петров\r\n")));
    open();
    TForm12& f = part<TForm12>();
    EXPECT_EQ(f.RichEdit1->toPlainText(), QString::fromUtf8("купить хлеб"));
    // A later change of the name takes effect at the next start.
    writeBytes(prog("Pagewrite.ini"), "[User]\r\nName=Somebody Else\r\n");
    act(items::TBXItem145)->trigger();
    f.TBXItem1->trigger();
    EXPECT_TRUE(f.RichEdit1->toPlainText().contains(QString::fromUtf8("\nАвтор: Иван Петров\n")));
    // The date goes through the program's clipboard, which the page shows.
    f.TBXItem3->trigger();
    // This test sets no time, so the date is the one the fixture's clock starts with.
    EXPECT_EQ(fakes.clipboard.text(), "05.03.2006");
    EXPECT_EQ(part<TClipboardViewer>().shownText(), "05.03.2006");
    f.TBXItem11->trigger();
    EXPECT_TRUE(rtfToPlainText(readBytes(prog("editor.tdl"))).contains("05.03.2006"));
}

TEST_F(MainToolsTest, ToDoListErrorsUseTheMainErrorBox)
{
    // Removing both files makes sure neither can be opened, whatever the fixture has put there.
    QFile::remove(prog("editor.tdl"));
    QFile::remove(prog("plugins.dat"));
    open();
    // The messages come in the order in which the windows are created: the to-do list first, then
    // the utilities. Both windows still exist afterwards and are empty.
    EXPECT_EQ(fakes.dialogs.errors,
              QStringList({QString("Cannot open file \"%1\". " + pw::systemErrorText(ENOENT)).arg(prog("editor.tdl")),
                           QString("Cannot open file \"%1\". " + pw::systemErrorText(ENOENT)).arg(prog("plugins.dat"))}));
    EXPECT_TRUE(part<TForm12>().RichEdit1->toPlainText().isEmpty());
    EXPECT_EQ(part<TForm13>().ListBox1->count(), 0);
}

TEST_F(MainToolsTest, UtilitiesAddAndRunThroughTheProgramsServices)
{
    // The line in the list and the section in the ini file belong together through the name gimp.
    writeBytes(prog("plugins.dat"), "gimp\r\n");
    writeBytes(prog("Pagewrite.ini"), "[gimp]\r\nexe=/usr/bin/gimp\r\n");
    open();
    act(items::TBXItem151)->trigger();
    TForm13& f = part<TForm13>();
    EXPECT_EQ(f.entries(), QStringList({"gimp"}));
    // The answer has to be queued before the click, since the click asks for the file. The entry
    // is named up to the first dot, so ftp.client becomes ftp.
    fakes.dialogs.openAnswers.push_back("/opt/tools/ftp.client");
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    // The path is in the ini file as soon as the click is done; the list file is looked at only
    // after the window has closed.
    EXPECT_EQ(IniFile(prog("Pagewrite.ini")).readString("ftp", "exe", ""), "/opt/tools/ftp.client");
    // The new entry goes after the old one, so row 0 is still gimp.
    f.ListBox1->setCurrentRow(0);
    // The false makes the start fail, and the text beside it becomes the end of the message shown.
    fakes.programStarter.answers.push_back({false, QString::fromUtf8("Файл не найден.")});
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    EXPECT_EQ(fakes.programStarter.started, QStringList({"/usr/bin/gimp"}));
    EXPECT_EQ(fakes.dialogs.errors,
              QStringList({QString::fromUtf8("Не удалось запустить программу \"/usr/bin/gimp\". Файл не найден.")}));
    f.close();
    EXPECT_EQ(readBytes(prog("plugins.dat")), "gimp\r\nftp\r\n");
}

TEST_F(MainToolsTest, ScreenshotIsSavedOrTheErrorShown)
{
    open();
    // The test makes the folder itself, because the command does not: the second half removes it
    // and gets an error.
    QDir(progDir.path()).mkdir("Screenshots");
    // The file name puts the time before the date, so 23:59:59 on 31.12.2006 gives
    // 23_59_59__31_12_2006.bmp.
    fakes.clock.t = QDateTime(QDate(2006, 12, 31), QTime(23, 59, 59));
    fakes.screenCapture.captures.push_back("BM picture");
    act(items::TBXItem150)->trigger();
    EXPECT_EQ(readBytes(prog("Screenshots/23_59_59__31_12_2006.bmp")), "BM picture");
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());

    QDir(prog("Screenshots")).removeRecursively();
    // The capture itself succeeds again and the clock has not moved, so the same name is tried and
    // only the missing folder makes it fail.
    fakes.screenCapture.captures.push_back("BM again");
    act(items::TBXItem150)->trigger();
    EXPECT_EQ(fakes.dialogs.errors,
              QStringList({QString("Cannot create file \"%1\". %2")
                               .arg(prog("Screenshots/23_59_59__31_12_2006.bmp"), systemErrorText(ENOENT))}));
    // The program goes on.
    type("a");
    EXPECT_TRUE(win->document().modified());
}

TEST_F(MainToolsTest, ClipboardPageFillsTabSheet3AndFollowsTheClipboard)
{
    TfrmMain& w = open();
    TClipboardViewer& viewer = part<TClipboardViewer>();
    EXPECT_EQ(viewer.objectName(), "ClipboardViewer1");
    EXPECT_EQ(viewer.parentWidget(), w.TabSheet3);
    EXPECT_EQ(w.PageControl1->tabText(w.PageControl1->indexOf(w.TabSheet3)), QString::fromUtf8("Буфер обмена"));
    EXPECT_EQ(viewer.shownText(), "Clipboard is empty");

    // An insert command while the editor page is in front.
    ASSERT_EQ(w.PageControl1->currentWidget(), w.TabSheet1);
    // The command puts its tags on the clipboard, and the viewer has to follow although its page
    // is hidden; the assertion above makes sure that it is.
    act(items::TBXItem28)->trigger();  // Шрифт > <b> </b>
    EXPECT_EQ(viewer.shownText(), "<b> </b>");

    // A copy in the editor.
    ed()->setLines({"hello world"});
    ed()->setSelection(0, 0, 0, 5);
    act(items::TBXItem22)->trigger();
    EXPECT_EQ(viewer.shownText(), "hello");

    // On the page itself, the viewer fills it.
    w.PageControl1->setCurrentWidget(w.TabSheet3);
    // The page is laid out once it is in front and its events have run; a size read earlier could
    // be an old one.
    QApplication::processEvents();
    EXPECT_EQ(viewer.geometry(), w.TabSheet3->rect());
}
