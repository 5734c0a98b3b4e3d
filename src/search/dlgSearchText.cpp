/*
 * Builds the search dialog at fixed pixel positions and exchanges its values with the caller
 * through plain getters and setters. Histories travel as text and live in the combo boxes as
 * entries, with the conversions left to the SearchState functions. When the dialog is accepted,
 * done() moves the typed text to the top of its history before the dialog closes, so the caller
 * reads the updated list. The replace dialog builds on this class through makeHistoryBox,
 * makeRoomBelowSearchText and updateHistories.
 */
#include "search/dlgSearchText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "search/SearchState.h"

namespace {
constexpr int kClientWidth = 332;
constexpr int kClientHeight = 180;
constexpr int kMargin = 8;
constexpr int kLabelWidth = 92;
constexpr int kBoxHeight = 23;
constexpr int kGroupTop = 38;
constexpr int kGroupHeight = 108;
constexpr int kOptionsWidth = 200;
constexpr int kRowHeight = 17;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// Turns "&Вперед" into "Вперед", so that the marker for the access key does not get into the
// accessible name.
QString withoutAccelerator(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

QStringList entriesOf(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Works for check boxes, radio buttons and push buttons alike, as each has a constructor taking
// caption and parent.
template <typename Button> Button* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new Button(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(withoutAccelerator(caption));
    return b;
}
} // namespace

TTextSearchDialog::TTextSearchDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TextSearchDialog"));
    setWindowTitle(QStringLiteral("Найти"));
    setModal(true);
    // The controls are placed by hand without a layout, so the window must not be resized.
    setFixedSize(kClientWidth, kClientHeight);

    Label1 = new QLabel(QStringLiteral("&Искать текст:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(kMargin, kMargin + 4, kLabelWidth, 16);
    cbSearchText = makeHistoryBox(this, "cbSearchText", QStringLiteral("Искать текст"));
    // The width is what remains of the row: 332 - 16 - 92 = 224, which ends the box 8 pixels
    // before the right edge.
    cbSearchText->setGeometry(kMargin + kLabelWidth, kMargin, kClientWidth - 2 * kMargin - kLabelWidth, kBoxHeight);
    // The buddy makes the label's access key move the focus to the box.
    Label1->setBuddy(cbSearchText);

    gbSearchOptions = new QGroupBox(QStringLiteral("Опции"), this);
    gbSearchOptions->setObjectName(QStringLiteral("gbSearchOptions"));
    gbSearchOptions->setAccessibleName(QStringLiteral("Опции"));
    gbSearchOptions->setGeometry(kMargin, kGroupTop, kOptionsWidth, kGroupHeight);
    // The order of this table is the order on screen and, as the boxes are created in it, the tab
    // order too.
    const struct {
        QCheckBox** box;
        const char* name;
        const char* caption;
    } options[] = {
        {&cbSearchCaseSensitive, "cbSearchCaseSensitive", "Учитывать регистр"},
        {&cbSearchWholeWords, "cbSearchWholeWords", "Отдельные слова"},
        {&cbSearchFromCursor, "cbSearchFromCursor", "Искать от курсора"},
        {&cbSearchSelectedOnly, "cbSearchSelectedOnly", "В выделенном тексте"},
        {&cbRegularExpression, "cbRegularExpression", "Регулярные выражения"},
    };
    // The rows start at 20, 37, 54, 71 and 88; the last ends at 105, inside the group's height of
    // 108, so a sixth option needs a taller group.
    int row = 0;
    for (const auto& o : options) {
        *o.box = makeButton<QCheckBox>(gbSearchOptions, o.name, QString::fromUtf8(o.caption));
        (*o.box)->setGeometry(kMargin, 20 + row++ * kRowHeight, kOptionsWidth - 2 * kMargin, kRowHeight);
    }

    rgSearchDirection = new QGroupBox(QStringLiteral("Направление"), this);
    rgSearchDirection->setObjectName(QStringLiteral("rgSearchDirection"));
    rgSearchDirection->setAccessibleName(QStringLiteral("Направление"));
    // The left edge is 216, which leaves the direction group 332 - 8 - 216 = 108 pixels.
    const int directionLeft = 2 * kMargin + kOptionsWidth;
    rgSearchDirection->setGeometry(directionLeft, kGroupTop, kClientWidth - kMargin - directionLeft, kGroupHeight);
    rgSearchDirectionForward = makeButton<QRadioButton>(rgSearchDirection, "rgSearchDirectionForward", QStringLiteral("&Вперед"));
    rgSearchDirectionBackward = makeButton<QRadioButton>(rgSearchDirection, "rgSearchDirectionBackward", QStringLiteral("&Назад"));
    const int itemWidth = rgSearchDirection->width() - 2 * kMargin;
    rgSearchDirectionForward->setGeometry(kMargin, 20, itemWidth, kRowHeight);
    rgSearchDirectionBackward->setGeometry(kMargin, 20 + kRowHeight, itemWidth, kRowHeight);
    direction_ = new QButtonGroup(this);
    // The ids are the values directionIndex() returns, and searchBackwards() relies on 1 being
    // backward.
    direction_->addButton(rgSearchDirectionForward, 0);
    direction_->addButton(rgSearchDirectionBackward, 1);
    // The button group is exclusive, so once one button is checked there is always a direction
    // chosen.
    rgSearchDirectionForward->setChecked(true);

    // 38 + 108 + 4 = 150; with a button height of 25 this ends 5 pixels above the lower edge.
    const int buttonTop = kGroupTop + kGroupHeight + 4;
    btnOK = makeButton<QPushButton>(this, "btnOK", QStringLiteral("OK"));
    // OK starts at 164 and ends at 239, 10 pixels before the cancel button at 249.
    btnOK->setGeometry(kClientWidth - 2 * (kMargin + kButtonWidth) - 2, buttonTop, kButtonWidth, kButtonHeight);
    btnOK->setDefault(true);
    btnCancel = makeButton<QPushButton>(this, "btnCancel", QStringLiteral("Отмена"));
    btnCancel->setGeometry(kClientWidth - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    // Both buttons end in done(), accept() with the result Accepted, which is what sets off the
    // history update.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    cbSearchText->setFocus();
}

QComboBox* TTextSearchDialog::makeHistoryBox(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(accessibleName);
    box->setEditable(true);
    // The list changes only on OK; no entry is completed into the text typed.
    box->setInsertPolicy(QComboBox::NoInsert);
    // Must follow setEditable(true), which creates the line edit together with a default
    // completer; a box that is not editable takes no completer.
    box->setCompleter(nullptr);
    return box;
}

// For a derived dialog's constructor, to be called once: the controls move from where they are,
// but the window height is computed from kClientHeight. With 30 the window becomes 210 high and
// the groups move from 38 to 68.
void TTextSearchDialog::makeRoomBelowSearchText(int height)
{
    setFixedSize(width(), height + kClientHeight);
    for (QWidget* w : {static_cast<QWidget*>(gbSearchOptions), static_cast<QWidget*>(rgSearchDirection),
                       static_cast<QWidget*>(btnOK), static_cast<QWidget*>(btnCancel)})
        w->move(w->x(), w->y() + height);
}

bool TTextSearchDialog::searchBackwards() const
{
    return directionIndex() == 1;
}

void TTextSearchDialog::setSearchBackwards(bool on)
{
    setDirectionIndex(on ? 1 : 0);
}

int TTextSearchDialog::directionIndex() const
{
    return direction_->checkedId();
}

void TTextSearchDialog::setDirectionIndex(int index)
{
    // An index without a button is ignored, and the direction stays as it was.
    if (QAbstractButton* b = direction_->button(index))
        b->setChecked(true);
}

bool TTextSearchDialog::searchCaseSensitive() const
{
    return cbSearchCaseSensitive->isChecked();
}

void TTextSearchDialog::setSearchCaseSensitive(bool on)
{
    cbSearchCaseSensitive->setChecked(on);
}

bool TTextSearchDialog::searchWholeWords() const
{
    return cbSearchWholeWords->isChecked();
}

void TTextSearchDialog::setSearchWholeWords(bool on)
{
    cbSearchWholeWords->setChecked(on);
}

bool TTextSearchDialog::searchFromCursor() const
{
    return cbSearchFromCursor->isChecked();
}

void TTextSearchDialog::setSearchFromCursor(bool on)
{
    cbSearchFromCursor->setChecked(on);
}

bool TTextSearchDialog::searchInSelectionOnly() const
{
    return cbSearchSelectedOnly->isChecked();
}

void TTextSearchDialog::setSearchInSelectionOnly(bool on)
{
    cbSearchSelectedOnly->setChecked(on);
}

bool TTextSearchDialog::searchRegularExpression() const
{
    return cbRegularExpression->isChecked();
}

QString TTextSearchDialog::searchText() const
{
    return cbSearchText->currentText();
}

void TTextSearchDialog::setSearchText(const QString& text)
{
    // Changes only the edit field; the text enters the list when the dialog is accepted.
    cbSearchText->setEditText(text);
}

QString TTextSearchDialog::searchTextHistory() const
{
    return historyOf(cbSearchText);
}

void TTextSearchDialog::setSearchTextHistory(const QString& text)
{
    setHistoryOf(cbSearchText, text);
}

QString TTextSearchDialog::historyOf(const QComboBox* box)
{
    // The cut to ten entries happens here. After OK with a new text the box may hold eleven, and
    // the oldest is left out of the returned text.
    return pw::historyText(entriesOf(box));
}

void TTextSearchDialog::setHistoryOf(QComboBox* box, const QString& text)
{
    // The edit text stays what it was.
    const QString edit = box->currentText();
    box->clear();
    box->addItems(pw::historyEntries(text));
    // clear() empties the edit field, and filling the empty list puts its first entry there.
    // Restoring the text lets callers set text and history in either order.
    box->setEditText(edit);
}

// An empty field changes nothing. Otherwise the list is rebuilt as a whole: "Foo" typed over the
// entries "bar", "foo" gives "Foo", "bar".
void TTextSearchDialog::putOnTop(QComboBox* box)
{
    const QString text = box->currentText();
    if (text.isEmpty())
        return;
    const QStringList list = pw::historyAfterOk(entriesOf(box), text);
    box->clear();
    box->addItems(list);
    box->setEditText(text);
}

// Overridden by the replace dialog, which calls this version first and then treats its own box the
// same way.
void TTextSearchDialog::updateHistories()
{
    putOnTop(cbSearchText);
}

// OK, Enter, Cancel and Escape all come through here, so one check covers each way of closing. The
// histories change before the base call, which hides the dialog and lets exec() return; on Cancel
// they stay as they were.
void TTextSearchDialog::done(int result)
{
    if (result == QDialog::Accepted)
        updateHistories();
    QDialog::done(result);
}
