#include "tools/PluginsHTML.h"

#include "platform/core/PwError.h"
#include "platform/services/DialogButtons.h"
#include "platform/services/ProgramStarter.h"
#include "platform/services/Services.h"
#include "tools/Utilities.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <utility>

using namespace pw;

namespace {
constexpr int kClientWidth = 449;
constexpr int kClientHeight = 160;
constexpr int kMargin = 8;
constexpr int kListWidth = 313;
constexpr int kListHeight = 137;
constexpr int kButtonHeight = 25;
} // namespace

TForm13::TForm13(Dialogs& dialogs, ProgramStarter& starter, CommandRunner run, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs), starter_(starter), run_(std::move(run))
{
    setObjectName(QStringLiteral("Form13"));
    pw::enterPressesFocusedButton(*this);
    setWindowTitle(QStringLiteral("Утилиты"));
    setModal(false);
    setFixedSize(kClientWidth, kClientHeight);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(QStringLiteral("Утилиты"));
    ListBox1->setGeometry(kMargin, (kClientHeight - kListHeight) / 2, kListWidth, kListHeight);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    const int buttonX = kMargin + kListWidth + kMargin;
    const int buttonWidth = kClientWidth - buttonX - kMargin;
    const int top = ListBox1->y();
    const int bottom = ListBox1->geometry().bottom() + 1 - kButtonHeight;
    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
        int y;
    } buttons[] = {
        {&Button3, "Button3", "Запустить", top},
        {&Button1, "Button1", "Добавить", (top + bottom) / 2},
        {&Button2, "Button2", "Удалить", bottom},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAccessibleName(QString::fromUtf8(b.caption));
        button->setAutoDefault(false);
        button->setGeometry(buttonX, b.y, buttonWidth, kButtonHeight);
        *b.button = button;
    }
    setTabOrder(ListBox1, Button3);
    setTabOrder(Button3, Button1);
    setTabOrder(Button1, Button2);

    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ListBox1DblClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });

    FormCreate();
}

QStringList TForm13::entries() const
{
    QStringList out;
    for (int i = 0; i < ListBox1->count(); ++i)
        out << ListBox1->item(i)->text();
    return out;
}

int TForm13::selectedRow() const
{
    const QListWidgetItem* item = ListBox1->currentItem();
    // The current item can stay current after it is deselected, so being current is not enough.
    return item && item->isSelected() ? ListBox1->row(item) : -1;
}

void TForm13::setCommandButtonsEnabled(bool enabled)
{
    Button2->setEnabled(enabled);
    Button3->setEnabled(enabled);
}

void TForm13::FormCreate()
{
    run_([&] {
        const QSignalBlocker block(ListBox1);
        // Cleared before the read, so a read that throws leaves an empty list.
        ListBox1->clear();
        ListBox1->addItems(readUtilityList(utilityListPath()));
    });
    if (selectedRow() < 0)
        setCommandButtonsEnabled(false);
}

void TForm13::FormClose()
{
    run_([&] { saveUtilityList(entries()); });
}

void TForm13::FormClick()
{
    if (selectedRow() < 0)
        setCommandButtonsEnabled(false);
}

void TForm13::ListBox1Click()
{
    if (selectedRow() >= 0)
        setCommandButtonsEnabled(true);
}

void TForm13::ListBox1DblClick()
{
    Button3Click();
}

void TForm13::Button1Click()
{
    run_([&] {
        const QString path = dialogs_.openFile(QString(), openDialogFilter(), QString());
        if (path.isEmpty())
            return;
        // Checked before the list is touched, so a path refused by an exception adds no entry.
        checkStorableProgramPath(path);
        const QString name = utilityEntryName(path);
        {
            const QSignalBlocker block(ListBox1);
            ListBox1->addItem(name);
        }
        storeUtilityProgram(utilitySettingsPath(), name, path);
    });
}

void TForm13::Button2Click()
{
    const int row = selectedRow();
    // The buttons can still be enabled with nothing selected, for example right after a removal.
    if (row < 0)
        return;
    run_([&] {
        // Needs the item's text, so it runs before the item is deleted; if it throws, the entry
        // stays listed.
        forgetUtilityProgram(utilitySettingsPath(), ListBox1->item(row)->text());
        const QSignalBlocker block(ListBox1);
        // takeItem gives up ownership of the item, so it must be deleted here.
        delete ListBox1->takeItem(row);
        ListBox1->clearSelection();
        // Qt makes a neighbour current when a row goes; clearing that keeps the next command from
        // acting on a row the user did not pick.
        ListBox1->setCurrentItem(nullptr, QItemSelectionModel::Clear);
    });
}

void TForm13::Button3Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    run_([&] {
        const QString program = utilityProgram(utilitySettingsPath(), ListBox1->item(row)->text());
        if (program.isEmpty())
            return;
        QString why;
        if (!starter_.start(program, &why))
            throw PwError(QStringLiteral("Не удалось запустить программу \"%1\". %2").arg(program, why));
    });
}

void TForm13::done(int result)
{
    // Esc and the title bar's button both end here through reject(), so one override covers both.
    FormClose();
    QDialog::done(result);
}

void TForm13::mousePressEvent(QMouseEvent* e)
{
    QDialog::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        FormClick();
}
