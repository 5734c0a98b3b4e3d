// The options window TForm7 in the main window: created once at start,
// opened by "&Опции", the colouring page acting on the editor at once, OK
// and Cancel in their order with the stops for refused writes, and the
// integration page showing and applying the registrations.
#include "../shell/MainWindowFixture.h"

#include "EnvGuard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>

#include "platform/core/WriteLock.h"
#include "platform/lexers/Highlighters.h"
#include "platform/services/FileRegistry.h"
#include "platform/services/RegistryTree.h"
#include "settings/ColourList.h"
#include "settings/DesktopEntry.h"
#include "settings/EditorSettings.h"
#include "settings/Integration.h"
#include "settings/OptionsHTML.h"
#include "settings/TColorBox.h"

#include <memory>
#include <utility>

using namespace pw;

using Root = Registry::Root;

namespace {

// Every key of editor.ini in the order OK writes them, with values the
// colour boxes offer; [XML] Key differs from [XML] Number.
const QByteArray kFullIni = "[Syntax]\r\nHighlight=1\r\n"
                            "[HTML]\r\nTags=128\r\nIdent=255\r\nSymbol=8388608\r\nUndef=32768\r\nComment=8421504\r\n"
                            "[JavaScript]\r\nKey=16711680\r\nIdent=0\r\nNumber=16711935\r\nString=32896\r\nComment=-16777201\r\n"
                            "[VBScript]\r\nKey=8388736\r\nIdent=12632256\r\nNumber=65280\r\nString=65535\r\nComment=16776960\r\n"
                            "[PHP]\r\nKey=16777215\r\nIdent=12639424\r\nNumber=15780518\r\nString=15793151\r\nComment=10789024\r\n"
                            "[Perl]\r\nKey=-16777206\r\nIdent=-16777214\r\nNumber=-16777204\r\nString=-16777215\r\nComment=-16777200\r\n"
                            "[XML]\r\nKey=255\r\nIdent=-16777196\r\nNumber=8388736\r\nString=-16777198\r\nComment=-16777208\r\n";

// Runs the main window with the user's home in a temporary folder, because OK and the buttons
// write there: Opera's settings under .opera, the desktop entry under .local/share. Tests call
// open() themselves, after preparing the files that the start is to read.
class OptionsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base comes first. The variables are set here, before any test opens the window,
        // because the window looks for the registrations at its start.
        MainWindowTest::SetUp();
        ASSERT_TRUE(home.isValid());
        homeEnv_ = std::make_unique<EnvGuard>("HOME", QFile::encodeName(home.path()));
        dataEnv_ = std::make_unique<EnvGuard>("XDG_DATA_HOME", QFile::encodeName(home.filePath(".local/share")));
    }
    void TearDown() override
    {
        // The window's fixture is taken down while the variables still point into the temporary
        // home; the guards go after it, the last one made first.
        MainWindowTest::TearDown();
        dataEnv_.reset();
        homeEnv_.reset();
    }

    TForm7& options() const { return part<TForm7>(); }
    TForm7& showOptions()
    {
        // Goes through the menu's action, as a user does. The events are run so that the window is
        // really shown when the caller gets it.
        act(items::TBXItem88)->trigger();
        QApplication::processEvents();
        return options();
    }
    // Shows the colouring page, as the user does by its tab.
    void showColouringPage()
    {
        // Displaying this page can change what a later OK stores, so tests call this only where
        // that is wanted or harmless.
        options().PageControl1->setCurrentWidget(options().TabSheet2);
        QApplication::processEvents();
    }
    TColorBox* box(int n) const
    {
        // Null for a number without a box, which fails a comparison with a real box.
        return options().findChild<TColorBox*>(QStringLiteral("ColorBox%1").arg(n));
    }
    // The .opera folder is not made by the fixture: a test that wants Opera's step to succeed
    // creates it first.
    QString operaFile() const { return home.filePath(QStringLiteral(".opera/opera6.ini")); }
    // The colours the editor draws with at this moment, not the choices standing in the boxes; a
    // test takes them before and after a button to see what it applied.
    QVector<lex::Color> editorColours() const { return pw::colourKeyValues(win->highlighters(), ed()->styles()); }
    int attr(const lex::Highlighter& h, const char* name) const { return h.attributeIndex(name); }

    QTemporaryDir home;

private:
    std::unique_ptr<EnvGuard> homeEnv_, dataEnv_;
};

QStringList dialogClasses(QWidget& w)
{
    // Children are listed in the order they were created, so the places in this list tell which
    // dialog was made first. Only direct children count, and other widgets are passed over.
    QStringList order;
    for (QObject* o : w.children())
        if (auto* d = qobject_cast<QDialog*>(o))
            order << d->metaObject()->className();
    return order;
}

} // namespace

