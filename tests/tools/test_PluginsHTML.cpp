/*
 * Drives the TForm13 window through mouse and key events, with fakes in place of the file dialog
 * and the program starter, then runs the real QtProgramStarter on files it creates. The list is
 * kept in plugins.dat, one CP1251 line per entry; an entry's program path is kept in
 * Pagewrite.ini, in the section of the same name. The window is built on the first call to form(),
 * so the list file has to be in place before that, and an answer has to be queued in a fake before
 * the click that uses it. Results are read back from the list, both files, the started paths and
 * the collected errors.
 */
#include "ToolTestSupport.h"

#include "FakeServices.h"
#include "FakeToolServices.h"
#include "platform/core/IniFile.h"
#include "platform/core/SystemError.h"
#include "platform/services/QtProgramStarter.h"
#include "tools/PluginsHTML.h"
#include "tools/Utilities.h"
#include "platform/core/SystemError.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <cerrno>
#include <utility>

using namespace pw;

namespace {

class UtilitiesWindow : public ToolTest {
protected:
    void TearDown() override
    {
        // The window goes first, so that its destructor still runs with everything the base
        // fixture has set up.
        form_.reset();
        ToolTest::TearDown();
    }

    // The list is read while the window is being constructed: with no plugins.dat, the first call
    // alone produces the error. Later calls return the same window.
    TForm13& form()
    {
        if (!form_)
            form_ = std::make_unique<TForm13>(fake.dialogs, starter, runner());
        return *form_;
    }
    // The text is converted as it stands, so callers supply the \r\n line ends themselves.
    void writeList(const QString& text) { writeBytes(prog("plugins.dat"), codepage::toCp1251(text)); }
    QString ini() const { return prog("Pagewrite.ini"); }
    // The dialog is asked inside the click, so its answer is queued first. An empty path stands
    // for a cancelled dialog.
    void add(const QString& path)
    {
        fake.dialogs.openAnswers.push_back(path);
        QTest::mouseClick(form().Button1, Qt::LeftButton);
    }
    // An item view takes mouse events on its viewport, and visualItemRect() is in viewport
    // coordinates, so the click has to go there. The row must exist.
    void clickRow(int row)
    {
        QListWidget* l = form().ListBox1;
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    void doubleClickRow(int row)
    {
        QListWidget* l = form().ListBox1;
        const QPoint at = l->visualItemRect(l->item(row)).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    }
    // This and the next check are not opposites: with just one of the two buttons enabled both
    // return false, so a half-updated window fails either one.
    bool commandsEnabled() { return form().Button2->isEnabled() && form().Button3->isEnabled(); }
    bool commandsDisabled() { return !form().Button2->isEnabled() && !form().Button3->isEnabled(); }

    FakeServices fake;
    FakeProgramStarter starter;
    std::unique_ptr<TForm13> form_;
};

} // namespace

TEST_F(UtilitiesWindow, LooksAsDesigned)
{
    writeList("");
    TForm13& f = form();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Утилиты"));
    EXPECT_EQ(f.size(), QSize(449, 160));
    // Equal limits mean that the user cannot resize the window.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.isModal());
    EXPECT_TRUE(f.isHidden());
    EXPECT_EQ(f.ListBox1->objectName(), "ListBox1");
    EXPECT_EQ(f.ListBox1->size(), QSize(313, 137));
    const std::pair<QPushButton*, const char*> buttons[] = {
        {f.Button3, "Запустить"}, {f.Button1, "Добавить"}, {f.Button2, "Удалить"}};
    // The array runs from top to bottom; each button must start lower than the one before, and -1
    // lets the first one pass.
    int lastY = -1;
    for (const auto& [button, caption] : buttons) {
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(caption));
        EXPECT_GT(button->x(), f.ListBox1->geometry().right());
        EXPECT_LE(button->geometry().right(), f.width());
        EXPECT_GT(button->y(), lastY);
        lastY = button->y();
    }
    EXPECT_EQ(f.Button3->objectName(), "Button3");
    EXPECT_EQ(f.Button1->objectName(), "Button1");
    EXPECT_EQ(f.Button2->objectName(), "Button2");
}

