/*
 * Shows the line wizard's window and, on ОК, writes one hr tag at the main editor's caret. The
 * constructor places the controls at fixed coordinates, links the tab order, connects the buttons
 * and calls FormCreate last, because that needs the list to exist. ОК hands the field texts to
 * lineTag as typed, with no conversion to numbers, so this wizard has no conversion error of its
 * own to report. One window, created by the installer, serves both openers.
 */
#include "authoring/LinesHTML.h"

#include "authoring/EditorWrites.h"
#include "authoring/LineMarkup.h"
#include "shell/FrameContext.h"
#include "shell/Items.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <utility>

using namespace pw;

namespace {
constexpr int kClientWidth = 256;
constexpr int kClientHeight = 213;
constexpr int kMargin = 8;
constexpr int kFieldWidth = 116;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
} // namespace

TForm3::TForm3(WizardContext context, QWidget* parent)
    : WizardWindow(std::move(context), QStringLiteral("Form3"), QStringLiteral("Мастер линий"),
                   QSize(kClientWidth, kClientHeight), parent)
{
    // Gives 256 - 8 - 116 = 132; the first column ends at 8 + 116 = 124, so 8 pixels separate the
    // two.
    const int secondColumn = kClientWidth - kMargin - kFieldWidth;
    QLabel* sizeLabel = addLabel(QStringLiteral("Label1"), QStringLiteral("Размер:"), QRect(kMargin, 8, kFieldWidth, 16));
    Edit1 = addNumberEdit(QStringLiteral("Edit1"), QStringLiteral("0"), QRect(kMargin, 26, kFieldWidth, 21), sizeLabel,
                          QStringLiteral("UpDown1"), 0, 100, &UpDown1);
    QLabel* widthLabel = addLabel(QStringLiteral("Label2"), QStringLiteral("Ширина (%):"),
                                  QRect(secondColumn, 8, kFieldWidth, 16));
    Edit2 = addNumberEdit(QStringLiteral("Edit2"), QStringLiteral("0"), QRect(secondColumn, 26, kFieldWidth, 21),
                          widthLabel, QStringLiteral("UpDown2"), 0, 100, &UpDown2);

    const int fullWidth = kClientWidth - 2 * kMargin;
    QLabel* alignLabel = addLabel(QStringLiteral("Label3"), QStringLiteral("Выравнивание:"), QRect(kMargin, 56, fullWidth, 16));
    ListBox1 = addAlignmentList(QStringLiteral("ListBox1"), QRect(kMargin, 74, fullWidth, 58), alignLabel);
    CheckBox1 = addCheckBox(QStringLiteral("CheckBox1"), QStringLiteral("Без тени"), QRect(kMargin, 140, fullWidth, 20));

    const int buttonsY = kClientHeight - kMargin - kButtonHeight - 8;
    // Centres the pair: (256 - 150 - 8) / 2 = 49, which leaves 49 pixels on either side.
    const int buttonsX = (kClientWidth - 2 * kButtonWidth - kMargin) / 2;
    Button1 = addButton(QStringLiteral("Button1"), QStringLiteral("ОК"), QRect(buttonsX, buttonsY, kButtonWidth, kButtonHeight));
    Button2 = addButton(QStringLiteral("Button2"), QStringLiteral("Отмена"),
                        QRect(buttonsX + kButtonWidth + kMargin, buttonsY, kButtonWidth, kButtonHeight));

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, ListBox1);
    setTabOrder(ListBox1, CheckBox1);
    setTabOrder(CheckBox1, Button1);
    setTabOrder(Button1, Button2);

    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    FormCreate();
}

void TForm3::FormCreate()
{
    // Starts with the first alignment selected, so ОК has a row to pass even if the user never
    // touches the list.
    ListBox1->setCurrentRow(0);
}

void TForm3::Button1Click()
{
    // The row may be -1 when nothing is selected; lineTag accepts that value.
    InsertString(lineTag(Edit1->text(), Edit2->text(), selectedRow(ListBox1), CheckBox1->isChecked()));
    finishWrite();
}

void TForm3::Button2Click()
{
    // Only hides: the window is created once, and this handler resets no field.
    hide();
}

// The leading :: in the body is needed: a plain InsertString would find this member, which takes
// one argument, instead of the free function.
void TForm3::InsertString(const QString& text)
{
    ::InsertString(*ctx_.editor, text);
}

void pw::installLineWizard(FrameContext& ctx)
{
    installOpeners(ctx, new TForm3(wizardContext(ctx), &ctx.window), {items::TBXItem77, items::TBXItem80});
}
