// The wizard windows and the colour insert driven through their controls,
// with the main editor and the strict fake of the colour and picture dialogs.
#include <gtest/gtest.h>

#include "FakeGraphicsDialogs.h"
#include "ScopedCurrentDir.h"
#include "TestFiles.h"
#include "authoring/ColorInsert.h"
#include "authoring/ImageHTML.h"
#include "authoring/LinesHTML.h"
#include "authoring/SpisokHTML.h"
#include "authoring/TableHTML.h"
#include "authoring/PictureFilter.h"
#include "authoring/UpDownWidget.h"
#include "platform/core/PwError.h"
#include "platform/editor/TSynEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QImageReader>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>

using namespace pw;

// The quotes make leading and trailing blanks visible in a failure message, which matters here
// because the expected tags differ in single blanks.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Holds one editor, one fake dialog service and the two records that the wizards report into.
// Windows are locals of the test bodies and keep pointers to these members through their context,
// so they are gone before the fixture is destroyed.
class Wizards : public ::testing::Test {
protected:
    TSynEdit editor;
    FakeGraphicsDialogs graphics;
    // Messages of the errors that run() caught, oldest first. They add up over a whole test unless
    // it clears them.
    QStringList errors;
    // Counts the status callbacks: a completed insert adds one, while a cancelled or failed one
    // adds none.
    int statusUpdates = 0;

    // Each call builds a fresh context, but all of them point at the same editor, fake and
    // counters, so several windows made in one test work on one document.
    WizardContext context()
    {
        WizardContext c;
        c.editor = &editor;
        c.services.graphics = &graphics;
        c.directWriteStatusUpdate = [this] { ++statusUpdates; };
        // Stands in for the program's command runner. A command ends where it throws, so for a bad
        // count the status update and the hiding of the window do not take place, while what was
        // already written stays. Exceptions other than PwError pass through and fail the test.
        c.run = [this](const std::function<void()>& command) {
            try {
                command();
            } catch (const PwError& e) {
                errors << e.message();
            }
        };
        return c;
    }
    void document(const QStringList& lines, int caretLine = 1, int caretColumn = 1)
    {
        editor.setLines(lines);
        // Setting the text may itself be undoable, so the undo history is emptied after it.
        // Otherwise canUndo() could be true before a wizard has written anything, and
        // expectOneUndoStep() would prove nothing.
        editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        // Line and column count from 1, and the column names the place before that character:
        // column 2 in "def" lies between d and e. The caret is set last because the line has to
        // exist first.
        editor.setCaretY(caretLine);
        editor.setCaretX(caretColumn);
        before_ = lines;
    }
    // The write was one undo step: undone, the document is as it was.
    void expectOneUndoStep()
    {
        // Ends this helper alone when it fails; the calling test carries on.
        ASSERT_TRUE(editor.canUndo());
        const QStringList written = editor.lines();
        editor.undoStep();
        EXPECT_EQ(editor.lines(), before_);
        // Nothing may be left to undo after one step, which is what shows that the whole insert
        // was a single step. The redo then puts the written text back, so a test can go on
        // checking it.
        EXPECT_FALSE(editor.canUndo());
        editor.redoStep();
        EXPECT_EQ(editor.lines(), written);
    }
    QStringList before_;
};

template <typename T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    // EXPECT is used because ASSERT needs a function returning void. On a wrong name or type the
    // caller therefore gets a null pointer along with the failure.
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Every field has its label as buddy, every control an object and an
// accessible name.
void expectNamedAndLabelled(QWidget* window)
{
    for (QLabel* l : window->findChildren<QLabel*>()) {
        EXPECT_FALSE(l->objectName().isEmpty()) << l->text().toStdString();
        // A buddy is demanded only of labels placed directly in the window. Labels deeper down,
        // such as headings inside a group box, just need an object name.
        if (l->parentWidget() == window) {
            EXPECT_NE(l->buddy(), nullptr) << l->objectName().toStdString();
        }
    }
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Qt creates helper widgets of its own, with names starting in "qt_", for example for
        // scroll areas and toolbars. They and their direct children are left out, as the wizards
        // do not name them.
        if (w->objectName().startsWith(QLatin1String("qt_")) || w->parentWidget()->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)
            || qobject_cast<QListWidget*>(w) || qobject_cast<UpDown*>(w);
        // Buttons that sit inside a line edit belong to the edit and are skipped too.
        if (!control || qobject_cast<QLineEdit*>(w->parentWidget()))
            continue;
        EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
}

// The limits given here bound the stepping, not what can be typed into the field.
void expectUpDown(UpDown* u, QLineEdit* edit, int minimum, int maximum)
{
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->associate(), edit);
    EXPECT_EQ(u->minimum(), minimum) << u->objectName().toStdString();
    EXPECT_EQ(u->maximum(), maximum) << u->objectName().toStdString();
}

QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A click on a check box's or radio button's box, as the user makes it.
void clickBox(QAbstractButton* b)
{
    // A check box or radio button reacts on its box and caption, not over its full width. QTest
    // clicks the centre by default, which can miss when the widget is wider than its caption, so
    // the click goes 8 pixels in from the left at half height.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2));
}