TEST_F(UtilitiesWindow, LoadsTheListAndStartsWithoutASelection)
{
    writeList(QString::fromUtf8("tidy\r\n\r\nредактор\r\n"));
    // The blank line in the middle is an entry of its own, but the final \r\n does not open a
    // fourth one.
    EXPECT_EQ(form().entries(), QStringList({"tidy", "", QString::fromUtf8("редактор")}));
    EXPECT_TRUE(commandsDisabled());
    EXPECT_TRUE(form().Button1->isEnabled());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UtilitiesWindow, MissingListGivesTheErrorAndAnEmptyList)
{
    // No list was written, so this first form() call meets the missing file. The window still
    // comes up, only empty.
    EXPECT_EQ(form().ListBox1->count(), 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QString("Cannot open file \"%1\". " + pw::systemErrorText(ENOENT)).arg(prog("plugins.dat")));
    EXPECT_TRUE(commandsDisabled());
}

TEST_F(UtilitiesWindow, AddAppendsTheEntryAndStoresItsPath)
{
    writeList("gimp\r\n");
    // The entry's name is the file name without folder and extension. The backslash separates
    // folders here too, so this path gives "tidy".
    add("D:\\Tools\\tidy.exe");
    EXPECT_EQ(fake.dialogs.openTitles, QStringList({QString()}));
    EXPECT_EQ(fake.dialogs.openFilters, QStringList({QString::fromUtf8("Плагины (*)")}));
    EXPECT_EQ(fake.dialogs.openSuffixes, QStringList({QString()}));
    EXPECT_EQ(form().entries(), QStringList({"gimp", "tidy"}));
    // The path is stored as soon as the entry is added, without waiting for the window to close.
    EXPECT_EQ(readBytes(ini()), "[tidy]\r\nexe=D:\\Tools\\tidy.exe\r\n");
    // Not selected, the buttons as they were.
    EXPECT_TRUE(form().ListBox1->selectedItems().isEmpty());
    EXPECT_TRUE(commandsDisabled());
    // A name without a dot is the whole file name.
    add("/usr/local/bin/convert");
    EXPECT_EQ(form().entries().last(), "convert");
    EXPECT_EQ(IniFile(ini()).readString("convert", "exe", ""), "/usr/local/bin/convert");
}

TEST_F(UtilitiesWindow, CancelledDialogAddsNothing)
{
    writeList("");
    add(QString());
    EXPECT_EQ(form().ListBox1->count(), 0);
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(UtilitiesWindow, PathThatCannotBeStoredIsRefused)
{
    writeList("");
    // Written as it is, this path would spread over several ini lines and form a [tidy] section of
    // its own. The whole addition is refused: no entry, no file, one error.
    add("/tmp/evil\n[tidy]\nexe=/bin/sh");
    EXPECT_EQ(form().ListBox1->count(), 0);
    EXPECT_FALSE(QFile::exists(ini()));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QString::fromUtf8("управляющий знак"))) << errors[0].toStdString();
}

// What the file dialog chose is what starts: a blank at the end of a path
// is not lost, and a path the list cannot hold whole is refused.
TEST_F(UtilitiesWindow, PathsStartAsChosenOrAreRefused)
{
    writeList("");
    // With no dot in the name, the blank stays in the entry too. It has to survive both the ini
    // file and the lookup by entry name.
    const QString trailing = QStringLiteral("/opt/tools/run ");
    add(trailing);
    ASSERT_EQ(form().entries(), QStringList({"run "}));
    clickRow(0);
    starter.answers.push_back({});
    QTest::mouseClick(form().Button3, Qt::LeftButton);
    EXPECT_EQ(starter.started, QStringList({trailing}));

    // 5 + 2100 + 5 = 2110 characters, over the limit of 2047. Nothing is stored under "tool", not
    // even a shortened path.
    const QString tooLong = QStringLiteral("/opt/") + QString(2100, u'd') + QStringLiteral("/tool");
    add(tooLong);
    EXPECT_EQ(form().entries(), QStringList({"run "}));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("длиннее 2047 знаков"))) << errors[0].toStdString();
    EXPECT_EQ(utilityProgram(ini(), "tool"), QString());
}

