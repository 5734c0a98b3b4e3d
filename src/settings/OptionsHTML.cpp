/*
 * Builds the options window once, fills its controls from the editor, the registry and Opera's
 * settings file, and carries the choices back when OK is pressed. The constructor creates both
 * pages, connects the signals and then runs FormCreate, which needs the controls in place. The
 * vector boxes_ ties colour boxes to colour keys by position alone: FormCreate sets the boxes in
 * that order and Button1Click collects them in the same order. The highlighting switch and the two
 * buttons of the integration page act at once, while the colours and the integration check boxes
 * wait for OK.
 */
#include "settings/OptionsHTML.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include "platform/core/IniFile.h"
#include "platform/core/ProgramDir.h"
#include "platform/editor/TSynEdit.h"
#include "platform/lexers/Highlighters.h"
#include "platform/services/DialogButtons.h"
#include "platform/services/ErrorPath.h"
#include "platform/services/Registry.h"
#include "settings/DesktopEntry.h"
#include "settings/EditorSettings.h"
#include "settings/TColorBox.h"
#include "shell/FrameContext.h"
#include "shell/Items.h"

#include <functional>
#include <initializer_list>

using namespace pw;

namespace {

constexpr QSize kClient(948, 505);
constexpr QPoint kDesignPosition(57, 111);
// Geometry is fixed, with no layouts: the groups stand in columns at 8, 320 and 632, so the last
// column ends at 937 of the window's 948.
constexpr QSize kGroup(305, 185);
// Tops of the colour boxes within a group. The step of 32 leaves room for the captions, which are
// 30 high.
constexpr int kRowTops[] = {24, 56, 88, 120, 152};

// A colour group of the colouring page, in the order of the colour keys.
struct ColourGroup {
    const char* title;
    QPoint topLeft;
    // Captions from top to bottom, in UTF-8. Their order must follow the group's colour keys,
    // since nothing but position links a row to its key.
    const char* rowLabels[5];
};

const ColourGroup kColourGroups[] = {
    {"HTML", {8, 32},
     {"Цвет тегов:", "Цвет идентификаторов:", "Цвет спец. символов:", "Цвет неизвестных тегов:",
      "Цвет комментариев:"}},
    {"JavaScript", {320, 32},
     {"Цвет ключевых слов:", "Цвет идентификаторов:", "Цвет чисел:", "Цвет строк:", "Цвет комментариев:"}},
    {"VBScript", {8, 228},
     {"Цвет ключевых слов:", "Цвет идентификаторов:", "Цвет чисел:", "Цвет строк:", "Цвет комментариев:"}},
    {"PHP", {320, 228},
     {"Цвет ключевых слов:", "Цвет идентификаторов:", "Цвет чисел:", "Цвет строк:", "Цвет комментариев:"}},
    {"Perl", {632, 32},
     {"Цвет ключевых слов:", "Цвет идентификаторов:", "Цвет чисел:", "Цвет строк:", "Цвет комментариев:"}},
    {"XML", {632, 236},
     {"Цвет ключевых слов:", "Цвет идентификаторов:", "Цвет элементов:", "Цвет пространств имен:",
      "Цвет комментариев:"}},
};

// The number of a group's box in each row: the identifiers box comes first,
// then the keywords box, then rows 3 to 5.
int boxNumber(int group, int row)
{
    // The first two rows swap numbers: in group 1 (JavaScript) row 0 gives 1 * 5 + 2 = 7 and row 1
    // gives 6. The results run from 1 to 30.
    static constexpr int kRowOffset[] = {2, 1, 3, 4, 5};
    return group * 5 + kRowOffset[row];
}

// A check box or button with its caption as accessible name.
template <typename Button>
Button* button(QWidget* parent, const char* name, const QString& text, QRect r)
{
    auto* b = new Button(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(text);
    b->setGeometry(r);
    return b;
}

// A caption the desktop's font makes wider than its control's designed
// width is drawn a little smaller, so that it shows whole.
void fitCaption(QWidget* w)
{
    // The floor in points: for a caption that stays too wide, a 9-point font goes through 8.5, 8
    // and 7.5 and stops at 7.
    constexpr qreal kSmallest = 7.0;
    QFont f = w->font();
    // A font whose size is set in pixels reports -1 points, which gives nothing to step down from.
    if (f.pointSizeF() <= 0)
        return;
    // The size hint depends on the font, so it is asked for again after each step.
    while (w->sizeHint().width() > w->width() && f.pointSizeF() - 0.5 >= kSmallest) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        w->setFont(f);
    }
}

QGroupBox* groupBox(QWidget* parent, const QString& name, const QString& title, QRect r)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(name);
    g->setAccessibleName(title);
    g->setGeometry(r);
    return g;
}

} // namespace

