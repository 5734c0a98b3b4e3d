/*
 * Drives the script collection window, TForm5, with synthetic mouse, key and accessibility input
 * and checks what reaches its preview, the editor and the clipboard. The fixture points the
 * process-wide program directory at a temporary folder, into which a test writes scripts.dat and
 * the script files. The window reads the list when it is built, so the list has to be on disk
 * before the first call of form(); script files are read when an entry is selected. Editor and
 * window share one recording clipboard, and messages meant for dialogs collect in the fake
 * services, where errors_ sees them. The last test runs the same window over the shipped
 * collection instead.
 */
#include "platform/core/CodePage.h"
#include "platform/core/ProgramDir.h"
#include "platform/editor/TSynEdit.h"
#include "FakeServices.h"
#include "platform/services/Services.h"
#include "tools/ScriptsHTML.h"
#include "platform/core/SystemError.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextEdit>
#include <cerrno>
#include <memory>
#include <ostream>

using namespace pw;

// Readable failure messages.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A clipboard that keeps its plain text and counts what is put on it.
class RecordingClipboard : public Clipboard {
public:
    // Holds the latest text, while puts keeps one entry for each put, so a test can tell one copy
    // from two of the same text.
    QString plain;
    QStringList puts;
    bool open() override { return true; }
    bool empty() override { return true; }
    bool setHtmlFormat(const QByteArray&) override { return true; }
    bool setHtmlMarkup(const QString&) override { return true; }
    // The commas are operators here: the text is logged, then stored, and the last operand, true,
    // is the result. setText() logs in the same way, so the count holds whichever of the two the
    // window uses.
    bool setPlainText(const QString& t) override { return puts << t, plain = t, true; }
    bool close() override { return true; }
    int lastError() const override { return 0; }
    QString errorText(int) const override { return {}; }
    QString text() const override { return plain; }
    void setText(const QString& t) override { puts << t, plain = t; }
    QString selectionText() const override { return {}; }
    QStringList formats() const override { return plain.isEmpty() ? QStringList() : QStringList{"text/plain"}; }
    QByteArray data(const QString&) const override { return plain.toUtf8(); }
};

// Mouse and key input as the window system delivers it.
void mouse(QWidget* w, QEvent::Type type, QPoint pos)
{
    // A mouse event names the button that caused it and, apart from that, the buttons still held
    // afterwards. On release the left button is the cause but is no longer held, hence NoButton.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    // sendEvent() delivers at once, so the widget's handlers have finished when it returns and the
    // test can check the result without running the event loop.
    QApplication::sendEvent(w, &e);
}

void click(QWidget* w, QPoint pos)
{
    mouse(w, QEvent::MouseButtonPress, pos);
    mouse(w, QEvent::MouseButtonRelease, pos);
}

void click(QWidget* w)
{
    click(w, w->rect().center());
}

// Follows Qt's order for a double-click: press, release, double-click, release. The second press
// arrives as the DblClick event, so the first click selects the entry before the double-click acts
// on it.
void doubleClick(QWidget* w, QPoint pos)
{
    click(w, pos);
    mouse(w, QEvent::MouseButtonDblClick, pos);
    mouse(w, QEvent::MouseButtonRelease, pos);
}