// The line and table wizards show these same rows. Rows 0, 1 and 2 are the numbers that lineTag()
// and tableAlignPiece() turn into left, center and right, so the order carries meaning.
const QStringList kAlignments = {"По левому краю", "По центру", "По правому краю"};

} // namespace

// ---- image wizard -------------------------------------------------------------------

TEST_F(Wizards, ImageWizardControls)
{
    TForm1 w(context());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Мастер изображений"));
    EXPECT_EQ(w.size(), QSize(393, 232));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.isModal());
    expectNamedAndLabelled(&w);

    EXPECT_EQ(child<QToolBar>(&w, "TBXToolbar1"), w.TBXToolbar1);
    QStringList actions;
    // Separators have no name worth comparing, so each is written as a bar; the list then pins
    // both the order of the buttons and their grouping.
    for (QAction* a : w.TBXToolbar1->actions())
        actions << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    EXPECT_EQ(actions, QStringList({"TBXItem1", "TBXItem2", "|", "TBXItem3", "|", "TBXItem5", "TBXItem4"}));
    // Hints: none on the first two buttons.
    EXPECT_EQ(w.TBXItem1->toolTip(), QString());
    EXPECT_EQ(w.TBXItem2->toolTip(), QString());
    EXPECT_EQ(w.TBXItem3->toolTip(), QStringLiteral("Просмотр файла"));
    EXPECT_EQ(w.TBXItem5->toolTip(), QStringLiteral("Загрузить HTML-код"));
    EXPECT_EQ(w.TBXItem4->toolTip(), QStringLiteral("Выход"));
    // QAction falls back to its text when it has no tool tip, so the empty tips above also mean
    // that these actions carry no text. The accessible name is therefore checked on the toolbar's
    // button and not on the action.
    EXPECT_EQ(w.TBXToolbar1->widgetForAction(w.TBXItem1)->accessibleName(), QStringLiteral("Открыть изображение"));

    EXPECT_TRUE(w.TBXItem1->isEnabled());
    // Properties and view wait for a path. Inserting does not: with an empty field it writes a tag
    // whose src is empty.
    EXPECT_FALSE(w.TBXItem2->isEnabled());
    EXPECT_FALSE(w.TBXItem3->isEnabled());
    EXPECT_TRUE(w.TBXItem5->isEnabled());
    EXPECT_TRUE(w.TBXItem4->isEnabled());
    EXPECT_FALSE(w.CheckBox1->isChecked());
    EXPECT_FALSE(w.CheckBox1->isEnabled());
    EXPECT_EQ(w.CheckBox1->text(), QStringLiteral("Полный путь к файлу"));

    struct Field { QLineEdit* edit; const char* label; const char* text; };
    // Labels are found through their buddy, so a caption attached to the wrong field fails here
    // even if it looks right on screen. Edit2 is the width and Edit3 the height, while the tag
    // names the height first.
    for (const Field& f : {Field{w.Edit1, "Путь к изображению:", ""}, Field{w.Edit2, "Ширина:", "0"},
                           Field{w.Edit3, "Высота:", "0"}, Field{w.Edit4, "Толщина рамки:", "0"},
                           Field{w.LabeledEdit2, "Подсказка:", ""}}) {
        EXPECT_EQ(f.edit->text(), QString::fromUtf8(f.text)) << f.label;
        bool found = false;
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->buddy() == f.edit) {
                EXPECT_EQ(l->text(), QString::fromUtf8(f.label));
                found = true;
            }
        EXPECT_TRUE(found) << f.label;
    }
    expectUpDown(child<UpDown>(&w, "UpDown1"), w.Edit2, 0, 100);
    expectUpDown(child<UpDown>(&w, "UpDown2"), w.Edit3, 0, 100);
    expectUpDown(child<UpDown>(&w, "UpDown3"), w.Edit4, 0, 100);
}