TForm7::TForm7(TSynEdit& editor, const lex::HighlighterSet& highlighters, const Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      editor_(editor), highlighters_(highlighters), services_(services),
      programPath_(pw::integrationProgramPath())
{
    setObjectName(QStringLiteral("Form7"));
    pw::enterPressesFocusedButton(*this);
    setWindowTitle(QStringLiteral("Опции"));
    setModal(false);
    setFixedSize(kClient);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, 948, 449);
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Подсветка"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Интеграция"));
    buildColouringPage();
    buildIntegrationPage();
    // The first show opens the integration page; later ones the page last chosen.
    PageControl1->setCurrentWidget(TabSheet3);

    Button1 = button<QPushButton>(this, "Button1", QStringLiteral("ОК"), {256, 464, 129, 25});
    Button2 = button<QPushButton>(this, "Button2", QStringLiteral("Отмена"), {504, 464, 129, 25});

    // The toggled signal also fires when code changes the mark, not just on a click; FormCreate
    // has to allow for that.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { run([this] { CheckBox1Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { run([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { run([this] { Button3Click(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { run([this] { Button4Click(); }); });

    // Comes last because it sets the controls built above. Going through run gives a failure at
    // start the same path as a failing command.
    run([this] { FormCreate(); });
}

void TForm7::buildColouringPage()
{
    CheckBox1 = button<QCheckBox>(TabSheet2, "CheckBox1", QStringLiteral("Использовать подсветку синтаксиса"),
                         {8, 8, 300, 17});
    // Indexed by box number less one, so the loop can set the numbered fields although it visits
    // them in a different order.
    TColorBox* TForm7::*const members[] = {
        &TForm7::ColorBox1,  &TForm7::ColorBox2,  &TForm7::ColorBox3,  &TForm7::ColorBox4,  &TForm7::ColorBox5,
        &TForm7::ColorBox6,  &TForm7::ColorBox7,  &TForm7::ColorBox8,  &TForm7::ColorBox9,  &TForm7::ColorBox10,
        &TForm7::ColorBox11, &TForm7::ColorBox12, &TForm7::ColorBox13, &TForm7::ColorBox14, &TForm7::ColorBox15,
        &TForm7::ColorBox16, &TForm7::ColorBox17, &TForm7::ColorBox18, &TForm7::ColorBox19, &TForm7::ColorBox20,
        &TForm7::ColorBox21, &TForm7::ColorBox22, &TForm7::ColorBox23, &TForm7::ColorBox24, &TForm7::ColorBox25,
        &TForm7::ColorBox26, &TForm7::ColorBox27, &TForm7::ColorBox28, &TForm7::ColorBox29, &TForm7::ColorBox30,
    };
    QGroupBox* TForm7::*const groups[] = {&TForm7::GroupBox1, &TForm7::GroupBox2, &TForm7::GroupBox3,
                                          &TForm7::GroupBox4, &TForm7::GroupBox5, &TForm7::GroupBox6};
    for (int g = 0; g < int(std::size(kColourGroups)); ++g) {
        const ColourGroup& cg = kColourGroups[g];
        const QString title = QString::fromLatin1(cg.title);
        QGroupBox* box = groupBox(TabSheet2, QStringLiteral("GroupBox%1").arg(g + 1), title,
                                  QRect(cg.topLeft, kGroup));
        this->*groups[g] = box;
        for (int row = 0; row < 5; ++row) {
            const int n = boxNumber(g, row);
            const QString text = QString::fromUtf8(cg.rowLabels[row]);
            auto* label = new QLabel(text, box);
            label->setObjectName(QStringLiteral("Label%1").arg(n));
            // A long caption takes two lines beside its box.
            label->setWordWrap(true);
            // Starts 4 above the box and is 8 taller, so both share a centre line: in the first
            // row the caption spans 20 to 50 and the box 24 to 46, both centred on 35.
            label->setGeometry(16, kRowTops[row] - 4, 134, 30);
            auto* colours = new TColorBox(box);
            colours->setObjectName(QStringLiteral("ColorBox%1").arg(n));
            colours->setGeometry(152, kRowTops[row], 145, 22);
            // The group's title goes in front because the same captions recur in several groups;
            // the caption's own colon is dropped.
            colours->setAccessibleName(title + QStringLiteral(": ") + QString(text).remove(QLatin1Char(':')));
            label->setBuddy(colours);
            // The field goes by number, the vector by row. For JavaScript's first row n is 7, so
            // ColorBox7 is set, yet the box lands at index 5 of boxes_, the place of its key.
            this->*members[n - 1] = colours;
            boxes_ << colours;
        }
    }
}

