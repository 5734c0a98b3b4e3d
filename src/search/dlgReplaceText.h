#pragma once
// The replace dialog: the search dialog with the replacement text and its
// history beneath the search box.
#include "search/dlgSearchText.h"

class TTextReplaceDialog : public TTextSearchDialog {
    Q_OBJECT
public:
    explicit TTextReplaceDialog(QWidget* parent = nullptr);

    QString replaceText() const;
    void setReplaceText(const QString& text);
    QString replaceTextHistory() const;
    void setReplaceTextHistory(const QString& text);

    QLabel* Label2;
    QComboBox* cbReplaceText;

protected:
    void updateHistories() override;
};