TEST_F(OptionsTest, CreatedOnceHiddenBetweenTheScriptCollectionAndTheListWizard)
{
    open();
    const QStringList order = dialogClasses(*win);
    // Fatal, because the comparisons of places below need the class to be there exactly once.
    ASSERT_EQ(order.count("TForm7"), 1);
    EXPECT_LT(order.indexOf("TForm5"), order.indexOf("TForm7"));
    EXPECT_LT(order.indexOf("TForm7"), order.indexOf("TForm9"));
    TForm7& f = options();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.objectName(), QStringLiteral("Form7"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Опции"));
    EXPECT_EQ(f.size(), QSize(948, 505));
    // Equal limits keep the user from resizing the window.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_EQ(f.parentWidget(), win.get());
}

TEST_F(OptionsTest, TheOpenerShowsItModelessAtItsPlaceOnTheIntegrationPageFirst)
{
    open();
    EXPECT_TRUE(act(items::TBXItem88)->isEnabled());
    EXPECT_EQ(act(items::TBXItem88)->text(), QStringLiteral("&Опции"));
    TForm7& f = showOptions();
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // This place is for the first showing only; further down a window the user has moved comes
    // back where it was left.
    EXPECT_EQ(f.pos(), QPoint(57, 111));
    ASSERT_EQ(f.PageControl1->count(), 2);
    EXPECT_EQ(f.PageControl1->tabText(0), QStringLiteral("Подсветка"));
    EXPECT_EQ(f.PageControl1->tabText(1), QStringLiteral("Интеграция"));
    // The second tab is the one in front at first, so a test about colours has to turn to the
    // other page itself.
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet3);

    // The main window goes on working while the options are open.
    type("ab");
    EXPECT_EQ(ed()->text(), QStringLiteral("ab"));

    // Afterwards the page last chosen, and the place the user gave it.
    showColouringPage();
    f.move(200, 150);
    // Cancel only hides the window. The form lives on, and that is how the page and the place
    // outlast it.
    f.Button2->click();
    EXPECT_FALSE(f.isVisible());
    showOptions();
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet2);
    EXPECT_EQ(f.pos(), QPoint(200, 150));
    // A second open keeps the one window.
    showOptions();
    EXPECT_EQ(win->findChildren<TForm7*>().size(), 1);
}