void TForm7::buildIntegrationPage()
{
    GroupBox7 = groupBox(TabSheet3, QStringLiteral("GroupBox7"), QStringLiteral("Интеграция с MS Internet Explorer"),
                         {24, 48, 313, 217});
    CheckBox2 = button<QCheckBox>(GroupBox7, "CheckBox2", QStringLiteral("Использовать для просмотра HTML-кода в IE"),
                         {12, 32, 297, 17});
    CheckBox3 = button<QCheckBox>(GroupBox7, "CheckBox3", QStringLiteral("Использовать для правки HTML-страниц в IE"),
                         {12, 96, 297, 17});
    CheckBox4 = button<QCheckBox>(GroupBox7, "CheckBox4", QStringLiteral("Вставить кнопку в панель инструментов IE"),
                         {12, 160, 297, 17});
    GroupBox8 = groupBox(TabSheet3, QStringLiteral("GroupBox8"), QStringLiteral("Интеграция с Opera"),
                         {344, 88, 257, 105});
    CheckBox7 = button<QCheckBox>(GroupBox8, "CheckBox7", QStringLiteral("Использовать для просмотра HTML-кода"),
                         {8, 44, 245, 17});
    GroupBox10 = groupBox(TabSheet3, QStringLiteral("GroupBox10"), QStringLiteral("Интеграция с MS Windows"),
                          {608, 48, 313, 217});
    Button3 = button<QPushButton>(GroupBox10, "Button3", QStringLiteral("Добавить в контекстное меню Проводника"),
                     {12, 56, 289, 25});
    Button4 = button<QPushButton>(GroupBox10, "Button4", QStringLiteral("Сделать HTML-редактором по умолчанию"),
                     {12, 120, 289, 25});
    // Runs after the geometry is set, because fitCaption compares each caption with the control's
    // final width.
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox2, CheckBox3, CheckBox4, CheckBox7, Button3, Button4})
        fitCaption(w);
}

void TForm7::run(const std::function<void()>& command)
{
    runCommand(*services_.dialogs, command);
}

// Reads the boxes at the moment of the call. They have no handlers of their own, so a tick changes
// nothing until Button1Click asks for the marks.
pw::IntegrationMarks TForm7::marks() const
{
    pw::IntegrationMarks m;
    m.viewSource = CheckBox2->isChecked();
    m.editPages = CheckBox3->isChecked();
    m.toolbarButton = CheckBox4->isChecked();
    m.operaViewer = CheckBox7->isChecked();
    return m;
}

