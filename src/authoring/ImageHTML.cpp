/*
 * Builds the image wizard window, keeps its buttons in step with the path field, and writes the
 * finished tag into the main editor. The path reaches the field from the picture dialog, from the
 * check box or by typing, and all three ways end in Edit1Change(), which decides what is enabled.
 * The chosen path and the picked flag live in state_, while the enabled states are read back from
 * the widgets. The load button gathers the five fields into one tag for the caret line.
 */
#include "authoring/ImageHTML.h"

#include "authoring/EditorWrites.h"
#include "authoring/PictureFilter.h"
#include "authoring/UpDownWidget.h"
#include "platform/editor/TSynEdit.h"
#include "platform/services/GraphicsDialogs.h"
#include "shell/FrameContext.h"
#include "shell/Items.h"

#include <QAction>
#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <utility>

using namespace pw;

namespace {
constexpr int kClientWidth = 393;
constexpr int kClientHeight = 232;
constexpr int kMargin = 8;
constexpr int kFieldWidth = kClientWidth - 2 * kMargin;
constexpr int kSizeWidth = 115;
// The space left by three columns, shared between them: (377 - 345) / 2 = 16. The columns start at
// x = 8, 139 and 270, and the last ends at 385, one margin short of the client width.
constexpr int kSizeGap = (kFieldWidth - 3 * kSizeWidth) / 2;
constexpr int kEditHeight = 21;
constexpr int kLabelHeight = 16;
} // namespace

TForm1::TForm1(WizardContext context, QWidget* parent)
    : WizardWindow(std::move(context), QStringLiteral("Form1"), QStringLiteral("Мастер изображений"),
                   QSize(kClientWidth, kClientHeight), parent)
{
    TBXToolbar1 = new QToolBar(this);
    TBXToolbar1->setObjectName(QStringLiteral("TBXToolbar1"));
    TBXToolbar1->setGeometry(0, 0, kClientWidth, 28);
    TBXToolbar1->setMovable(false);
    TBXToolbar1->setFloatable(false);
    TBXToolbar1->setIconSize(QSize(16, 16));

    // name, icon, accessible name, hint (empty: the button has none)
    struct Button { QAction** action; const char* name; QStyle::StandardPixmap icon; const char* accessible; const char* hint; };
    // Each row carries the address of a member pointer, which the loop fills with the new action.
    // Row order is button order, which is why TBXItem5 stands before TBXItem4.
    const Button buttons[] = {
        {&TBXItem1, "TBXItem1", QStyle::SP_DialogOpenButton, "Открыть изображение", ""},
        {&TBXItem2, "TBXItem2", QStyle::SP_FileDialogInfoView, "Свойства файла", ""},
        {&TBXItem3, "TBXItem3", QStyle::SP_FileDialogContentsView, "Просмотр файла", "Просмотр файла"},
        {&TBXItem5, "TBXItem5", QStyle::SP_DialogApplyButton, "Загрузить HTML-код", "Загрузить HTML-код"},
        {&TBXItem4, "TBXItem4", QStyle::SP_DialogCloseButton, "Выход", "Выход"},
    };
    for (const Button& b : buttons) {
        // The test compares member addresses and not positions, so a separator stays with its
        // button when rows are moved.
        if (b.action == &TBXItem3 || b.action == &TBXItem5)
            TBXToolbar1->addSeparator();
        // An action's text is its button's hint, so the two without a hint have none.
        QAction* a = TBXToolbar1->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.hint));
        a->setObjectName(QString::fromLatin1(b.name));
        // The toolbar creates the button while adding the action, so it can be fetched only after
        // addAction(). The accessible name is set on it because two of the actions have no text
        // that could name them.
        QWidget* w = TBXToolbar1->widgetForAction(a);
        w->setObjectName(QString::fromLatin1(b.name) + QStringLiteral("Button"));
        w->setAccessibleName(QString::fromUtf8(b.accessible));
        *b.action = a;
    }

    int y = 36;
    QLabel* pathLabel = addLabel(QStringLiteral("Label1"), QStringLiteral("Путь к изображению:"),
                                 QRect(kMargin, y, kFieldWidth, kLabelHeight));
    Edit1 = addEdit(QStringLiteral("Edit1"), QString(), QRect(kMargin, y + 18, kFieldWidth, kEditHeight), pathLabel);
    y += 46;
    CheckBox1 = addCheckBox(QStringLiteral("CheckBox1"), QStringLiteral("Полный путь к файлу"),
                            QRect(kMargin, y, kFieldWidth, 20));
    y += 30;
    struct Size { const char* label; const char* text; QLineEdit** edit; const char* upDown; UpDown** u; };
    const Size sizes[] = {{"Ширина:", "Edit2", &Edit2, "UpDown1", &UpDown1},
                          {"Высота:", "Edit3", &Edit3, "UpDown2", &UpDown2},
                          {"Толщина рамки:", "Edit4", &Edit4, "UpDown3", &UpDown3}};
    int x = kMargin;
    // Label1 is the path label, so the size labels become Label2 to Label4.
    int n = 2;
    for (const Size& s : sizes) {
        QLabel* l = addLabel(QStringLiteral("Label%1").arg(n++), QString::fromUtf8(s.label),
                             QRect(x, y, kSizeWidth, kLabelHeight));
        *s.edit = addNumberEdit(QString::fromLatin1(s.text), QStringLiteral("0"), QRect(x, y + 18, kSizeWidth, kEditHeight),
                                l, QString::fromLatin1(s.upDown), 0, 100, s.u);
        x += kSizeWidth + kSizeGap;
    }
    y += 52;
    QLabel* hintLabel = addLabel(QStringLiteral("LabeledEdit2Label"), QStringLiteral("Подсказка:"),
                                 QRect(kMargin, y, kFieldWidth, kLabelHeight));
    LabeledEdit2 = addEdit(QStringLiteral("LabeledEdit2"), QString(), QRect(kMargin, y + 18, kFieldWidth, kEditHeight),
                           hintLabel);

    // Each call places its second widget right after its first, so the calls have to run in chain
    // order. A new field needs its own link here.
    setTabOrder(Edit1, CheckBox1);
    setTabOrder(CheckBox1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, LabeledEdit2);

    // Starts with all three controls off, to match the empty path field. No textChanged arrives
    // for that initial text, so the state has to be set by hand.
    applyControls({});
    connect(TBXItem1, &QAction::triggered, this, [this] { runCommand([this] { TBXItem1Click(); }); });
    connect(TBXItem2, &QAction::triggered, this, [this] { runCommand([this] { TBXItem2Click(); }); });
    connect(TBXItem3, &QAction::triggered, this, [this] { runCommand([this] { TBXItem3Click(); }); });
    connect(TBXItem5, &QAction::triggered, this, [this] { runCommand([this] { TBXItem5Click(); }); });
    connect(TBXItem4, &QAction::triggered, this, [this] { runCommand([this] { TBXItem4Click(); }); });
    onClick(CheckBox1, [this] { CheckBox1Click(); });
    // textChanged also fires when setText() changes the text, unlike textEdited, so a picked file
    // and a toggled check box pass through the same rule as typing.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
}