TEST_F(Wizards, ImageWizardPickedFlagAndCheckBox)
{
    TForm1 w(context());
    w.present();

    // A cancelled dialog changes nothing.
    graphics.pictureAnswers = {QString()};
    // An empty path is the dialog's answer for a cancel, so neither the field nor the picked flag
    // may react to it.
    w.TBXItem1->trigger();
    EXPECT_EQ(w.Edit1->text(), QString());
    EXPECT_FALSE(w.state().isPicked());
    EXPECT_FALSE(w.TBXItem2->isEnabled());
    ASSERT_EQ(graphics.pictureFilters.size(), 1);
    // Every format the platform reads, all together first.
    EXPECT_EQ(graphics.pictureFilters[0], pw::pictureFilter(QImageReader::supportedImageFormats()));
    // The name filters are separated by two semicolons; section 0 is the one that gathers all
    // formats. The pattern in the loop wants a bracket or blank on both sides of a format, so
    // "*.tiff" does not count as a match for "tif".
    const QString first = graphics.pictureFilters[0].section(QStringLiteral(";;"), 0, 0);
    EXPECT_TRUE(first.startsWith(QStringLiteral("Все изображения (")));
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("[( ]\\*\\.%1[ )]").arg(QString::fromLatin1(f)))))
            << f.constData();

    // A picked file: its name alone while the box is clear.
    graphics.pictureAnswers = {QStringLiteral("/img/logo.bmp")};
    w.TBXItem1->trigger();
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("logo.bmp"));
    EXPECT_TRUE(w.state().isPicked());
    // The whole path lives in the state and not in the field. That is how the check box can switch
    // between "/img/logo.bmp" and "logo.bmp" after the field has been cut down to the name.
    EXPECT_EQ(w.state().chosenPath(), QStringLiteral("/img/logo.bmp"));
    EXPECT_TRUE(w.CheckBox1->isEnabled());
    EXPECT_TRUE(w.TBXItem2->isEnabled());
    EXPECT_TRUE(w.TBXItem3->isEnabled());

    // Ticking shows the whole path, clearing the name again; typed text is overwritten.
    clickBox(w.CheckBox1);
    EXPECT_TRUE(w.CheckBox1->isChecked());
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("/img/logo.bmp"));
    w.Edit1->setText(QStringLiteral("other.gif"));
    // Replacing the text with another non-empty one does not end the pick, so the box stays
    // usable. Clearing the tick then rebuilds the field from the chosen path, and "other.gif" is
    // lost.
    EXPECT_TRUE(w.CheckBox1->isEnabled());
    clickBox(w.CheckBox1);
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("logo.bmp"));

    // A picked file with the box ticked fills in the whole path.
    clickBox(w.CheckBox1);
    graphics.pictureAnswers = {QStringLiteral("/pics/a b.png")};
    w.TBXItem1->trigger();
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("/pics/a b.png"));

    // Clearing the field ends the pick and disables all three; the box stays ticked.
    w.Edit1->selectAll();
    QTest::keyClick(w.Edit1, Qt::Key_Delete);
    EXPECT_EQ(w.Edit1->text(), QString());
    EXPECT_FALSE(w.state().isPicked());
    EXPECT_FALSE(w.CheckBox1->isEnabled());
    // The box is disabled but keeps its tick. Enabled and ticked are separate states, and ending a
    // pick changes the first alone.
    EXPECT_TRUE(w.CheckBox1->isChecked());
    EXPECT_FALSE(w.TBXItem2->isEnabled());
    EXPECT_FALSE(w.TBXItem3->isEnabled());

    // A path typed by hand enables properties and view but not the box.
    QTest::keyClicks(w.Edit1, QStringLiteral("pic.gif"));
    // Without a pick there is no chosen file for this text to switch to, so the box stays disabled
    // even though the field is filled.
    EXPECT_FALSE(w.CheckBox1->isEnabled());
    EXPECT_TRUE(w.TBXItem2->isEnabled());
    EXPECT_TRUE(w.TBXItem3->isEnabled());
    EXPECT_FALSE(w.state().isPicked());
}

TEST_F(Wizards, ImageWizardPropertiesAndView)
{
    const ScopedCurrentDir dir;
    ASSERT_TRUE(dir.isValid());
    writeBytes(dir.path("pic.png"), "");

    TForm1 w(context());
    // The fake is told beforehand how many calls to expect. Two views are right although one file
    // is missing, because the viewer is opened for that one as well, with an empty path.
    graphics.propertiesExpected = 1;
    graphics.viewsExpected = 2;
    w.Edit1->setText(QStringLiteral("pic.png"));
    w.TBXItem2->trigger();
    w.TBXItem3->trigger();
    w.Edit1->setText(QStringLiteral("missing.png"));
    // The missing name is turned into an empty string by viewerPath(); the properties dialog got
    // its text above without any such lookup.
    w.TBXItem3->trigger();

    // Properties get the text unchanged; the viewer the file, or nothing when it does not exist.
    EXPECT_EQ(graphics.propertiesShown, QStringList({"pic.png"}));
    EXPECT_EQ(graphics.viewsShown, QStringList({dir.path("pic.png"), QString()}));
}