void TForm7::FormCreate()
{
    {
        // Without the blocker a changed mark would run CheckBox1Click, which calls
        // enableHighlighter, while the window is only copying the editor's state.
        const QSignalBlocker block(CheckBox1);
        CheckBox1->setChecked(editor_.highlighterEnabled());
    }
    const QVector<lex::Color> colours = pw::colourKeyValues(highlighters_, editor_.styles());
    // Both sequences follow colourKeys(), so index i means the same key in each; the double bound
    // stays within the shorter one.
    for (int i = 0; i < boxes_.size() && i < colours.size(); ++i)
        boxes_[i]->setSelected(colours[i]);
    // The blocked signal could not do this, so the boxes are matched to the switch here.
    for (TColorBox* b : std::as_const(boxes_))
        b->setEnabled(CheckBox1->isChecked());

    // This IniFile lasts only for the call; Button1Click opens Opera's file anew when it has
    // something to write.
    const pw::IntegrationMarks found =
        pw::readIntegration(*services_.registry, IniFile(pw::operaSettingsFile()), programPath_);
    CheckBox2->setChecked(found.viewSource);
    CheckBox3->setChecked(found.editPages);
    CheckBox4->setChecked(found.toolbarButton);
    CheckBox7->setChecked(found.operaViewer);
}

void TForm7::CheckBox1Click()
{
    const bool on = CheckBox1->isChecked();
    for (TColorBox* b : std::as_const(boxes_))
        b->setEnabled(on);
    // The editor changes at once, without waiting for OK; only storing the switch in editor.ini is
    // left to Button1Click.
    editor_.enableHighlighter(on);
}

// The order is editor, editor.ini, registrations, hide. An exception skips whatever follows it, so
// the window stays open and the steps already done remain in effect.
void TForm7::Button1Click()
{
    QVector<lex::Color> colours;
    // Disabled boxes are read too, so the colours are kept and stored even while highlighting is
    // switched off. A box on a page that was never opened returns the value FormCreate gave it.
    for (const TColorBox* b : std::as_const(boxes_))
        colours << b->selected();
    // Works on a copy of the editor's table, so styles that no key touches are carried over and
    // the editor receives the new colours in a single call.
    lex::StyleTable styles = editor_.styles();
    pw::applyColourKeyValues(highlighters_, styles, colours);
    editor_.setStyles(styles);

    IniFile editorIni(userFile(pw::kEditorIniName), shippedFile(pw::kEditorIniName));
    pw::writeHighlightSwitch(editorIni, CheckBox1->isChecked());
    pw::writeColourKeyValues(editorIni, colours);

    IniFile opera(pw::operaSettingsFile());
    pw::applyIntegration(*services_.registry, opera, marks(), programPath_);

    hide();
}

void TForm7::Button2Click()
{
    hide();
}

// Acts at once, whatever the check boxes say, and leaves the window open. If the registry step
// throws, the desktop entry is not installed.
void TForm7::Button3Click()
{
    pw::addExplorerVerbs(*services_.registry, programPath_);
    pw::installDesktopEntry(*services_.launcher, programPath_);
}

void TForm7::Button4Click()
{
    pw::makeDefaultHtmlEditor(*services_.registry, programPath_);
}

void TForm7::showEvent(QShowEvent* e)
{
    // Only the first show places the window. The move precedes the base handler because QDialog
    // positions a dialog itself when nobody has moved it.
    if (!placed_) {
        placed_ = true;
        move(kDesignPosition);
    }
    QDialog::showEvent(e);
}

void TForm7::keyPressEvent(QKeyEvent* e)
{
    // Neither button is the window's cancel button: Esc presses nothing.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Passed on to QDialog, a plain Esc would reject the dialog and so hide it. Esc with a
        // modifier still goes to the base class.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void pw::installOptions(FrameContext& ctx)
{
    // The main window is the parent and so deletes the form, which lets the handler below hold a
    // plain pointer. One form serves every opening, and raise() with activateWindow() brings it
    // forward when it is already shown.
    auto* form = new TForm7(ctx.editor, ctx.highlighters, ctx.services, &ctx.window);
    ctx.actions.on(items::TBXItem88, [form] {
        form->show();
        form->raise();
        form->activateWindow();
    });
}