ImageControls TForm1::controls() const
{
    return {CheckBox1->isEnabled(), TBXItem2->isEnabled(), TBXItem3->isEnabled()};
}

void TForm1::applyControls(const ImageControls& c)
{
    CheckBox1->setEnabled(c.fullPathBox);
    TBXItem2->setEnabled(c.properties);
    TBXItem3->setEnabled(c.view);
}

void TForm1::TBXItem1Click()
{
    const QString path = ctx_.services.graphics->openPicture(pictureFilter(QImageReader::supportedImageFormats()));
    if (path.isEmpty())
        return;
    // picked() has to come first: pathFieldText() works from the path just chosen, and setText()
    // runs Edit1Change() at once, whose rule depends on the picked flag.
    applyControls(state_.picked(path));
    Edit1->setText(state_.pathFieldText(CheckBox1->isChecked()));
}

void TForm1::TBXItem2Click()
{
    ctx_.services.graphics->showProperties(Edit1->text());
}

void TForm1::TBXItem3Click()
{
    // The field may hold a bare file name, which viewerPath() resolves against the current
    // directory. When no such file exists, an empty path is passed on.
    ctx_.services.graphics->viewFullScreen(viewerPath(Edit1->text()));
}

void TForm1::TBXItem5Click()
{
    // The fields are matched by position: path, width, height, border, hint. All are strings, so
    // swapping two of them would still compile and give a wrong tag.
    InsertString(imageTag({Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), LabeledEdit2->text()}));
    finishWrite();
}

void TForm1::TBXItem4Click()
{
    // The window is hidden and not destroyed, because its openers share this one object and need
    // it again.
    hide();
}

void TForm1::CheckBox1Click()
{
    // The text is rebuilt from the remembered path and not from the field, so the folder can come
    // back after it was dropped: "a.png" becomes "C:/pics/a.png" again. Anything typed since the
    // pick is replaced.
    Edit1->setText(state_.pathFieldText(CheckBox1->isChecked()));
}

void TForm1::Edit1Change()
{
    // Emptying the field also ends the picked state, so a path typed afterwards enables properties
    // and view but not the check box.
    applyControls(state_.pathChanged(Edit1->text(), controls()));
}

// The leading :: in the call is needed. The plain name would find this one-argument member and
// fail to compile, while the global lookup reaches the function in pw through the using-directive.
void TForm1::InsertString(const QString& text)
{
    ::InsertString(*ctx_.editor, text);
}

void pw::installImageWizard(FrameContext& ctx)
{
    installOpeners(ctx, new TForm1(wizardContext(ctx), &ctx.window), {items::TBXItem72, items::TBXItem81});
}