// The events carry no text, which is enough for arrow keys and Enter but would type nothing into
// an editor.
void key(QWidget* w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The names of the two entries the window starts with, at rows 0 and 1, when scripts.dat cannot be
// read. The shipped list has both too.
const QString kFade = QString::fromUtf8("Плавное изменение фона страницы");
const QString kCalendar = QString::fromUtf8("Календарь");

class ScriptsWindow : public ::testing::Test {
protected:
    // The program directory is global state and has to be set before form() builds the window. The
    // editor gets the same clipboard as the window, so a paste in the editor sees what the window
    // copied.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        setProgramDir(dir_.path());
        editor_.setClipboard(&clipboard_);
    }
    void TearDown() override
    {
        // The window goes first, while the program directory is still valid; then the global is
        // cleared so that the next test does not inherit a deleted folder.
        form_.reset();
        setProgramDir(QString());
    }

    // Creates the scripts folder on demand, so a test that writes nothing has no such folder at
    // all. A second write to the same name replaces the content. A failed ASSERT leaves just this
    // helper: the failure is recorded, but the calling test goes on.
    void write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.path() + "/scripts/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void writeList(const QStringList& names)
    {
        // Each name gets its own line end, the last one too: {"a", "b"} becomes "a\r\nb\r\n".
        write("scripts.dat", codepage::toCp1251(names.join("\r\n") + "\r\n"));
    }
    // Takes text with bare LF and stores it as code page 1251 with CR LF, so "A\n" is three bytes
    // on disk. Text that already had CR LF would end up with a doubled CR.
    void writeScript(const QString& name, const QString& text)
    {
        write(name + ".jsl", codepage::toCp1251(QString(text).replace("\n", "\r\n")));
    }

    // Builds the window on the first call and returns the same one afterwards. A writeList() after
    // that first call no longer changes the list.
    TForm5& form()
    {
        if (!form_) {
            Services s = fakes_.services();
            s.clipboard = &clipboard_;
            form_ = std::make_unique<TForm5>(editor_, s);
        }
        return *form_;
    }
    QPoint itemCentre(int row)
    {
        // visualItemRect() answers in viewport coordinates, so clicks at this point go to
        // ListBox1->viewport() and not to the list box itself.
        return form().ListBox1->visualItemRect(form().ListBox1->item(row)).center();
    }
    void showForm()
    {
        form().show();
        form().activateWindow();
        // Lets the show and activation events take effect; the focus checks and clicks that follow
        // depend on them.
        QApplication::processEvents();
    }

    QTemporaryDir dir_;
    RecordingClipboard clipboard_;
    FakeServices fakes_;
    // Refers into fakes_, so it has to be declared after it.
    const QStringList& errors_ = fakes_.dialogs.errors;
    TSynEdit editor_;
    // Declared last and so destroyed first: the window holds on to the editor and the clipboard
    // above.
    std::unique_ptr<TForm5> form_;
};

} // namespace

