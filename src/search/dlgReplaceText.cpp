/*
 * Adds a replacement row to the search dialog. The base constructor lays out its controls first;
 * this one then moves the lower ones down and places a label and box in the gap, measured from the
 * search row. The replacement history follows the same rules as the search history, through the
 * base class's helpers.
 */
#include "search/dlgReplaceText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {
constexpr int kExtraHeight = 30;
}

TTextReplaceDialog::TTextReplaceDialog(QWidget* parent) : TTextSearchDialog(parent)
{
    setObjectName(QStringLiteral("TextReplaceDialog"));
    setWindowTitle(QStringLiteral("Заменить"));
    makeRoomBelowSearchText(kExtraHeight);

    Label2 = new QLabel(QStringLiteral("Заменять на:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // One pixel less than the added height: the search box starts at 8, this row's box at 37.
    Label2->setGeometry(Label1->x(), Label1->y() + kExtraHeight - 1, Label1->width(), Label1->height());
    cbReplaceText = makeHistoryBox(this, "cbReplaceText", QStringLiteral("Заменять на"));
    cbReplaceText->setGeometry(cbSearchText->x(), cbSearchText->y() + kExtraHeight - 1, cbSearchText->width(),
                               cbSearchText->height());
    Label2->setBuddy(cbReplaceText);
    // The new box was created last and would come last in the tab order; the two calls link it in
    // between the search box and the first option.
    setTabOrder(cbSearchText, cbReplaceText);
    setTabOrder(cbReplaceText, cbSearchCaseSensitive);
}

QString TTextReplaceDialog::replaceText() const
{
    return cbReplaceText->currentText();
}

void TTextReplaceDialog::setReplaceText(const QString& text)
{
    cbReplaceText->setEditText(text);
}

QString TTextReplaceDialog::replaceTextHistory() const
{
    return historyOf(cbReplaceText);
}

void TTextReplaceDialog::setReplaceTextHistory(const QString& text)
{
    setHistoryOf(cbReplaceText, text);
}

void TTextReplaceDialog::updateHistories()
{
    TTextSearchDialog::updateHistories();
    putOnTop(cbReplaceText);
}
