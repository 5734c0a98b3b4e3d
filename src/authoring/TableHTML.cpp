/*
 * Shows the table wizard's window and, on ОК, appends a table after the document's last line. The
 * constructor builds its rows of controls through small local helpers that create a label and its
 * field together. Button3Click copies the controls into a TableFields, tableLines turns that into
 * lines and possibly an error, and appendThenFinish takes the result. The two colour buttons fill
 * their fields through one shared dialog object. The alignment piece is kept in the window between
 * uses, unlike the other values, which are read afresh at each ОК.
 */
#include "authoring/TableHTML.h"

#include "authoring/TableMarkup.h"
#include "shell/FrameContext.h"
#include "shell/Items.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <optional>
#include <utility>

using namespace pw;

namespace {
constexpr int kClientWidth = 405;
constexpr int kClientHeight = 442;
constexpr int kMargin = 8;
constexpr int kLabelWidth = 164;
// The three columns follow from each other: fields start at 8 + 164 + 6 = 178, side controls at
// 178 + 96 + 8 = 282, and these are 405 - 8 - 282 = 115 wide.
constexpr int kFieldX = kMargin + kLabelWidth + 6;
constexpr int kFieldWidth = 96;
constexpr int kSideX = kFieldX + kFieldWidth + 8;
constexpr int kSideWidth = kClientWidth - kMargin - kSideX;
constexpr int kEditHeight = 21;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
} // namespace

TForm10::TForm10(WizardContext context, QWidget* parent)
    : WizardWindow(std::move(context), QStringLiteral("Form10"), QStringLiteral("Мастер таблиц"),
                   QSize(kClientWidth, kClientHeight), parent)
{
    // Counts the labels made so far, so object names follow the order of the calls below: the
    // alignment list's label becomes Label3. Inserting a row renames the labels after it.
    int labels = 0;
    auto label = [&](const char* text, int y) {
        return addLabel(QStringLiteral("Label%1").arg(++labels), QString::fromUtf8(text),
                        QRect(kMargin, y + 3, kLabelWidth, 16));
    };
    // Creates the label as an argument of the field's call, so both share y. The upper limit of
    // the arrows is 100 for each number; only the minimum differs.
    auto number = [&](const char* name, const char* text, const char* caption, int y, const char* upDown,
                      int minimum, UpDown** u) {
        return addNumberEdit(QString::fromLatin1(name), QString::fromUtf8(text), QRect(kFieldX, y, kFieldWidth, kEditHeight),
                             label(caption, y), QString::fromLatin1(upDown), minimum, 100, u);
    };
    auto colour = [&](const char* name, const char* caption, int y, const char* button, QPushButton** b) {
        // The edit comes first because the button's accessible name is made from the edit's, which
        // tells the two equally captioned buttons apart.
        QLineEdit* e = addEdit(QString::fromLatin1(name), QStringLiteral("#FFFFFF"),
                               QRect(kFieldX, y, kFieldWidth, kEditHeight), label(caption, y));
        *b = addButton(QString::fromLatin1(button), QStringLiteral("Выбрать"), QRect(kSideX, y - 1, kSideWidth, 23));
        (*b)->setAccessibleName(QStringLiteral("Выбрать: %1").arg(e->accessibleName()));
        return e;
    };
    // Needs the finished field beside it, whose accessible name it reuses.
    auto percent = [&](const char* name, QLineEdit* beside, int y) {
        QCheckBox* c = addCheckBox(QString::fromLatin1(name), QStringLiteral("В процентах"), QRect(kSideX, y, kSideWidth, 20));
        c->setAccessibleName(QStringLiteral("%1 в процентах").arg(beside->accessibleName()));
        return c;
    };

    Edit1 = number("Edit1", "1", "Количество строк:", 12, "UpDown1", 1, &UpDown1);
    Edit2 = number("Edit2", "1", "Количество столбцов:", 44, "UpDown2", 1, &UpDown2);
    ListBox1 = addAlignmentList(QStringLiteral("ListBox1"), QRect(kFieldX, 76, kClientWidth - kMargin - kFieldX, 58),
                                label("Выравнивание:", 76));
    Edit3 = number("Edit3", "100", "Ширина таблицы:", 146, "UpDown3", 0, &UpDown3);
    CheckBox1 = percent("CheckBox1", Edit3, 146);
    Edit4 = number("Edit4", "100", "Высота таблицы:", 178, "UpDown4", 0, &UpDown4);
    CheckBox2 = percent("CheckBox2", Edit4, 178);
    Edit5 = number("Edit5", "1", "Толщина рамки:", 210, "UpDown5", 0, &UpDown5);
    Edit6 = colour("Edit6", "Цвет рамки:", 242, "Button1", &Button1);
    Edit7 = colour("Edit7", "Цвет фона:", 274, "Button2", &Button2);
    // From here the numbers of field and arrows differ, because the colour fields Edit6 and Edit7
    // have no UpDown.
    Edit8 = number("Edit8", "0", "Между рамками:", 306, "UpDown6", 0, &UpDown6);
    Edit9 = number("Edit9", "0", "Между рамкой и текстом:", 338, "UpDown7", 0, &UpDown7);

    const int buttonsY = kClientHeight - kMargin - kButtonHeight - 8;
    Button4 = addButton(QStringLiteral("Button4"), QStringLiteral("Отмена"),
                        QRect(kClientWidth - kMargin - kButtonWidth, buttonsY, kButtonWidth, kButtonHeight));
    Button3 = addButton(QStringLiteral("Button3"), QStringLiteral("ОК"),
                        QRect(Button4->x() - kMargin - kButtonWidth, buttonsY, kButtonWidth, kButtonHeight));

    // Follows the window from top to bottom, with each side control right after its field. The
    // loop links neighbours, so a new control needs only its place in this list.
    const QList<QWidget*> order = {Edit1, Edit2, ListBox1, Edit3, CheckBox1, Edit4, CheckBox2, Edit5,
                                   Edit6, Button1, Edit7, Button2, Edit8, Edit9, Button3, Button4};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button4, [this] { Button4Click(); });
    FormCreate();
}