TEST_F(ScriptsWindow, LooksAsDesigned)
{
    writeList({"a"});
    TForm5& f = form();
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Коллекция скриптов"));
    EXPECT_EQ(f.size(), QSize(636, 227));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.isModal());
    EXPECT_TRUE(f.isHidden());

    EXPECT_EQ(f.ListBox1->objectName(), "ListBox1");
    EXPECT_EQ(f.Memo1->objectName(), "Memo1");
    EXPECT_EQ(f.Button1->objectName(), "Button1");
    EXPECT_EQ(f.Button2->objectName(), "Button2");
    EXPECT_EQ(f.ListBox1->size(), QSize(281, 153));
    EXPECT_EQ(f.Memo1->size(), QSize(281, 153));
    EXPECT_LT(f.ListBox1->geometry().right(), f.Memo1->geometry().left());
    EXPECT_FALSE(f.Memo1->isReadOnly());
    EXPECT_FALSE(f.Memo1->acceptRichText());

    EXPECT_EQ(f.Button1->text(), QString::fromUtf8("Копировать"));
    EXPECT_EQ(f.Button2->text(), QString::fromUtf8("Закрыть"));
    EXPECT_EQ(f.Button1->accessibleName(), QString::fromUtf8("Копировать"));
    EXPECT_EQ(f.Button2->accessibleName(), QString::fromUtf8("Закрыть"));
    EXPECT_TRUE(f.Button1->isDefault());
    EXPECT_FALSE(f.Button2->isDefault());
    EXPECT_GT(f.Button1->y(), f.ListBox1->geometry().bottom());
    EXPECT_GT(f.Button2->y(), f.Memo1->geometry().bottom());
    EXPECT_GE(f.Button1->x(), f.ListBox1->x());
    EXPECT_GE(f.Button2->x(), f.Memo1->x());

    showForm();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The two-pixel allowance covers x and y together and absorbs the rounding when odd sizes are
    // halved.
    EXPECT_LE((f.frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(ScriptsWindow, ListIsReplacedByScriptsDat)
{
    writeList({"one", QString::fromUtf8("два"), "three"});
    // Three and not five: the names from the file replace the two built-in entries instead of
    // being added to them.
    EXPECT_EQ(form().ListBox1->count(), 3);
    EXPECT_EQ(form().ListBox1->item(1)->text(), QString::fromUtf8("два"));
    EXPECT_TRUE(errors_.isEmpty());
    // Building the window selects no entry, so no script is loaded yet.
    EXPECT_TRUE(form().Memo1->toPlainText().isEmpty());
}

TEST_F(ScriptsWindow, MissingScriptsDatKeepsTheBuiltInsAndReports)
{
    ASSERT_EQ(form().ListBox1->count(), 2);
    EXPECT_EQ(form().ListBox1->item(0)->text(), kFade);
    EXPECT_EQ(form().ListBox1->item(1)->text(), kCalendar);
    // One message although form() has been called several times by now, because the list is read
    // once, when the window is built.
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_EQ(errors_[0], QString("Cannot open file \"%1\". " + pw::systemErrorText(ENOENT))
                              .arg(dir_.path() + "/scripts/scripts.dat"));
}

TEST_F(ScriptsWindow, BuiltInEntriesLoadTheirFiles)
{
    writeScript(kCalendar, "<script type=\"text/javascript\">cal();</script>\n");
    // No scripts.dat exists here, so row 1 is the built-in calendar entry. Moving the current row
    // from code loads the file just as a click does.
    form().ListBox1->setCurrentRow(1);
    EXPECT_EQ(form().Memo1->toPlainText(), "<script type=\"text/javascript\">cal();</script>\n");
}

// One double-click on an entry not yet selected loads it and inserts it.
TEST_F(ScriptsWindow, DoubleClickOnANewEntryInsertsItsScript)
{
    writeList({"first", "second"});
    writeScript("first", "FIRST\n");
    writeScript("second", "<script type=\"text/javascript\">\nvar x = \"\u0448\";\n</script>\n");
    editor_.setLines({"<body>", "</body>"});
    // Line and column count from 1, so this is the start of "</body>". The script's closing line
    // end keeps "</body>" on a line of its own.
    editor_.setCaretY(2);
    editor_.setCaretX(1);
    showForm();
    // Another script is loaded beforehand, so the double-click has to replace the preview before
    // it inserts; otherwise "FIRST" would land in the editor.
    form().ListBox1->setCurrentRow(0);
    ASSERT_EQ(form().Memo1->toPlainText(), "FIRST\n");

    doubleClick(form().ListBox1->viewport(), itemCentre(1));

    EXPECT_EQ(form().Memo1->toPlainText(),
              QString::fromUtf8("<script type=\"text/javascript\">\nvar x = \"ш\";\n</script>\n"));
    // Five lines also prove a single insertion: a second one would add the three script lines
    // again.
    EXPECT_EQ(editor_.lines(),
              QStringList({"<body>", "<script type=\"text/javascript\">", QString::fromUtf8("var x = \"ш\";"),
                           "</script>", "</body>"}));
    EXPECT_EQ(clipboard_.text(), form().Memo1->toPlainText());
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ScriptsWindow, NoBreakSpacesAreInsertedUnchanged)
{
    writeList({"nbsp"});
    writeScript("nbsp", QString::fromUtf8("a\u00A0b\nc\n"));   // byte 0xA0 in the file
    showForm();
    form().ListBox1->setCurrentRow(0);
    click(form().Button1);
    // QTextEdit::toPlainText() turns a no-break space into an ordinary one, so the text to insert
    // cannot simply be taken from it. This check fails if it is.
    EXPECT_EQ(editor_.lines(), QStringList({QString::fromUtf8("a\u00A0b"), "c"}));
}

TEST_F(ScriptsWindow, CopyInsertsTheEditedPreviewOverTheSelection)
{
    writeList({"s"});
    writeScript("s", "original\n");
    editor_.setLines({"keep REPLACE keep"});
    showForm();
    form().ListBox1->setCurrentRow(0);
    form().Memo1->setPlainText("edited");
    // Unlike the caret, the selection counts from 0: "keep " fills columns 0 to 4 and "REPLACE"
    // columns 5 to 11, so the end column 12 is exclusive.
    editor_.setSelection(0, 5, 0, 12);

    click(form().Button1);

    EXPECT_EQ(editor_.lines(), QStringList{"keep edited keep"});
    EXPECT_EQ(clipboard_.puts, QStringList{"edited"});
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(form().Button2->hasFocus());
    // The file is never written.
    QFile f(dir_.path() + "/scripts/s.jsl");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "original\r\n");
}

TEST_F(ScriptsWindow, RtfScriptIsShownAndInsertedAsPlainText)
{
    writeList({"r"});
    // Written raw, since writeScript() would convert the text. The escapes ef, f0 and e8 are the
    // 1251 bytes of "при", each \par gives a line end and \tab a tab, while the bold switch leaves
    // no trace in the preview.
    write("r.jsl", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Courier New;}}\\f0\\b "
                   "function f() \\{\\par\\tab return '\\'ef\\'f0\\'e8';\\par \\}\\par}");
    form().ListBox1->setCurrentRow(0);
    EXPECT_EQ(form().Memo1->toPlainText(), QString::fromUtf8("function f() {\n\treturn 'при';\n}\n"));
    // Calls the handler directly, so inserting has to work even though the window was never shown.
    form().Button1Click();
    EXPECT_EQ(editor_.lines(),
              QStringList({"function f() {", QString::fromUtf8("\treturn 'при';"), "}"}));
}