TEST_F(OptionsTest, EveryControlIsNamedAndEveryBoxLabelled)
{
    open();
    TForm7& f = options();
    const std::pair<const char*, const char*> captions[] = {
        {"CheckBox1", "Использовать подсветку синтаксиса"},
        {"CheckBox2", "Использовать для просмотра HTML-кода в IE"},
        {"CheckBox3", "Использовать для правки HTML-страниц в IE"},
        {"CheckBox4", "Вставить кнопку в панель инструментов IE"},
        {"CheckBox7", "Использовать для просмотра HTML-кода"},
        {"Button1", "ОК"},
        {"Button2", "Отмена"},
        {"Button3", "Добавить в контекстное меню Проводника"},
        {"Button4", "Сделать HTML-редактором по умолчанию"},
    };
    for (const auto& [name, text] : captions) {
        auto* b = f.findChild<QAbstractButton*>(QLatin1String(name));
        // Fatal, since the pointer is used in the next lines.
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), QString::fromUtf8(text)) << name;
        // The name read out by assistive tools must be the caption itself.
        EXPECT_EQ(b->accessibleName(), QString::fromUtf8(text)) << name;
        // The caption shows whole.
        EXPECT_LE(b->sizeHint().width(), b->width()) << name;
    }
    const std::pair<const char*, const char*> groups[] = {
        {"GroupBox1", "HTML"}, {"GroupBox2", "JavaScript"}, {"GroupBox3", "VBScript"},
        {"GroupBox4", "PHP"}, {"GroupBox5", "Perl"}, {"GroupBox6", "XML"},
        {"GroupBox7", "Интеграция с MS Internet Explorer"}, {"GroupBox8", "Интеграция с Opera"},
        {"GroupBox10", "Интеграция с MS Windows"},
    };
    for (const auto& [name, title] : groups) {
        auto* g = f.findChild<QGroupBox*>(QLatin1String(name));
        ASSERT_NE(g, nullptr) << name;
        EXPECT_EQ(g->title(), QString::fromUtf8(title)) << name;
    }
    // A position counts from the parent widget. The first and the last colour group stand for the
    // layout of the six.
    EXPECT_EQ(f.GroupBox1->geometry(), QRect(8, 32, 305, 185));
    EXPECT_EQ(f.GroupBox6->geometry(), QRect(632, 236, 305, 185));
    EXPECT_EQ(f.GroupBox7->geometry(), QRect(24, 48, 313, 217));
    EXPECT_EQ(f.Button1->geometry(), QRect(256, 464, 129, 25));
    EXPECT_EQ(f.Button2->geometry(), QRect(504, 464, 129, 25));
    EXPECT_FALSE(f.Button1->isDefault());
    EXPECT_FALSE(f.Button2->isDefault());

    // The boxes in key order: the identifiers box is numbered before the keywords box.
    const int numbers[] = {2, 1, 3, 4, 5, 7, 6, 8, 9, 10, 12, 11, 13, 14, 15,
                           17, 16, 18, 19, 20, 22, 21, 23, 24, 25, 27, 26, 28, 29, 30};
    // The XML group has captions of its own: its third and fourth rows are elements and
    // namespaces, where the scripts have numbers and strings.
    const char* xmlLabels[] = {"Цвет ключевых слов:", "Цвет идентификаторов:", "Цвет элементов:",
                               "Цвет пространств имен:", "Цвет комментариев:"};
    const char* htmlLabels[] = {"Цвет тегов:", "Цвет идентификаторов:", "Цвет спец. символов:",
                                "Цвет неизвестных тегов:", "Цвет комментариев:"};
    const char* scriptLabels[] = {"Цвет ключевых слов:", "Цвет идентификаторов:", "Цвет чисел:", "Цвет строк:",
                                  "Цвет комментариев:"};
    ASSERT_EQ(f.colourBoxes().size(), 30);
    // The index holds both group and row: i / 5 is the group, i % 5 the row in it. For i = 27 that
    // is the sixth group, XML, and its third row: ColorBox28, 88 pixels down, captioned for the
    // elements.
    for (int i = 0; i < 30; ++i) {
        TColorBox* b = f.colourBoxes()[i];
        EXPECT_EQ(b, box(numbers[i])) << i;
        // Positions count inside the group, so they repeat for each group: 24 for the first row
        // and 32 more for each one after it.
        EXPECT_EQ(b->geometry(), QRect(152, QList<int>{24, 56, 88, 120, 152}[i % 5], 145, 22)) << i;
        const char* const* labels = i < 5 ? htmlLabels : i >= 25 ? xmlLabels : scriptLabels;
        // The label is found by its buddy and not by its place, which also proves that it is tied
        // to this box.
        QLabel* label = nullptr;
        for (QLabel* l : b->parentWidget()->findChildren<QLabel*>())
            if (l->buddy() == b)
                label = l;
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->text(), QString::fromUtf8(labels[i % 5])) << i;
        // The colon is cut off, as it has no place in a spoken name. What stands before the
        // caption is left open: the same caption serves several groups.
        EXPECT_TRUE(b->accessibleName().endsWith(label->text().chopped(1))) << i;
    }
    EXPECT_EQ(f.ColorBox27, box(27));
    EXPECT_EQ(f.ColorBox1->parentWidget(), f.GroupBox1);
}

TEST_F(OptionsTest, WithColouringOffAtStartTheTextIsPlainAndTheBoxesDisabled)
{
    open();   // no editor.ini
    TForm7& f = showOptions();
    EXPECT_FALSE(ed()->highlighterEnabled());
    EXPECT_FALSE(f.CheckBox1->isChecked());
    for (TColorBox* b : f.colourBoxes())
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // With no file to read, each colour is 0, which is black.
    for (lex::Color c : editorColours())
        EXPECT_EQ(c, 0);

    // The HTML highlighter has its own switch, which is on.
    act(items::TBXItem105)->trigger();
    EXPECT_TRUE(ed()->highlighterEnabled());
    // With another highlighter chosen the text is plain again, so the colouring just seen belonged
    // to the HTML one and not to the editor as a whole. The check box follows neither choice.
    act(items::TBXItem101)->trigger();
    EXPECT_FALSE(ed()->highlighterEnabled());
    EXPECT_FALSE(f.CheckBox1->isChecked());

    // Switched on: the boxes and the multi-language highlighter at once.
    f.CheckBox1->click();
    EXPECT_TRUE(ed()->highlighterEnabled());
    for (TColorBox* b : f.colourBoxes())
        EXPECT_TRUE(b->isEnabled());
    f.CheckBox1->click();
    EXPECT_FALSE(ed()->highlighterEnabled());
    EXPECT_FALSE(f.colourBoxes().first()->isEnabled());
}

