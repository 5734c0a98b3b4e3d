// The wizards and the colour insert in the main window: created once at
// start in their order, opened by their menu, toolbar and popup items, and
// writing into the document with the modified mark and the caret panel.
#include "../shell/MainWindowFixture.h"

#include "authoring/ImageHTML.h"
#include "authoring/LinesHTML.h"
#include "authoring/SpisokHTML.h"
#include "authoring/TableHTML.h"
#include "tools/ScriptsHTML.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <optional>
#include <ostream>

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Adds to the main window fixture a page on disk to write into and a way to place the caret.
class MainWizardTest : public MainWindowTest {
protected:
    // A saved one-line page, so that the modified mark starts clear.
    TfrmMain& openPage(const QByteArray& text = "abc\r\n")
    {
        writeBytes(doc("page.htm"), text);
        TfrmMain& w = open({doc("page.htm"), QStringLiteral("1")});
        // Checked here so that a modified mark seen later can only come from the wizard under
        // test.
        EXPECT_FALSE(w.document().modified());
        return w;
    }
    // Lines and columns count from 1, while getLine counts from 0: caret(2, 3) stands between "de"
    // and "f" of getLine(1).
    void caret(int line, int column)
    {
        ed()->setCaretY(line);
        ed()->setCaretX(column);
    }
};

} // namespace

TEST_F(MainWizardTest, CreatedOnceHiddenInTheirOrder)
{
    open();
    // The main window's tool windows in creation order.
    QStringList order;
    // QObject keeps its children in the order they were added, so for windows that are not
    // restacked this list gives the order of creation.
    for (QObject* o : win->children())
        if (auto* d = qobject_cast<QDialog*>(o))
            order << d->metaObject()->className();
    const QStringList wizards = {"TForm1", "TForm3", "TForm5", "TForm9", "TForm10"};
    QStringList seen;
    // The main window owns other dialogs too; keeping only the wizards' classes makes the check
    // independent of what is created between them.
    for (const QString& c : order)
        if (wizards.contains(c))
            seen << c;
    EXPECT_EQ(seen, wizards);
    // Covers every dialog directly under the main window, not just the wizards.
    for (QDialog* d : win->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(d->isVisible()) << d->metaObject()->className();
}

TEST_F(MainWizardTest, EachOpenerOpensItsWindow)
{
    open();
    struct Opener { ItemId item; const char* window; };
    // Two openers for each window; both must reach the same one.
    const Opener openers[] = {
        {items::TBXItem72, "Form1"}, {items::TBXItem81, "Form1"},   // "&Вставка", toolbar "Picture"
        {items::TBXItem77, "Form3"}, {items::TBXItem80, "Form3"},   // "Line"
        {items::TBXItem106, "Form9"}, {items::TBXItem109, "Form9"}, // "Мастер списков"
        {items::TBXItem107, "Form10"}, {items::TBXItem108, "Form10"}, // "Table"
    };
    for (const Opener& o : openers) {
        auto* w = win->findChild<QDialog*>(QString::fromLatin1(o.window), Qt::FindDirectChildrenOnly);
        ASSERT_NE(w, nullptr) << o.window;
        EXPECT_TRUE(act(o.item)->isEnabled()) << o.item;
        // Hidden first, so that visibility after the trigger is the work of this opener and not
        // left over from the previous one.
        w->hide();
        act(o.item)->trigger();
        EXPECT_TRUE(w->isVisible()) << o.item;
        EXPECT_FALSE(w->isModal()) << o.item;
        // A window already shown stays the one window.
        act(o.item)->trigger();
        // Searches all levels below the main window, so a second copy created under another parent
        // would be counted too.
        EXPECT_EQ(win->findChildren<QDialog*>(QString::fromLatin1(o.window)).size(), 1) << o.item;
        w->hide();
    }
}

TEST_F(MainWizardTest, ImageWizardWritesAtTheCaretWithTheStatusUpdate)
{
    TfrmMain& w = openPage("abc\r\ndef\r\n");
    caret(2, 3);
    act(items::TBXItem81)->trigger();
    TForm1& image = part<TForm1>();
    image.Edit1->setText(QStringLiteral("pic.gif"));
    image.TBXItem5->trigger();

    EXPECT_EQ(ed()->getLine(1), QStringLiteral(R"(de<img src = "pic.gif"   alt = "">f)"));
    EXPECT_FALSE(image.isVisible());
    EXPECT_TRUE(w.document().modified());
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("Modified"));
    EXPECT_EQ(w.statusPanel(0), QString::fromUtf8("Столбец: 3, Строка:  2"));
    EXPECT_TRUE(act(items::TBXItem19)->isEnabled());   // the insert is there to undo

    // Reopened, it shows the same fields.
    act(items::TBXItem72)->trigger();
    EXPECT_EQ(image.Edit1->text(), QStringLiteral("pic.gif"));
}

