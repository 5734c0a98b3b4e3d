/*
 * Shows the list wizard's window and, on ОК, appends the chosen list after the document's last
 * line. Each radio button stands for one entry of listTypes(), and choosing it copies that entry's
 * opening and closing texts into opening_ and closing_. Button1Click combines this pair with the
 * two field texts through listLines and passes the lines, with any error, to appendThenFinish. The
 * radio buttons must be created in the order of listTypes(), since the index links the two.
 */
#include "authoring/SpisokHTML.h"

#include "authoring/ListMarkup.h"
#include "shell/FrameContext.h"
#include "shell/Items.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

using namespace pw;

namespace {
constexpr int kClientWidth = 469;
constexpr int kClientHeight = 282;
constexpr QPoint kDesignPosition(239, 132);
constexpr int kMargin = 8;
constexpr int kColumn2 = 240;
constexpr int kFieldWidth = 128;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
} // namespace

TForm9::TForm9(WizardContext context, QWidget* parent)
    : WizardWindow(std::move(context), QStringLiteral("Form9"), QStringLiteral("Мастер списков"),
                   QSize(kClientWidth, kClientHeight), parent)
{
    setDesignPosition(kDesignPosition);

    GroupBox1 = new QGroupBox(QStringLiteral("Тип списка"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(kMargin, kMargin, kClientWidth - 2 * kMargin, 180);

    QFont bold = font();
    bold.setBold(true);
    Label1 = new QLabel(QStringLiteral("Нумерованный список:"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Маркированный список:"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label1->setGeometry(16, 24, 200, 16);
    Label2->setGeometry(kColumn2, 24, 200, 16);
    for (QLabel* l : {Label1, Label2})
        l->setFont(bold);

    // Each column counts its own rows, so the bulleted types start again at the top: RadioButton5
    // is left row 4 at y = 48 + 96 = 144, RadioButton6 is right row 0 at y = 48.
    int left = 0;
    int right = 0;
    for (const ListType& t : listTypes()) {
        auto* r = new QRadioButton(t.caption, GroupBox1);
        r->setObjectName(t.radioButton);
        r->setAccessibleName(t.caption);
        const int row = t.numbered ? left++ : right++;
        r->setGeometry(t.numbered ? 16 : kColumn2, 48 + 24 * row, t.numbered ? kColumn2 - 20 : GroupBox1->width() - kColumn2 - 8, 20);
        // Taken before the button is appended, so it equals the button's position in listTypes().
        // The handler captures it by value because it is gone after this pass of the loop.
        const int index = int(radioButtons.size());
        // A change of choice emits toggled twice, once for the button switched off and once for
        // the one switched on; the test lets only the latter set the pair.
        connect(r, &QRadioButton::toggled, this, [this, index](bool on) {
            if (on)
                runCommand([this, index] { RadioButtonClick(index); });
        });
        radioButtons << r;
    }
    // The handlers are already connected, so this also runs RadioButtonClick(0).
    radioButtons.first()->setChecked(true);

    const int fieldsY = 198;
    QLabel* countLabel = addLabel(QStringLiteral("Label3"), QStringLiteral("Количество пунктов:"),
                                  QRect(kMargin, fieldsY, 150, 16));
    // The range 1 to 100 bounds the arrows' steps, not what can be typed; listLines handles counts
    // outside it.
    Edit1 = addNumberEdit(QStringLiteral("Edit1"), QStringLiteral("1"), QRect(kMargin, fieldsY + 18, kFieldWidth, 21),
                          countLabel, QStringLiteral("UpDown1"), 1, 100, &UpDown1);
    QLabel* startLabel = addLabel(QStringLiteral("Label4"), QStringLiteral("Начальный пункт:"),
                                  QRect(kMargin + 160, fieldsY, 150, 16));
    Edit2 = addNumberEdit(QStringLiteral("Edit2"), QStringLiteral("1"),
                          QRect(kMargin + 160, fieldsY + 18, kFieldWidth, 21), startLabel, QStringLiteral("UpDown2"),
                          1, 100, &UpDown2);

    const int buttonsY = kClientHeight - kMargin - kButtonHeight - 1;
    // Created before Button1, whose place is measured from it: x = 469 - 8 - 75 = 386 here, then
    // 386 - 8 - 75 = 303.
    Button2 = addButton(QStringLiteral("Button2"), QStringLiteral("Отмена"),
                        QRect(kClientWidth - kMargin - kButtonWidth, buttonsY, kButtonWidth, kButtonHeight));
    Button1 = addButton(QStringLiteral("Button1"), QStringLiteral("ОК"),
                        QRect(Button2->x() - kMargin - kButtonWidth, buttonsY, kButtonWidth, kButtonHeight));

    QWidget* previous = radioButtons.first();
    // The casts give the braced list one element type, without which the loop does not compile.
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2),
                       static_cast<QWidget*>(Button1), static_cast<QWidget*>(Button2)}) {
        setTabOrder(previous, w);
        previous = w;
    }

    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    FormCreate();
}

void TForm9::FormCreate()
{
    // Stores the first type's pair directly, matching the button checked in the constructor.
    opening_ = listTypes().first().opening;
    closing_ = listTypes().first().closing;
}

void TForm9::RadioButtonClick(int index)
{
    // The index must lie within listTypes(). Both texts are replaced together, so an ol opening
    // never meets a ul closing tag.
    const ListType& t = listTypes().at(index);
    opening_ = t.opening;
    closing_ = t.closing;
}

void TForm9::Button1Click()
{
    appendThenFinish(listLines(opening_, closing_, Edit1->text(), Edit2->text()));
}

void TForm9::Button2Click()
{
    // The choice and the fields are left as they are, and nothing is written.
    hide();
}

void pw::installListWizard(FrameContext& ctx)
{
    // The main window is passed as parent, and both openers share this one wizard.
    installOpeners(ctx, new TForm9(wizardContext(ctx), &ctx.window), {items::TBXItem106, items::TBXItem109});
}