TEST_F(OptionsTest, TheSwitchActsOnTheHighlighterInUseOnly)
{
    writeBytes(prog("editor.ini"), "[Syntax]\r\nHighlight=1\r\n");
    open();
    act(items::TBXItem127)->trigger();   // "&PHP"
    TForm7& f = showOptions();
    EXPECT_TRUE(f.CheckBox1->isChecked());   // the state it had
    f.CheckBox1->click();
    // Only the highlighter in use is switched. The one for mixed pages keeps its state, while the
    // colour boxes are disabled all the same.
    EXPECT_FALSE(ed()->styles().enabled(lex::LexerId::Php));
    EXPECT_TRUE(ed()->styles().enabled(lex::LexerId::Multi));
    EXPECT_FALSE(f.ColorBox1->isEnabled());

    // Cancel keeps colouring off; a later OK stores it off.
    f.Button2->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(ed()->styles().enabled(lex::LexerId::Php));
    showOptions();
    EXPECT_FALSE(f.CheckBox1->isChecked());
    f.Button1->click();
    EXPECT_FALSE(f.isVisible());
    // OK stores the state of the check box, although another highlighter is still on. The "?"
    // tells a missing key from a stored 0.
    EXPECT_EQ(IniFile(prog("editor.ini")).readString("Syntax", "Highlight", "?"), QStringLiteral("0"));
}

TEST_F(OptionsTest, TheBoxesShowTheColoursReadAtStart)
{
    // The numbers are decimal, with red in the lowest byte: 128 is 0x80, the dark red clMaroon;
    // 255 is clRed; 32768 is 0x8000, clGreen; 16711680 is 0xFF0000, blue. The blue of the XML
    // keywords shows nowhere below, since Number decides for both rows.
    writeBytes(prog("editor.ini"), "[HTML]\r\nTags=128\r\n[JavaScript]\r\nKey=255\r\n"
                                   "[XML]\r\nKey=16711680\r\nNumber=32768\r\n[Perl]\r\nComment=1193046\r\n");
    open();
    TForm7& f = options();
    EXPECT_EQ(f.ColorBox2->currentText(), QStringLiteral("clMaroon"));   // HTML row 1
    EXPECT_EQ(f.ColorBox7->currentText(), QStringLiteral("clRed"));      // JavaScript row 1
    // The identifiers of JavaScript have no key in this file, so their box shows 0, black.
    EXPECT_EQ(f.ColorBox6->currentText(), QStringLiteral("clBlack"));
    // XML rows 1 and 3 both show the element colour, which [XML] Number decided.
    EXPECT_EQ(f.ColorBox27->currentText(), QStringLiteral("clGreen"));
    EXPECT_EQ(f.ColorBox28->currentText(), QStringLiteral("clGreen"));
    // A colour the list lacks shows no item.
    EXPECT_EQ(f.ColorBox25->currentIndex(), -1);
    // The box still holds the number itself, though no item is selected. That is why an OK can
    // write it back unharmed.
    EXPECT_EQ(f.ColorBox25->selected(), 1193046);
}

TEST_F(OptionsTest, OkWithoutChangesWritesTheSameValuesBackButXmlKeyTakesTheElementColour)
{
    writeBytes(prog("editor.ini"), kFullIni);
    open();
    const QVector<lex::Color> before = editorColours();
    TForm7& f = showOptions();
    // The colours of the file are all in the list, so displaying the page loses none of them.
    showColouringPage();
    f.Button1->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty()) << fakes.dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(editorColours(), before);
    QByteArray expected = kFullIni;
    // The one difference: the keywords box was filled with the element colour, 8388736 from
    // Number, so OK writes that over the 255.
    expected.replace("[XML]\r\nKey=255\r\n", "[XML]\r\nKey=8388736\r\n");
    // Compared as bytes, which also fixes the order of the keys and the line ends.
    EXPECT_EQ(readBytes(prog("editor.ini")), expected);
}

TEST_F(OptionsTest, OkWritesAFreshEditorIniWithAllItsKeysInOrder)
{
    open();
    TForm7& f = showOptions();
    f.Button1->click();
    // One switch and six groups of five colours, 31 keys, all written even though nothing was read
    // or chosen.
    const QByteArray expected = "[Syntax]\r\nHighlight=0\r\n"
                                "[HTML]\r\nTags=0\r\nIdent=0\r\nSymbol=0\r\nUndef=0\r\nComment=0\r\n"
                                "[JavaScript]\r\nKey=0\r\nIdent=0\r\nNumber=0\r\nString=0\r\nComment=0\r\n"
                                "[VBScript]\r\nKey=0\r\nIdent=0\r\nNumber=0\r\nString=0\r\nComment=0\r\n"
                                "[PHP]\r\nKey=0\r\nIdent=0\r\nNumber=0\r\nString=0\r\nComment=0\r\n"
                                "[Perl]\r\nKey=0\r\nIdent=0\r\nNumber=0\r\nString=0\r\nComment=0\r\n"
                                "[XML]\r\nKey=0\r\nIdent=0\r\nNumber=0\r\nString=0\r\nComment=0\r\n";
    EXPECT_EQ(readBytes(prog("editor.ini")), expected);
}