TEST_F(ScriptsWindow, MissingScriptFileKeepsThePreview)
{
    writeList({"present", "absent"});
    writeScript("present", "PRESENT\n");
    showForm();
    click(form().ListBox1->viewport(), itemCentre(0));
    ASSERT_EQ(form().Memo1->toPlainText(), "PRESENT\n");

    click(form().ListBox1->viewport(), itemCentre(1));

    EXPECT_EQ(form().Memo1->toPlainText(), "PRESENT\n");
    // A click changes the current row and is a click on an entry as well; both together may load,
    // and so report, just once.
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_EQ(errors_[0], QString("Cannot open file \"%1\". " + pw::systemErrorText(ENOENT))
                              .arg(dir_.path() + "/scripts/absent.jsl"));
}

TEST_F(ScriptsWindow, SelectingAgainDiscardsEdits)
{
    writeList({"a", "b"});
    writeScript("a", "A\n");
    writeScript("b", "B\n");
    showForm();
    click(form().ListBox1->viewport(), itemCentre(0));
    // The edit leaves row 0 selected. The next click on it changes no row, so the reload has to
    // come from the click itself.
    form().Memo1->setPlainText("changed");
    // A click on the entry already selected reloads it.
    click(form().ListBox1->viewport(), itemCentre(0));
    EXPECT_EQ(form().Memo1->toPlainText(), "A\n");
    // So does a selection with the keyboard.
    form().ListBox1->setFocus();
    key(form().ListBox1, Qt::Key_Down);
    EXPECT_EQ(form().Memo1->toPlainText(), "B\n");
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ScriptsWindow, CloseOnlyHidesAndKeepsTheState)
{
    writeList({"a"});
    writeScript("a", "A\n");
    showForm();
    form().ListBox1->setCurrentRow(0);
    form().Memo1->setPlainText("kept");

    click(form().Button2);
    EXPECT_TRUE(form().isHidden());
    showForm();
    form().close();
    EXPECT_TRUE(form().isHidden());

    showForm();
    EXPECT_EQ(form().ListBox1->currentRow(), 0);
    // Showing the window again does not reload the current entry, which would have brought back
    // "A\n" and lost the edit.
    EXPECT_EQ(form().Memo1->toPlainText(), "kept");
}

TEST_F(ScriptsWindow, EmptyPreviewInsertsNothing)
{
    writeList({"a"});
    editor_.setLines({"text"});
    form().Button1Click();
    EXPECT_EQ(editor_.lines(), QStringList{"text"});
}