TEST_F(Wizards, ImageWizardLoadsTheTagAtTheCaret)
{
    document({"abc", "def"}, 2, 2);
    TForm1 w(context());
    w.present();
    w.Edit1->setText(QStringLiteral("pic.gif"));
    w.Edit2->setText(QStringLiteral("100"));
    w.Edit3->setText(QStringLiteral("50"));
    w.Edit4->setText(QStringLiteral("1"));
    w.LabeledEdit2->setText(QStringLiteral("Logo"));
    w.TBXItem5->trigger();

    EXPECT_EQ(editor.lines(), QStringList({"abc", R"(d<img src = "pic.gif" height = 50  width = 100  border = 1 alt = "Logo">ef)"}));
    // The caret stays in front of the inserted tag and does not move behind it. This is checked
    // before expectOneUndoStep(), whose undo and redo may move the caret.
    EXPECT_EQ(editor.caretY(), 2);
    EXPECT_EQ(editor.caretX(), 2);
    expectOneUndoStep();
    EXPECT_EQ(statusUpdates, 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(errors.isEmpty());

    // Exit writes nothing.
    w.present();
    w.TBXItem4->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(editor.lineCount(), 2);
    // Still 1 from the insert above: neither leaving by the exit button nor the undo and redo
    // counted as a write.
    EXPECT_EQ(statusUpdates, 1);
}

TEST_F(Wizards, ImageWizardIntoAnEmptyDocument)
{
    // No document() call here: the editor is as constructed, and the tag must become its single
    // line with no empty line before or after it.
    TForm1 w(context());
    w.Edit1->setText(QStringLiteral("pic.gif"));
    w.TBXItem5->trigger();
    EXPECT_EQ(editor.lines(), QStringList({R"(<img src = "pic.gif"   alt = "">)"}));
}

// ---- line wizard --------------------------------------------------------------------

TEST_F(Wizards, LineWizardControls)
{
    TForm3 w(context());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Мастер линий"));
    EXPECT_EQ(w.size(), QSize(256, 213));
    expectNamedAndLabelled(&w);
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("0"));
    EXPECT_EQ(w.Edit2->text(), QStringLiteral("0"));
    EXPECT_EQ(qobject_cast<QLabel*>(child<QLabel>(&w, "Label1"))->buddy(), w.Edit1);
    EXPECT_EQ(child<QLabel>(&w, "Label2")->text(), QStringLiteral("Ширина (%):"));
    EXPECT_EQ(child<QLabel>(&w, "Label3")->buddy(), w.ListBox1);
    expectUpDown(w.UpDown1, w.Edit1, 0, 100);
    expectUpDown(w.UpDown2, w.Edit2, 0, 100);
    EXPECT_EQ(items(w.ListBox1), kAlignments);
    EXPECT_EQ(w.ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
    // The selection is what counts as the chosen row; LineWizardWithoutAlignment depends on the
    // difference from the current row.
    EXPECT_EQ(selectedRow(w.ListBox1), 0);
    EXPECT_EQ(w.CheckBox1->text(), QStringLiteral("Без тени"));
    EXPECT_FALSE(w.CheckBox1->isChecked());
    EXPECT_EQ(w.Button1->text(), QStringLiteral("ОК"));
    EXPECT_EQ(w.Button2->text(), QStringLiteral("Отмена"));
}

TEST_F(Wizards, LineWizardWritesAtTheCaret)
{
    document({"<p></p>"}, 1, 4);
    TForm3 w(context());
    w.present();
    w.Button1->click();
    // Column 4 lies right after the three characters of the opening tag, so the rule lands inside
    // the paragraph.
    EXPECT_EQ(editor.lines(), QStringList({"<p><hr    align = left ></p>"}));
    EXPECT_EQ(statusUpdates, 1);
    EXPECT_FALSE(w.isVisible());

    w.present();
    // Edit1 is the size and Edit2 the width, so 2 and 50 come out as width = 50 followed by size =
    // 2.
    w.Edit1->setText(QStringLiteral("2"));
    w.Edit2->setText(QStringLiteral("50"));
    w.ListBox1->setCurrentRow(1);
    w.CheckBox1->setChecked(true);
    // The first insert left the caret at column 4. Moving it to column 1 puts the second rule in
    // front of the paragraph, and the caret then stays there.
    editor.setCaretX(1);
    w.Button1->click();
    EXPECT_EQ(editor.getLine(0), QStringLiteral("<hr noshade width = 50  size = 2  align = center ><p><hr    align = left ></p>"));
    EXPECT_EQ(editor.caretX(), 1);

    // Cancel writes nothing.
    w.present();
    w.Button2->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(statusUpdates, 2);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Wizards, LineWizardWithoutAlignment)
{
    TForm3 w(context());
    // QListWidget keeps its current row when the selection is cleared, so a wizard reading the
    // current row would still write left here. Reading the selection gives -1, and the alignment
    // part is left out.
    w.ListBox1->clearSelection();
    w.Button1->click();
    EXPECT_EQ(editor.lines(), QStringList({"<hr   >"}));
}

// ---- list wizard --------------------------------------------------------------------

TEST_F(Wizards, ListWizardControls)
{
    TForm9 w(context());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Мастер списков"));
    EXPECT_EQ(w.size(), QSize(469, 282));
    expectNamedAndLabelled(&w);
    EXPECT_EQ(w.GroupBox1->title(), QStringLiteral("Тип списка"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Нумерованный список:"));
    EXPECT_EQ(w.Label2->text(), QStringLiteral("Маркированный список:"));
    EXPECT_TRUE(w.Label1->font().bold());
    EXPECT_TRUE(w.Label2->font().bold());

    // Asserted because the loop below indexes eight buttons. Button i is named RadioButton with
    // the number i + 1 and stands for entry i of listTypes().
    ASSERT_EQ(w.radioButtons.size(), 8);
    const char* const captions[] = {"Большие латинские буквы", "Маленькие латинские буквы", "Большие римские цифры",
                                    "Маленькие римские цифры", "Арабские цифры", "Заштрихованный кружок",
                                    "Незаштрихованный кружок", "Квадрат"};
    for (int i = 0; i < 8; ++i) {
        QRadioButton* r = w.radioButtons[i];
        EXPECT_EQ(r->objectName(), QStringLiteral("RadioButton%1").arg(i + 1));
        EXPECT_EQ(r->text(), QString::fromUtf8(captions[i]));
        EXPECT_EQ(r->isChecked(), i == 0);
        // numbered types in the left column, bulleted in the right
        EXPECT_EQ(r->x() < w.Label2->x(), i < 5) << i;
    }
    // The first type's pieces must be in place without a click, because OK can be pressed straight
    // after opening.
    EXPECT_EQ(w.opening(), QStringLiteral(R"(<ol type = "A" )"));
    EXPECT_EQ(w.closing(), QStringLiteral("</ol>"));

    EXPECT_EQ(w.Edit1->text(), QStringLiteral("1"));
    EXPECT_EQ(w.Edit2->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>(&w, "Label3")->text(), QStringLiteral("Количество пунктов:"));
    EXPECT_EQ(child<QLabel>(&w, "Label4")->text(), QStringLiteral("Начальный пункт:"));
    // The minimum of 1 holds for the arrows; a typed 0 is still accepted, as the append test
    // shows.
    expectUpDown(w.UpDown1, w.Edit1, 1, 100);
    expectUpDown(w.UpDown2, w.Edit2, 1, 100);

    // Placed where it was designed, not centred.
    w.present();
    EXPECT_EQ(w.pos(), QPoint(239, 132));
}

TEST_F(Wizards, ListWizardAppendsAfterTheLastLine)
{
    document({"abc"}, 1, 2);
    TForm9 w(context());
    w.present();
    w.Button1->click();
    EXPECT_EQ(editor.lines(), QStringList({"abc", R"(<ol type = "A" start = "1">)", "<li>Пункт 1", "</ol>"}));
    EXPECT_EQ(editor.caretY(), 1);
    EXPECT_EQ(editor.caretX(), 2);
    EXPECT_EQ(statusUpdates, 1);
    EXPECT_FALSE(w.isVisible());

    document({"abc"});
    w.present();
    // Clicking the last button replaces the opening and closing pieces together. With one of them
    // left behind, a ul would be closed as an ol.
    clickBox(w.radioButtons[7]);
    EXPECT_EQ(w.opening(), QStringLiteral(R"(<ul type = "square" )"));
    EXPECT_EQ(w.closing(), QStringLiteral("</ul>"));
    w.Edit1->setText(QStringLiteral("2"));
    w.Edit2->setText(QStringLiteral("5"));
    w.Button1->click();
    EXPECT_EQ(editor.lines(),
              QStringList({"abc", R"(<ul type = "square" start = "5">)", "<li>Пункт 1", "<li>Пункт 2", "</ul>"}));

    // Count 0: the opening and closing lines alone.
    document({});
    // The window was hidden by the previous OK, yet click() works on it all the same. The square
    // type and the start of 5 are still set, and with no earlier text the two lines make up the
    // whole document.
    w.Edit1->setText(QStringLiteral("0"));
    w.Button1->click();
    EXPECT_EQ(editor.lines(), QStringList({R"(<ul type = "square" start = "5">)", "</ul>"}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Wizards, ListWizardCountThatIsNoNumber)
{
    document({"abc"});
    TForm9 w(context());
    w.present();
    w.Edit1->setText(QStringLiteral("x"));
    // listLines() hands back the opening line together with the error, and the wizard writes the
    // line before it raises the error.
    w.Button1->click();
    // The opening line stays; no status update; the wizard stays open.
    EXPECT_EQ(editor.lines(), QStringList({"abc", R"(<ol type = "A" start = "1">)"}));
    EXPECT_EQ(errors, QStringList({"'x' is not a valid integer value"}));
    EXPECT_EQ(statusUpdates, 0);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(Wizards, ListWizardRefusesACountTooLargeToBuild)
{
    document({"abc"});
    TForm9 w(context());
    w.present();
    w.Edit1->setText(QStringLiteral("2000000000"));
    w.Button1->click();
    // Unlike text that is no number, a refused size comes back without lines, so nothing is
    // written before the error.
    EXPECT_EQ(editor.lines(), QStringList({"abc"}));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("2000000000")));
    EXPECT_EQ(statusUpdates, 0);
    EXPECT_TRUE(w.isVisible());
}

// ---- table wizard -------------------------------------------------------------------

TEST_F(Wizards, TableWizardControls)
{
    TForm10 w(context());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Мастер таблиц"));
    EXPECT_EQ(w.size(), QSize(405, 442));
    expectNamedAndLabelled(&w);

    struct Field { QLineEdit* edit; const char* label; const char* text; UpDown* upDown; int minimum; };
    const Field fields[] = {
        {w.Edit1, "Количество строк:", "1", w.UpDown1, 1}, {w.Edit2, "Количество столбцов:", "1", w.UpDown2, 1},
        {w.Edit3, "Ширина таблицы:", "100", w.UpDown3, 0}, {w.Edit4, "Высота таблицы:", "100", w.UpDown4, 0},
        {w.Edit5, "Толщина рамки:", "1", w.UpDown5, 0},    {w.Edit6, "Цвет рамки:", "#FFFFFF", nullptr, 0},
        {w.Edit7, "Цвет фона:", "#FFFFFF", nullptr, 0},    {w.Edit8, "Между рамками:", "0", w.UpDown6, 0},
        {w.Edit9, "Между рамкой и текстом:", "0", w.UpDown7, 0},
    };
    for (const Field& f : fields) {
        EXPECT_EQ(f.edit->text(), QString::fromUtf8(f.text)) << f.label;
        QLabel* label = nullptr;
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->buddy() == f.edit)
                label = l;
        ASSERT_NE(label, nullptr) << f.label;
        EXPECT_EQ(label->text(), QString::fromUtf8(f.label));
        // The two colour fields have no up-down and are skipped. The counts step from 1, the sizes
        // and spacings from 0.
        if (f.upDown)
            expectUpDown(f.upDown, f.edit, f.minimum, 100);
    }
    EXPECT_EQ(items(w.ListBox1), kAlignments);
    EXPECT_EQ(selectedRow(w.ListBox1), 0);
    for (QCheckBox* c : {w.CheckBox1, w.CheckBox2}) {
        EXPECT_EQ(c->text(), QStringLiteral("В процентах"));
        EXPECT_FALSE(c->isChecked());
    }
    EXPECT_EQ(w.Button1->text(), QStringLiteral("Выбрать"));
    EXPECT_EQ(w.Button2->text(), QStringLiteral("Выбрать"));
    // Both buttons read the same on screen, so a screen reader can tell the border colour from the
    // background colour by these names alone.
    EXPECT_NE(w.Button1->accessibleName(), w.Button2->accessibleName());
    EXPECT_EQ(w.Button3->text(), QStringLiteral("ОК"));
    EXPECT_EQ(w.Button4->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(w.ColorDialog1.color(), 0u);
}

TEST_F(Wizards, TableWizardAppendsAfterTheLastLine)
{
    document({"abc"});
    TForm10 w(context());
    w.present();
    w.Button3->click();
    EXPECT_EQ(editor.lines(),
              QStringList({"abc",
                           R"(<table align = "left" width = 100 height = 100 border = 1 bordercolor = #FFFFFF bgcolor = #FFFFFF cellspacing = 0 cellpadding = 0>)",
                           "<tr>", "<td>Ячейка 1</td>", "</tr>", "</table>"}));
    EXPECT_EQ(statusUpdates, 1);
    EXPECT_FALSE(w.isVisible());

    document({});
    // Reopening keeps the earlier values, so what is not set below, such as the height of 100,
    // must turn up unchanged in the second tag.
    w.present();
    w.Edit1->setText(QStringLiteral("2"));
    w.Edit2->setText(QStringLiteral("2"));
    w.ListBox1->setCurrentRow(1);
    w.Edit3->setText(QStringLiteral("80"));
    clickBox(w.CheckBox1);
    // Red sits in the low byte, so 0x0000FF must reach the field as "#FF0000".
    graphics.colorAnswers = {0x0000FFu};
    w.Button1->click();
    EXPECT_EQ(w.Edit6->text(), QStringLiteral("#FF0000"));
    w.Edit8->setText(QStringLiteral("2"));
    w.Edit9->setText(QStringLiteral("4"));
    w.Button3->click();
    EXPECT_EQ(editor.lines(),
              QStringList({R"(<table align = "center" width = 80% height = 100 border = 1 bordercolor = #FF0000 bgcolor = #FFFFFF cellspacing = 2 cellpadding = 4>)",
                           "<tr>", "<td>Ячейка 1</td>", "<td>Ячейка 2</td>", "</tr>", "<tr>", "<td>Ячейка 1</td>",
                           "<td>Ячейка 2</td>", "</tr>", "</table>"}));

    // With no item selected the last alignment is used.
    document({});
    w.Edit1->setText(QStringLiteral("0"));
    // The line wizard drops its alignment in this case, but the table wizard keeps the piece from
    // the last selected row, here center. Zero rows leave just the table's opening and closing
    // lines.
    w.ListBox1->clearSelection();
    w.Button3->click();
    EXPECT_TRUE(editor.getLine(0).startsWith(QStringLiteral(R"(<table align = "center" width)")));
    EXPECT_EQ(editor.lineCount(), 2);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Wizards, TableWizardColourDialogOpensOnTheLastColourChosen)
{
    TForm10 w(context());
    // One answer is used up per button click; nullopt stands for a cancelled dialog.
    graphics.colorAnswers = {0x0080FFu, std::nullopt, 0xFFFFFFu};
    w.Button1->click();
    w.Button2->click(); // cancelled: nothing changes
    EXPECT_EQ(w.Edit6->text(), QStringLiteral("#FF8000"));
    EXPECT_EQ(w.Edit7->text(), QStringLiteral("#FFFFFF"));
    w.Edit7->setText(QStringLiteral("#123456")); // the field's text is not where the dialog opens
    w.Button2->click();
    EXPECT_EQ(w.Edit7->text(), QStringLiteral("#FFFFFF"));
    // Both buttons share one dialog. The second click opens on the border colour chosen first, and
    // since that click is cancelled the third opens on it again. The white chosen last would show
    // up as a start colour on a fourth click.
    EXPECT_EQ(graphics.colorInitials, QList<quint32>({0x000000u, 0x0080FFu, 0x0080FFu}));
}

TEST_F(Wizards, TableWizardCountsThatAreNoNumbers)
{
    const QString tag = QStringLiteral(
        R"(<table align = "left" width = 100 height = 100 border = 1 bordercolor = #FFFFFF bgcolor = #FFFFFF cellspacing = 0 cellpadding = 0>)");
    TForm10 w(context());
    w.present();

    document({"abc"});
    w.Edit1->setText(QStringLiteral("x"));
    w.Button3->click();
    EXPECT_EQ(editor.lines(), QStringList({"abc", tag}));

    // The window stayed open after the first error, so the second attempt needs no new present().
    document({"abc"});
    w.Edit1->setText(QStringLiteral("3"));
    w.Edit2->setText(QStringLiteral("y"));
    w.Button3->click();
    // The row count 3 is valid, so the first row is opened before "y" is read as the column count,
    // and the output ends there.
    EXPECT_EQ(editor.lines(), QStringList({"abc", tag, "<tr>"}));

    EXPECT_EQ(errors, QStringList({"'x' is not a valid integer value", "'y' is not a valid integer value"}));
    EXPECT_EQ(statusUpdates, 0);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(Wizards, TableWizardRefusesCountsTooLargeToBuild)
{
    TForm10 w(context());
    w.present();
    struct Case { const char* rows; const char* columns; };
    // The first case goes over the limit through the rows alone, the second through the product:
    // 100000 rows of 100002 lines each.
    for (const Case c : {Case{"2000000000", "1"}, Case{"100000", "100000"}}) {
        document({"abc", "def"}, 2, 3);
        // The window and the error list are shared by both rounds, so the list is emptied to let
        // the size of 1 below hold for each.
        errors.clear();
        w.Edit1->setText(QString::fromLatin1(c.rows));
        w.Edit2->setText(QString::fromLatin1(c.columns));
        w.Button3->click();
        EXPECT_EQ(editor.lines(), QStringList({"abc", "def"})) << c.rows;
        ASSERT_EQ(errors.size(), 1) << c.rows;
        EXPECT_TRUE(errors[0].contains(QString::fromLatin1(c.rows)));
        EXPECT_EQ(editor.caretY(), 2);
        EXPECT_EQ(editor.caretX(), 3);
    }
    EXPECT_EQ(statusUpdates, 0);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(Wizards, TableWizardBuildsTenThousandRowsInOnePass)
{
    document({"abc"});
    TForm10 w(context());
    w.Edit1->setText(QStringLiteral("10000"));
    w.Edit2->setText(QStringLiteral("10"));
    int changes = 0;
    // Connected after document(), so that filling the editor is not counted.
    QObject::connect(&editor, &TSynEdit::changed, [&] { ++changes; });
    w.Button3->click();
    // One line was there before, the table adds its opening and closing lines, and each of the
    // 10000 rows takes 12: 120003 together.
    ASSERT_EQ(editor.lineCount(), 1 + 2 + 10000 * 12);
    EXPECT_EQ(editor.getLine(editor.lineCount() - 3), QStringLiteral("<td>Ячейка 10</td>"));
    // The insert must not raise the changed signal, neither once nor line by line. This is checked
    // before expectOneUndoStep(), because undo and redo may raise it.
    EXPECT_EQ(changes, 0);
    expectOneUndoStep();
    EXPECT_EQ(statusUpdates, 1);
}

// ---- colour insert ------------------------------------------------------------------

TEST_F(Wizards, ColourInsertWritesAtTheCaret)
{
    // The text up to and including the first quote is 13 characters long, so column 14 lies
    // between the two quotes.
    document({R"(<font color="">)"}, 1, 14);
    ColorInsert insert(context());
    graphics.colorAnswers = {0x00FF00u, std::nullopt};
    insert.run();
    EXPECT_EQ(editor.lines(), QStringList({R"(<font color="#00FF00">)"}));
    EXPECT_EQ(editor.caretX(), 14);
    expectOneUndoStep();
    EXPECT_EQ(statusUpdates, 1);

    // Cancelled: nothing happens; the dialog opened on the colour chosen last.
    insert.run();
    EXPECT_EQ(editor.lines(), QStringList({R"(<font color="#00FF00">)"}));
    EXPECT_EQ(statusUpdates, 1);
    EXPECT_EQ(graphics.colorInitials, QList<quint32>({0x000000u, 0x00FF00u}));
    // A cancel leaves the dialog's colour as it was, so the next run would open on green again.
    EXPECT_EQ(insert.dialog().color(), 0x00FF00u);
}

// ---- fields survive closing ---------------------------------------------------------

TEST_F(Wizards, ReopeningKeepsTheFields)
{
    TForm1 image(context());
    TForm3 line(context());
    TForm9 list(context());
    TForm10 table(context());
    // The element type is spelled out because the braces hold pointers to four different classes,
    // from which no common type would be deduced.
    for (WizardWindow* w : std::initializer_list<WizardWindow*>{&image, &line, &list, &table})
        w->present();

    image.Edit1->setText(QStringLiteral("a.png"));
    image.Edit3->setText(QStringLiteral("7"));
    image.LabeledEdit2->setText(QStringLiteral("Подсказка"));
    line.Edit1->setText(QStringLiteral("3"));
    line.ListBox1->setCurrentRow(2);
    line.CheckBox1->setChecked(true);
    list.radioButtons[5]->setChecked(true);
    list.Edit1->setText(QStringLiteral("4"));
    table.Edit2->setText(QStringLiteral("6"));
    table.CheckBox2->setChecked(true);
    table.ListBox1->setCurrentRow(2);
    // 0x33 is the low byte and so the red part, which makes the text "#332211". Button2 fills
    // Edit7, the background colour.
    graphics.colorAnswers = {0x112233u};
    table.Button2->click();

    // The close box only hides; the next opening shows the same values.
    for (WizardWindow* w : std::initializer_list<WizardWindow*>{&image, &line, &list, &table}) {
        // close() returns true when the window accepts it. The windows are locals of this test, so
        // closing must hide them and not delete them.
        EXPECT_TRUE(w->close());
        EXPECT_FALSE(w->isVisible());
        w->present();
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_EQ(image.Edit1->text(), QStringLiteral("a.png"));
    EXPECT_EQ(image.Edit3->text(), QStringLiteral("7"));
    EXPECT_EQ(image.LabeledEdit2->text(), QStringLiteral("Подсказка"));
    // The button's state survives with the text: the path field is not empty, so properties stay
    // available.
    EXPECT_TRUE(image.TBXItem2->isEnabled());
    EXPECT_EQ(line.Edit1->text(), QStringLiteral("3"));
    EXPECT_EQ(selectedRow(line.ListBox1), 2);
    EXPECT_TRUE(line.CheckBox1->isChecked());
    EXPECT_TRUE(list.radioButtons[5]->isChecked());
    EXPECT_EQ(list.opening(), QStringLiteral(R"(<ul type = "disc" )"));
    EXPECT_EQ(list.Edit1->text(), QStringLiteral("4"));
    EXPECT_EQ(table.Edit2->text(), QStringLiteral("6"));
    EXPECT_TRUE(table.CheckBox2->isChecked());
    EXPECT_EQ(selectedRow(table.ListBox1), 2);
    EXPECT_EQ(table.Edit7->text(), QStringLiteral("#332211"));
    EXPECT_EQ(table.ColorDialog1.color(), 0x112233u);
}

// ---- up-downs -------------------------------------------------------------------------

TEST_F(Wizards, UpDownStepsTheFieldWithinItsRange)
{
    TForm10 w(context());
    // Counts from 1: no step below; the others up to 100.
    QTest::mouseClick(w.UpDown1->downButton(), Qt::LeftButton);
    // The field starts at its minimum of 1, so a step down has no effect.
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("1"));
    QTest::mouseClick(w.UpDown1->upButton(), Qt::LeftButton);
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("2"));
    QTest::mouseClick(w.UpDown3->upButton(), Qt::LeftButton);
    // The width starts at its maximum of 100, so here it is the step up that has no effect.
    EXPECT_EQ(w.Edit3->text(), QStringLiteral("100"));

    // Up and Down in the field step it too.
    QTest::keyClick(w.Edit5, Qt::Key_Up);
    EXPECT_EQ(w.Edit5->text(), QStringLiteral("2"));
    // Three steps down from 2 give 1, 0 and 0 again: the last one stops at the minimum instead of
    // going negative.
    QTest::keyClick(w.Edit5, Qt::Key_Down);
    QTest::keyClick(w.Edit5, Qt::Key_Down);
    QTest::keyClick(w.Edit5, Qt::Key_Down);
    EXPECT_EQ(w.Edit5->text(), QStringLiteral("0"));

    // A typed number is where the next step starts; typed text is kept as typed
    // until a step, which starts from the last position.
    w.Edit8->setText(QStringLiteral("40"));
    QTest::mouseClick(w.UpDown6->upButton(), Qt::LeftButton);
    EXPECT_EQ(w.Edit8->text(), QStringLiteral("41"));
    w.Edit8->setText(QStringLiteral("abc"));
    EXPECT_EQ(w.Edit8->text(), QStringLiteral("abc"));
    QTest::mouseClick(w.UpDown6->upButton(), Qt::LeftButton);
    // The text "abc" gives no number, so the position stays at 41 from the step before, and one
    // step up makes 42.
    EXPECT_EQ(w.Edit8->text(), QStringLiteral("42"));
    w.Edit8->setText(QStringLiteral("500"));
    QTest::mouseClick(w.UpDown6->downButton(), Qt::LeftButton);
    // 500 lies above the range and counts as the maximum of 100, so one step down gives 99 and not
    // 499.
    EXPECT_EQ(w.Edit8->text(), QStringLiteral("99"));
}