TEST_F(OptionsTest, ChosenColoursShowAtOnceOnOkInTheirGroupOnly)
{
    writeBytes(prog("editor.ini"), kFullIni);
    open();
    // This set and the form below belong to the first window. After the restart further down the
    // new window is asked for its own.
    const lex::HighlighterSet& hs = win->highlighters();
    const lex::Color jsKey = ed()->styles().foreground(lex::LexerId::JScript, hs.jscript.keywordAttribute());
    TForm7& f = showOptions();
    showColouringPage();
    // The value has red in the lowest byte, so 0x0000FF is red. The box wants a place in its list,
    // which colourBoxIndex finds for the colour.
    f.ColorBox12->setCurrentIndex(pw::colourBoxIndex(0x0000FF));     // VBScript keywords: clRed
    f.ColorBox27->setCurrentIndex(pw::colourBoxIndex(0xFF0000));     // XML keywords: clBlue
    // Nothing shows before OK.
    EXPECT_NE(ed()->styles().foreground(lex::LexerId::VBScript, hs.vbscript.keywordAttribute()), 0x0000FF);
    f.Button1->click();
    EXPECT_EQ(ed()->styles().foreground(lex::LexerId::VBScript, hs.vbscript.keywordAttribute()), 0x0000FF);
    EXPECT_EQ(ed()->styles().foreground(lex::LexerId::JScript, hs.jscript.keywordAttribute()), jsKey);
    // The XML keywords box has no visible effect: the element colour is row 3's.
    EXPECT_EQ(ed()->styles().foreground(lex::LexerId::Xml, attr(hs.xml, "ElementAttri")), 8388736);
    const IniFile ini(prog("editor.ini"));
    // 255 is the 0x0000FF chosen above. The keywords of XML are stored as chosen too, 0xFF0000
    // being 16711680, while Number keeps the element colour.
    EXPECT_EQ(ini.readInteger("VBScript", "Key", -1), 255);
    EXPECT_EQ(ini.readInteger("JavaScript", "Key", -1), 16711680);
    EXPECT_EQ(ini.readInteger("XML", "Key", -1), 16711680);
    EXPECT_EQ(ini.readInteger("XML", "Number", -1), 8388736);

    // And at the next start too.
    win->close();
    // The first window has to be gone before the second one starts, so that the colours can only
    // come from the file.
    win.reset();
    open();
    // Both XML keys are read again, and Number wins over the blue stored in Key.
    EXPECT_EQ(ed()->styles().foreground(lex::LexerId::Xml, attr(win->highlighters().xml, "ElementAttri")), 8388736);
    EXPECT_EQ(options().ColorBox12->currentText(), QStringLiteral("clRed"));
}

TEST_F(OptionsTest, AColourTheListLacksIsStoredAsItWasUntilThePageIsDisplayed)
{
    writeBytes(prog("editor.ini"), "[Perl]\r\nComment=1193046\r\n");
    open();
    TForm7& f = showOptions();   // the integration page only
    // The colouring page was never displayed, so its box still has the number it was given at the
    // start.
    f.Button1->click();
    EXPECT_EQ(IniFile(prog("editor.ini")).readInteger("Perl", "Comment", -1), 1193046);

    showOptions();
    showColouringPage();
    f.Button1->click();
    // Displaying the page made the box drop the colour it lacks for -16777216. OK then stores that
    // value and gives it to the editor, and 1193046 is lost.
    EXPECT_EQ(IniFile(prog("editor.ini")).readInteger("Perl", "Comment", -1), -16777216);
    EXPECT_EQ(ed()->styles().foreground(lex::LexerId::Perl, attr(win->highlighters().perl, "CommentAttri")), -16777216);
}

TEST_F(OptionsTest, CancelAndTheCloseButtonHideAndUndoNothing)
{
    writeBytes(prog("editor.ini"), kFullIni);
    open();
    const QVector<lex::Color> before = editorColours();
    TForm7& f = showOptions();
    showColouringPage();
    // White, 0xFFFFFF, is the 16777215 that the last line of this test finds in the file.
    f.ColorBox2->setCurrentIndex(pw::colourBoxIndex(0xFFFFFF));
    f.CheckBox2->setChecked(true);
    f.Button2->click();
    EXPECT_FALSE(f.isVisible());
    // Three places prove that Cancel applied nothing: the editor's colours, the file and the
    // registry.
    EXPECT_EQ(editorColours(), before);
    EXPECT_EQ(readBytes(prog("editor.ini")), kFullIni);
    EXPECT_TRUE(fakes.registry.changes.isEmpty());

    showOptions();
    f.close();   // the title bar's close button
    EXPECT_FALSE(f.isVisible());
    showOptions();
    // The choices stay in the controls of the hidden window. They are not undone, so the next OK
    // applies them, even after two closings.
    EXPECT_EQ(f.ColorBox2->currentText(), QStringLiteral("clWhite"));
    EXPECT_TRUE(f.CheckBox2->isChecked());
    f.Button1->click();
    EXPECT_EQ(IniFile(prog("editor.ini")).readInteger("HTML", "Tags", -1), 16777215);
}