// The author types, then a wizard writes: Undo first takes the wizard's
// markup back, then the typing, keystroke by keystroke, and the Undo and
// Redo items follow what there is to undo and redo.
TEST_F(MainWizardTest, TypingThenAWizardInsertThenUndoTwice)
{
    TfrmMain& w = openPage("abc\r\n");
    caret(1, 4);
    type("xy");
    act(items::TBXItem77)->trigger();
    TForm3& line = part<TForm3>();
    line.ListBox1->setCurrentRow(0);
    line.Button1->click();
    const QString withRule = ed()->getLine(0);
    ASSERT_TRUE(withRule.startsWith("abcxy<hr")) << withRule.toStdString();
    act(items::TBXItem108)->trigger();   // and a table after the last line
    part<TForm10>().Button3->click();
    ASSERT_GT(ed()->lineCount(), 1);
    EXPECT_TRUE(act(items::TBXItem19)->isEnabled());
    EXPECT_FALSE(act(items::TBXItem20)->isEnabled());

    act(items::TBXItem19)->trigger();
    EXPECT_EQ(ed()->lines(), QStringList({withRule}));
    act(items::TBXItem19)->trigger();
    EXPECT_EQ(ed()->lines(), QStringList({"abcxy"}));
    act(items::TBXItem19)->trigger();
    EXPECT_EQ(ed()->lines(), QStringList({"abcx"}));
    EXPECT_TRUE(act(items::TBXItem20)->isEnabled());
    act(items::TBXItem20)->trigger();
    act(items::TBXItem20)->trigger();
    EXPECT_EQ(ed()->lines(), QStringList({withRule}));
    EXPECT_TRUE(w.document().modified());
}

TEST_F(MainWizardTest, LineWizardWritesAtTheCaret)
{
    TfrmMain& w = openPage();
    caret(1, 2);
    act(items::TBXItem77)->trigger();
    TForm3& line = part<TForm3>();
    // Row 2 is the third alignment, right.
    line.ListBox1->setCurrentRow(2);
    line.Button1->click();
    EXPECT_EQ(ed()->getLine(0), QStringLiteral("a<hr    align = right >bc"));
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("Modified"));
    EXPECT_EQ(w.statusPanel(0), QString::fromUtf8("Столбец: 2, Строка:  1"));
}

TEST_F(MainWizardTest, ListAndTableWizardsAppendAfterTheLastLine)
{
    TfrmMain& w = openPage();
    caret(1, 2);
    act(items::TBXItem109)->trigger();
    part<TForm9>().Button1->click();
    EXPECT_EQ(ed()->lines(), QStringList({"abc", R"(<ol type = "A" start = "1">)", "<li>Пункт 1", "</ol>"}));
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("Modified"));
    EXPECT_EQ(w.statusPanel(0), QString::fromUtf8("Столбец: 2, Строка:  1"));

    act(items::TBXItem108)->trigger();
    TForm10& table = part<TForm10>();
    table.Edit2->setText(QStringLiteral("2"));
    table.Button3->click();
    // Four lines from before plus six of the table: its opening tag, <tr>, two cells for the two
    // columns, </tr> and </table>.
    EXPECT_EQ(ed()->lineCount(), 4 + 6);
    EXPECT_EQ(ed()->getLine(ed()->lineCount() - 1), QStringLiteral("</table>"));
    EXPECT_EQ(w.statusPanel(0), QString::fromUtf8("Столбец: 2, Строка:  1"));
    EXPECT_FALSE(table.isVisible());
}

TEST_F(MainWizardTest, ACountThatIsNoNumberShowsTheErrorBox)
{
    TfrmMain& w = openPage();
    act(items::TBXItem106)->trigger();
    TForm9& list = part<TForm9>();
    list.Edit1->setText(QStringLiteral("x"));
    list.Button1->click();
    EXPECT_EQ(fakes.dialogs.errors, QStringList({"'x' is not a valid integer value"}));
    // The opening line is already in the document when the count turns out to be no number; items
    // and closing tag do not follow.
    EXPECT_EQ(ed()->lines(), QStringList({"abc", R"(<ol type = "A" start = "1">)"}));
    // After an error the wizard stays open, so the field can be corrected.
    EXPECT_TRUE(list.isVisible());
    // No status update after the error.
    EXPECT_EQ(w.statusPanel(1), QString());

    // A count too large to build leaves the document as it was.
    act(items::TBXItem107)->trigger();
    TForm10& table = part<TForm10>();
    table.Edit1->setText(QStringLiteral("2000000000"));
    table.Button3->click();
    // The first error is still in the list, so the new one is at index 1; ASSERT guards that
    // access.
    ASSERT_EQ(fakes.dialogs.errors.size(), 2);
    EXPECT_TRUE(fakes.dialogs.errors[1].contains(QStringLiteral("2000000000")));
    // The same two lines as after the list error: unlike a count that is no number, one that is
    // too large adds not even the opening tag.
    EXPECT_EQ(ed()->lineCount(), 2);
    EXPECT_TRUE(table.isVisible());
}

TEST_F(MainWizardTest, ColourInsertFromEveryOpener)
{
    TfrmMain& w = openPage("<font color=\"\">\r\n");
    caret(1, 14);
    fakes.graphics.colorAnswers = {0x00FF00u, std::nullopt, 0x0000FFu};
    act(items::TBXItem78)->trigger();   // "&Вставка" › "Мастер цветов"
    EXPECT_EQ(ed()->getLine(0), QStringLiteral(R"(<font color="#00FF00">)"));
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("Modified"));
    EXPECT_EQ(w.statusPanel(0), QString::fromUtf8("Столбец:14, Строка:  1"));
    EXPECT_TRUE(act(items::TBXItem12)->isEnabled());   // the insert is there to undo

    act(items::TBXItem79)->trigger();   // toolbar "Color", cancelled
    EXPECT_EQ(ed()->getLine(0), QStringLiteral(R"(<font color="#00FF00">)"));
    act(items::TBXItem120)->trigger();  // the editor's popup
    EXPECT_EQ(ed()->getLine(0), QStringLiteral(R"(<font color="#FF0000#00FF00">)"));
    // One dialog: it opens on the colour last chosen in it, whichever opener.
    EXPECT_EQ(fakes.graphics.colorInitials, QList<quint32>({0u, 0x00FF00u, 0x00FF00u}));
}