TEST_F(ScriptsWindow, KeyboardSelectsFromTheFirstEntryAndEnterInserts)
{
    writeList({"a", "b"});
    writeScript("a", "A\n");
    writeScript("b", "B\n");
    editor_.setLines({"x"});
    showForm();
    form().ListBox1->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(form().ListBox1->hasFocus());
    // Qt's item views make their first item current when they take the focus, without selecting
    // it. That must not count as a choice here.
    EXPECT_TRUE(form().Memo1->toPlainText().isEmpty()) << "focus alone loads nothing";

    key(form().ListBox1, Qt::Key_Down);
    // The first Down lands on row 0. Counted from an item made current by the focus alone, it
    // would skip to row 1.
    EXPECT_EQ(form().ListBox1->currentRow(), 0);
    EXPECT_EQ(form().Memo1->toPlainText(), "A\n");

    // Enter in the list presses the default button.
    key(form().ListBox1, Qt::Key_Return);
    EXPECT_EQ(editor_.lines(), QStringList({"A", "x"}));
}

TEST_F(ScriptsWindow, SelectingThroughTheAccessibilityInterfaceLoadsAsAClickDoes)
{
    writeList({"a", "b", "c"});
    writeScript("a", "A\n");
    writeScript("b", "B\n");
    writeScript("c", "C\n");
    editor_.setLines({"x"});
    showForm();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form().ListBox1);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableInterface(), nullptr);

    // A screen reader's row selection.
    ASSERT_TRUE(list->tableInterface()->selectRow(1));
    EXPECT_EQ(form().Memo1->toPlainText(), "B\n");
    EXPECT_EQ(form().ListBox1->currentRow(), 1);
    // The arrow keys go on from there.
    form().ListBox1->setFocus();
    key(form().ListBox1, Qt::Key_Down);
    EXPECT_EQ(form().Memo1->toPlainText(), "C\n");

    // The toggle action of an entry.
    QAccessibleInterface* first = list->tableInterface()->cellAt(0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->actionInterface(), nullptr);
    // Row 2 is current at this point, so the action has to move the current row back to 0 as well
    // as load the script.
    first->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(form().Memo1->toPlainText(), "A\n");
    EXPECT_EQ(form().ListBox1->currentRow(), 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();

    // Copy inserts what the reader chose.
    form().Button1->click();
    EXPECT_EQ(editor_.lines(), QStringList({"A", "x"}));
}

// The window over the collection shipped with the program.
TEST(ScriptsWindowShipped, ListsTheShippedScriptsAndInsertsTheCalendar)
{
    // The test run has to supply PW_PROGRAM_DIR. The directory is cleared again right after the
    // window is built, so an ASSERT that returns early below leaves nothing set for other tests.
    setProgramDir(qEnvironmentVariable("PW_PROGRAM_DIR"));
    RecordingClipboard clipboard;
    TSynEdit editor;
    editor.setClipboard(&clipboard);
    FakeServices fakes;
    Services services = fakes.services();
    services.clipboard = &clipboard;
    const QStringList& errors = fakes.dialogs.errors;
    TForm5 form(editor, services);
    setProgramDir(QString());

    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    ASSERT_GE(form.ListBox1->count(), 10);
    EXPECT_EQ(form.ListBox1->item(0)->text(), kFade);
    const QList<QListWidgetItem*> calendar = form.ListBox1->findItems(kCalendar, Qt::MatchExactly);
    ASSERT_EQ(calendar.size(), 1);

    // Needed a second time because script files are looked up when an entry is selected, not when
    // the list is read. From here to the reset there are just EXPECTs, so the reset is reached.
    setProgramDir(qEnvironmentVariable("PW_PROGRAM_DIR"));
    for (int row = 0; row < form.ListBox1->count(); ++row) {
        form.ListBox1->setCurrentRow(row);
        EXPECT_TRUE(form.Memo1->toPlainText().contains("</script>")) << row;
    }
    // The loop has left the last row current. Had the calendar been that row, this would change
    // nothing and the preview would already hold it.
    form.ListBox1->setCurrentItem(calendar[0]);
    form.Button1Click();
    setProgramDir(QString());

    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_TRUE(editor.text().contains("function calDraw()"));
    EXPECT_TRUE(editor.text().contains(QString::fromUtf8("\"Январь\"")));
}