TEST_F(OptionsTest, EscPressesNothingAndEnterOnlyTheFocusedButton)
{
    open();
    TForm7& f = showOptions();
    f.activateWindow();
    // A dialog closes on Esc by default; this window has to stay open.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    f.CheckBox2->setFocus();
    QTest::keyClick(f.CheckBox2, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    // OK writes this file, so its absence shows that Enter on the check box did not reach OK.
    EXPECT_FALSE(QFile::exists(prog("editor.ini")));
    f.Button2->setFocus();
    QTest::keyClick(f.Button2, Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(QFile::exists(prog("editor.ini")));
}

// No button is the window's default: Enter on a check box of either page
// writes nothing anywhere (no shell verbs, no desktop entry, no settings)
// and leaves the window open; on a focused button it presses that button.
TEST_F(OptionsTest, EnterOnEveryCheckBoxPressesNoButton)
{
    open();
    TForm7& f = showOptions();
    // Written by Button3 alone, so this file shows whether that button was pressed.
    const QString entry = home.filePath(".local/share/applications/pagewright-user.desktop");
    for (QCheckBox* box : {f.CheckBox2, f.CheckBox3, f.CheckBox4, f.CheckBox7, f.CheckBox1}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // A widget on a hidden page cannot take the focus, so the page of the box is brought to
        // the front first.
        f.PageControl1->setCurrentWidget(box == f.CheckBox1 ? f.TabSheet2 : f.TabSheet3);
        f.activateWindow();
        box->setFocus();
        QApplication::processEvents();
        // A key sent to a box without the focus would prove nothing about what the user sees, so
        // this stops the test.
        ASSERT_EQ(QApplication::focusWidget(), box);
        const bool checked = box->isChecked();
        // The main Return key and the Enter of the number pad are two different keys, and both
        // could press a default button.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(box, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_TRUE(f.isVisible());
        // Enter does not toggle the box either.
        EXPECT_EQ(box->isChecked(), checked);
        EXPECT_TRUE(fakes.registry.changes.isEmpty()) << fakes.registry.changes.join(" | ").toStdString();
        EXPECT_FALSE(QFile::exists(entry));
        EXPECT_TRUE(fakes.launcher.detached.isEmpty());
        EXPECT_FALSE(QFile::exists(prog("editor.ini")));
        EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
    }
    for (QPushButton* b : {f.Button1, f.Button2, f.Button3, f.Button4})
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();

    // The focused button, and only it.
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    // Each button is known by its trace: Button4 changes the registry and leaves no desktop entry,
    // Button3 writes the entry, and OK alone writes editor.ini and closes the window.
    f.Button4->setFocus();
    QTest::keyClick(f.Button4, Qt::Key_Return);
    EXPECT_FALSE(fakes.registry.changes.isEmpty());
    EXPECT_FALSE(QFile::exists(entry));
    f.Button3->setFocus();
    QTest::keyClick(f.Button3, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(QFile::exists(prog("editor.ini")));
    f.Button1->setFocus();
    QTest::keyClick(f.Button1, Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(QFile::exists(prog("editor.ini")));
}

TEST_F(OptionsTest, ARefusedEditorIniStopsOkAfterTheColoursAreApplied)
{
    // A folder under the file's name makes the write fail whatever rights the user of the tests
    // has.
    ASSERT_TRUE(QDir().mkpath(prog("editor.ini")));   // no file can be written there
    open();
    TForm7& f = showOptions();
    showColouringPage();
    // Colouring is off at this start; the click turns it on and enables the boxes.
    f.CheckBox1->click();
    f.ColorBox2->setCurrentIndex(pw::colourBoxIndex(0x0000FF));
    f.CheckBox2->setChecked(true);
    f.Button1->click();
    EXPECT_EQ(fakes.dialogs.errors, QStringList({"Unable to write to " + QFileInfo(prog("editor.ini")).absoluteFilePath()}));
    EXPECT_TRUE(f.isVisible());
    // OK gives the colours to the editor before it writes the file, so they show although the
    // write was refused.
    EXPECT_EQ(ed()->styles().foreground(lex::LexerId::Html, attr(win->highlighters().html, "KeyAttri")), 0x0000FF);
    // The registry's turn comes after the file, so the ticked box has registered nothing.
    EXPECT_TRUE(fakes.registry.changes.isEmpty()) << fakes.registry.changes.join('\n').toStdString();
}

TEST_F(OptionsTest, AMissingOperaFolderStopsOkAfterTheRegistrySteps)
{
    open();
    TForm7& f = showOptions();
    f.CheckBox2->setChecked(true);
    f.CheckBox4->setChecked(true);
    f.CheckBox7->setChecked(true);
    f.Button1->click();
    // The .opera folder does not exist yet, and OK reports this instead of creating it.
    EXPECT_EQ(fakes.dialogs.errors, QStringList({"Unable to write to " + operaFile()}));
    EXPECT_TRUE(f.isVisible());
    // Opera comes last: the settings file and the registry were written before the stop and are
    // not taken back.
    EXPECT_TRUE(QFile::exists(prog("editor.ini")));
    EXPECT_EQ(fakes.registry.value(Root::LocalMachine, "SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name", ""),
              f.programPath());
    EXPECT_EQ(fakes.registry.value(Root::LocalMachine,
                                   "Software\\Microsoft\\Internet Explorer\\Extensions\\{10954C80-4F0F-11d3-B17C-00C0DFE39736}", "Exec"),
              f.programPath());

    // With Opera's profile folder there, the same OK goes through.
    fakes.dialogs.errors.clear();
    ASSERT_TRUE(QDir().mkpath(home.filePath(".opera")));
    // The window stayed open with its boxes ticked, so a second click repeats all the steps and
    // this time reaches the last one.
    f.Button1->click();
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(IniFile(operaFile()).readString("User Prefs", "Source Viewer", ""), f.programPath());
}

TEST_F(OptionsTest, TheBoxesShowTheRegistrationsFoundAndStartingChangesNothing)
{
    open();
    const QString program = options().programPath();
    // The path is put together from the program's folder in the test and the name of the running
    // executable, which here is the test's own.
    EXPECT_EQ(program, prog(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    EXPECT_FALSE(options().CheckBox2->isChecked() || options().CheckBox3->isChecked() || options().CheckBox4->isChecked()
                 || options().CheckBox7->isChecked());

    // Register everything, then start again twice.
    ASSERT_TRUE(QDir().mkpath(home.filePath(".opera")));
    TForm7& f = showOptions();
    for (QCheckBox* c : {f.CheckBox2, f.CheckBox3, f.CheckBox4, f.CheckBox7})
        c->setChecked(true);
    f.Button1->click();
    // The two places that hold registrations are kept as text, to be compared after each start.
    const QByteArray opera = readBytes(operaFile());
    const QByteArray registry = fakes.registry.tree.toText();
    // Two starts, so a change that shows only in what the next start finds would be caught as
    // well.
    for (int start = 0; start < 2; ++start) {
        win->close();
        win.reset();
        // Drops what the OK above recorded, so only changes made by the start itself are seen.
        fakes.registry.changes.clear();
        open();
        for (QCheckBox* c : {options().CheckBox2, options().CheckBox3, options().CheckBox4, options().CheckBox7})
            EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
        EXPECT_TRUE(fakes.registry.changes.isEmpty());
        EXPECT_EQ(fakes.registry.tree.toText(), registry);
        EXPECT_EQ(readBytes(operaFile()), opera);
    }

    // For an ordinary user the machine's registrations are not found.
    win->close();
    win.reset();
    // With this root closed, the two boxes whose registrations are kept for the whole machine come
    // up empty. The default editor, kept for the user, and Opera's own file are still found.
    fakes.registry.closed.insert(Root::LocalMachine);
    open();
    EXPECT_FALSE(options().CheckBox2->isChecked());
    EXPECT_TRUE(options().CheckBox3->isChecked());
    EXPECT_FALSE(options().CheckBox4->isChecked());
    EXPECT_TRUE(options().CheckBox7->isChecked());
}

TEST_F(OptionsTest, TheTwoButtonsWriteAtOnceWithoutAWord)
{
    open();
    TForm7& f = showOptions();
    const QString command = pw::programCommand(f.programPath());
    f.Button4->click();
    for (const QString& type : pw::editVerbTypes())
        EXPECT_EQ(fakes.registry.value(Root::ClassesRoot, type + "\\shell\\edit\\command", ""), command) << type.toStdString();
    f.Button3->click();
    // The key is made from the extension and the word "file": an extension "html" gives htmlfile,
    // with the verb under its shell key.
    for (const QString& ext : pw::explorerVerbExtensions())
        EXPECT_EQ(fakes.registry.value(Root::ClassesRoot, ext + "file\\shell\\" + pw::explorerVerb() + "\\command", ""),
                  command)
            << ext.toStdString();
    // Unlike OK, the two buttons write and leave the window open.
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
    EXPECT_TRUE(fakes.dialogs.questions.isEmpty());

    // The file manager's "Open with" gets this copy of the program too.
    const QByteArray entry = readBytes(home.filePath(".local/share/applications/pagewright-user.desktop"));
    // The line breaks on both sides make this a match of the whole line, with nothing before Exec
    // or after %F.
    EXPECT_TRUE(entry.contains("\nExec=" + pw::desktopExecProgram(f.programPath()).toUtf8() + " %F\n")) << entry.constData();
    bool refreshed = false;
    // Other programs may have been started too, so the whole list is searched for the refresh of
    // exactly this folder.
    for (const FakeLauncher::Call& c : fakes.launcher.detached)
        refreshed = refreshed || (c.program.endsWith("/update-desktop-database")
                                  && c.args == QStringList{home.filePath(".local/share/applications")});
    // An equality, so it holds both ways: where the tool is not installed, no refresh may have
    // been recorded.
    EXPECT_EQ(refreshed, !QStandardPaths::findExecutable("update-desktop-database").isEmpty());
}

// The program's own store under the integration page: a damaged store shows
// the registrations it still holds, and the user is told once, at start,
// before any OK replaces it.
TEST_F(OptionsTest, ADamagedStoreShowsItsIntactRegistrationsAndIsTold)
{
    const QString store = home.filePath(QStringLiteral("config/pagewright/registry"));
    pw::FileRegistry registry(store, prog(QStringLiteral("machine-registry")));
    // Set before the window opens, since the start is what reads the store and finds the damage.
    registry.onDamagedStore([this](const QString& text) { fakes.dialogs.error(text); });
    pw::Services services = fakes.services();
    // The other services stay the fakes; only the registry is a real one, kept in a file.
    services.registry = &registry;

    const QString program = prog(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // The header and one registration are whole. The last line starts with two bytes that are no
    // valid UTF-8, so the damage lies behind the part that can still be read.
    const QByteArray damaged = "Velmora Pagewright registry 1\n"
                               "\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Default HTML Editor\\shell\\edit\\command]\n"
                               "@=\"\\\"" + program.toUtf8() + "\\\"\"\n"
                               "\xff\xfe damaged line\n";
    writeBytes(store, damaged);
    open({QStringLiteral("1"), QStringLiteral("1")}, services);
    EXPECT_TRUE(options().CheckBox3->isChecked());
    ASSERT_EQ(fakes.dialogs.errors.size(), 1);
    EXPECT_TRUE(fakes.dialogs.errors[0].contains('"' + store + '"')) << fakes.dialogs.errors[0].toStdString();
    EXPECT_TRUE(fakes.dialogs.errors[0].contains('"' + store + ".damaged\"")) << fakes.dialogs.errors[0].toStdString();
    // The start only reads: the damaged store stays as it was, with a copy of the same bytes
    // beside it.
    EXPECT_EQ(readBytes(store), damaged);
    EXPECT_EQ(readBytes(store + ".damaged"), damaged);

    // OK keeps the registration and writes the store whole again.
    TForm7& f = showOptions();
    f.Button1->click();
    // Still the one message from the start; OK adds none.
    EXPECT_EQ(fakes.dialogs.errors.size(), 1);
    EXPECT_EQ(registry.readString(pw::Registry::Root::CurrentUser,
                                  "Software\\Microsoft\\Internet Explorer\\Default HTML Editor\\shell\\edit\\command", ""),
              '"' + program + '"');
    EXPECT_TRUE(pw::RegistryTree::fromText(readBytes(store)));
    // The rewritten store leaves the copy alone, so the damaged text can still be looked at.
    EXPECT_EQ(readBytes(store + ".damaged"), damaged);
}

// Another copy of the program holds the store's lock: the button says it
// could not write, at once, and writes nothing.
TEST_F(OptionsTest, AButtonOnALockedStoreSaysItCouldNotWrite)
{
    const QString store = home.filePath(QStringLiteral("config/pagewright/registry"));
    pw::FileRegistry registry(store, prog(QStringLiteral("machine-registry")));
    pw::Services services = fakes.services();
    services.registry = &registry;
    open({QStringLiteral("1"), QStringLiteral("1")}, services);
    TForm7& f = showOptions();
    // Puts a key into the store first, so the comparison below is made with a store already in
    // use.
    ASSERT_TRUE(registry.openKey(pw::Registry::Root::CurrentUser, "Software", true));
    const QByteArray before = readBytes(store);
    {
        // The lock lasts for this block only and is free again before the second click.
        const pw::WriteLock other(store);
        f.Button4->click();
    }
    EXPECT_EQ(fakes.dialogs.errors, QStringList({"Unable to write to " + store}));
    EXPECT_EQ(readBytes(store), before);
    EXPECT_TRUE(f.isVisible());
    // Free again, the same button writes.
    f.Button4->click();
    // The count includes the message from the locked try, so one means that the second click
    // raised nothing new.
    EXPECT_EQ(fakes.dialogs.errors.size(), 1);
    EXPECT_EQ(registry.readString(pw::Registry::Root::ClassesRoot, "htmlfile\\shell\\edit\\command", ""),
              pw::programCommand(f.programPath()));
}