TEST_F(UtilitiesWindow, SelectingEnablesRunAndRemove)
{
    writeList("a\r\nb\r\n");
    clickRow(1);
    EXPECT_TRUE(commandsEnabled());
    // A click on the window's free area with a selection changes nothing ...
    QTest::mouseClick(&form(), Qt::LeftButton, {}, QPoint(form().width() - 2, form().height() - 2));
    EXPECT_TRUE(commandsEnabled());
    // ... without one it disables both.
    form().ListBox1->clearSelection();
    QTest::mouseClick(&form(), Qt::LeftButton, {}, QPoint(form().width() - 2, form().height() - 2));
    EXPECT_TRUE(commandsDisabled());
    // The keyboard selects too.
    form().ListBox1->setFocus();
    // clearSelection() leaves the current row alone, so Up goes from row 1 to row 0 and selects
    // it.
    QTest::keyClick(form().ListBox1, Qt::Key_Up);
    EXPECT_TRUE(commandsEnabled());
}

TEST_F(UtilitiesWindow, RunStartsTheSelectedEntrysProgram)
{
    writeList("tidy\r\nfar\r\n");
    storeUtilityProgram(ini(), "tidy", "/opt/Tools dir/tidy.exe");
    storeUtilityProgram(ini(), "far", "/opt/far");
    clickRow(0);
    // Each start takes one queued answer; the empty one means success.
    starter.answers.push_back({});
    QTest::mouseClick(form().Button3, Qt::LeftButton);
    starter.answers.push_back({});
    // Row 0 is still selected from the first run, so "/opt/far" shows that the double click acts
    // on the row under the pointer.
    doubleClickRow(1);
    EXPECT_EQ(starter.started, QStringList({"/opt/Tools dir/tidy.exe", "/opt/far"}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UtilitiesWindow, ProgramThatCannotStartIsReported)
{
    writeList("gone\r\n");
    storeUtilityProgram(ini(), "gone", "/opt/gone");
    clickRow(0);
    starter.answers.push_back({false, QString::fromUtf8("Файл не найден.")});
    form().Button3Click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QString::fromUtf8("Не удалось запустить программу \"/opt/gone\". Файл не найден."));
}

TEST_F(UtilitiesWindow, EntryWithoutAProgramStartsNothing)
{
    // No path is stored for this entry, and both ways of running it must stay silent: no start and
    // no error.
    writeList("lost\r\n");
    clickRow(0);
    form().Button3Click();  // the starter fails the test when it is called
    form().ListBox1DblClick();
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UtilitiesWindow, RemoveDeletesTheEntryAndItsPath)
{
    writeList("a\r\ntidy\r\nb\r\n");
    storeUtilityProgram(ini(), "tidy", "/usr/bin/tidy");
    clickRow(1);
    QTest::mouseClick(form().Button2, Qt::LeftButton);
    EXPECT_EQ(form().entries(), QStringList({"a", "b"}));
    // Only the exe key is removed; the section's header stays in the file.
    EXPECT_EQ(readBytes(ini()), "[tidy]\r\n");
    EXPECT_TRUE(form().ListBox1->selectedItems().isEmpty());
    // Qt moves the current item to a neighbour when the current row is removed, so clearing the
    // selection alone is not enough: the second Button2Click() below must find no row to act on.
    EXPECT_EQ(form().ListBox1->currentItem(), nullptr);
    // Again without selecting: nothing changes, nothing starts.
    form().Button2Click();
    form().Button3Click();
    EXPECT_EQ(form().entries(), QStringList({"a", "b"}));
}

TEST_F(UtilitiesWindow, DuplicateEntriesShareOnePath)
{
    writeList("");
    add("/usr/bin/tidy");
    // Both paths shorten to "tidy" and so share one ini section; the second exe value replaces the
    // first.
    add("/opt/new/tidy");
    EXPECT_EQ(form().entries(), QStringList({"tidy", "tidy"}));
    // Both start the path added last.
    clickRow(0);
    starter.answers.push_back({});
    form().Button3Click();
    EXPECT_EQ(starter.started, QStringList({"/opt/new/tidy"}));
    // Removing one removes the path of both: the other starts nothing.
    form().Button2Click();
    EXPECT_EQ(form().entries(), QStringList({"tidy"}));
    clickRow(0);
    form().Button3Click();
    EXPECT_EQ(starter.started.size(), 1);
}

TEST_F(UtilitiesWindow, ListReachesTheFileOnlyWhenTheWindowCloses)
{
    writeList("old\r\n");
    form().show();
    add("/usr/bin/gimp");
    EXPECT_EQ(readBytes(prog("plugins.dat")), "old\r\n");
    form().close();
    EXPECT_TRUE(form().isHidden());
    EXPECT_EQ(readBytes(prog("plugins.dat")), "old\r\ngimp\r\n");
    // Esc closes too.
    form().show();
    add("/usr/bin/far");
    QTest::keyClick(&form(), Qt::Key_Escape);
    EXPECT_TRUE(form().isHidden());
    // The same window was shown again with its entries kept, so the second close writes all three
    // names.
    EXPECT_EQ(readBytes(prog("plugins.dat")), "old\r\ngimp\r\nfar\r\n");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UtilitiesWindow, ListThatCannotBeWrittenIsReported)
{
    writeList("a\r\n");
    form().show();
    QFile::remove(prog("plugins.dat"));
    // A folder under the list's name makes creating the file fail with EISDIR, even for a user
    // whom file permissions would not stop.
    QDir().mkpath(prog("plugins.dat"));
    form().close();
    EXPECT_TRUE(form().isHidden());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QString("Cannot create file \"%1\". %2").arg(prog("plugins.dat"), systemErrorText(EISDIR)));
    EXPECT_EQ(form().entries(), QStringList({"a"}));
}