void TForm10::FormCreate()
{
    // Selects the first alignment; alignPiece_ itself stays empty until the first ОК.
    ListBox1->setCurrentRow(0);
}

void TForm10::chooseColorInto(QLineEdit* edit)
{
    // An empty result leaves the field's text as it was. ColorDialog1 is a member, so both buttons
    // work with the same dialog state.
    if (const std::optional<quint32> c = ColorDialog1.execute(*ctx_.services.graphics))
        edit->setText(colorText(*c));
}

void TForm10::Button1Click()
{
    chooseColorInto(Edit6);
}

void TForm10::Button2Click()
{
    chooseColorInto(Edit7);
}

void TForm10::Button3Click()
{
    const int row = selectedRow(ListBox1);
    // With no row selected, the piece from the previous ОК is used again, or an empty one if there
    // was none, and then the tag has no align attribute.
    if (row >= 0)
        alignPiece_ = tableAlignPiece(row);
    // The fields travel as typed. Only rows and columns are later read as numbers; the rest goes
    // into the tag as text.
    TableFields f;
    f.rows = Edit1->text();
    f.columns = Edit2->text();
    f.alignPiece = alignPiece_;
    f.width = Edit3->text();
    f.widthPercent = CheckBox1->isChecked();
    f.height = Edit4->text();
    f.heightPercent = CheckBox2->isChecked();
    f.border = Edit5->text();
    f.borderColor = Edit6->text();
    f.bgColor = Edit7->text();
    f.spacing = Edit8->text();
    f.padding = Edit9->text();
    appendThenFinish(tableLines(f));
}

void TForm10::Button4Click()
{
    // Leaves the fields and alignPiece_ unchanged and writes nothing.
    hide();
}

void pw::installTableWizard(FrameContext& ctx)
{
    // One hidden window serves both openers, with the main window as its parent.
    installOpeners(ctx, new TForm10(wizardContext(ctx), &ctx.window), {items::TBXItem107, items::TBXItem108});
}