// The real starter: a program runs detached with no arguments; what cannot
// run is named.
class ProgramStart : public ToolTest {};

TEST_F(ProgramStart, StartsTheWholePathWithoutArguments)
{
    const QString script = prog("my tool's dir/run it.sh");
    const QString marker = prog("ran.txt");
    // The script writes its argument count and its own path. The blanks and the apostrophe in that
    // path would break a start that went through a shell or split the path into words.
    writeBytes(script, QString("#!/bin/sh\necho \"$#:$0\" > '%1'\n").arg(marker).toUtf8());
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QtProgramStarter starter;
    QString why;
    ASSERT_TRUE(starter.start(script, &why)) << why.toStdString();
    // The program runs detached, so start() can return before the script has written anything.
    // Waiting for the line end avoids reading a marker that is created but still empty.
    QTRY_VERIFY_WITH_TIMEOUT(readBytes(marker).endsWith("\n"), 5000);
    EXPECT_EQ(readBytes(marker), QString("0:%1\n").arg(script).toUtf8());
}

TEST_F(ProgramStart, NamesWhatCannotRun)
{
    writeBytes(prog("notes.txt"), "text");
    // The literal is split because E is a hex digit and would be taken into the \x7f escape. The
    // length is 1 + 11 = 12 bytes. With the execute permission set, this file fails only when the
    // system tries to run it.
    writeBytes(prog("garbage"), QByteArray("\x7f" "ELF garbage", 12));
    QFile::setPermissions(prog("garbage"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QDir().mkpath(prog("folder"));
    const std::pair<QString, const char*> cases[] = {
        {prog("missing"), "Файл не найден."},
        {prog("folder"), "Это папка, а не программа."},
        {prog("notes.txt"), "Файл не помечен как исполняемый."},
        {prog("garbage"), "Файл не является программой, которую можно запустить."},
    };
    QtProgramStarter starter;
    for (const auto& [path, reason] : cases) {
        QString why;
        EXPECT_FALSE(starter.start(path, &why)) << path.toStdString();
        EXPECT_EQ(why, QString::fromUtf8(reason)) << path.toStdString();
    }
}
