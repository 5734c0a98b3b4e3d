#pragma once
// The search dialog: the search text with its history, five options and the
// direction. A modal dialog made for one search; on OK it first puts the
// search text at the top of its history.
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TTextSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit TTextSearchDialog(QWidget* parent = nullptr);

    bool searchBackwards() const;             // direction index 1
    void setSearchBackwards(bool on);
    bool searchCaseSensitive() const;
    void setSearchCaseSensitive(bool on);
    bool searchWholeWords() const;
    void setSearchWholeWords(bool on);
    bool searchFromCursor() const;
    void setSearchFromCursor(bool on);
    bool searchInSelectionOnly() const;
    void setSearchInSelectionOnly(bool on);
    // Read only: the box opens unchecked every time.
    bool searchRegularExpression() const;
    QString searchText() const;               // the box's edit text
    void setSearchText(const QString& text);
    // The first ten entries of the box's list joined by CR LF; the write
    // replaces the whole list by the lines of the text.
    QString searchTextHistory() const;
    void setSearchTextHistory(const QString& text);

    int directionIndex() const;
    void setDirectionIndex(int index);

    QLabel* Label1;
    QComboBox* cbSearchText;
    QGroupBox* gbSearchOptions;
    QCheckBox* cbSearchCaseSensitive;
    QCheckBox* cbSearchWholeWords;
    QCheckBox* cbSearchFromCursor;
    QCheckBox* cbSearchSelectedOnly;
    QCheckBox* cbRegularExpression;
    QGroupBox* rgSearchDirection;
    QRadioButton* rgSearchDirectionForward;    // item 0
    QRadioButton* rgSearchDirectionBackward;   // item 1
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void done(int result) override;

protected:
    // On OK, before the dialog closes: the history of each box.
    virtual void updateHistories();
    // Moves the option and direction groups and the buttons down, for the
    // boxes a derived dialog adds beneath the search box.
    void makeRoomBelowSearchText(int height);

    static QComboBox* makeHistoryBox(QWidget* parent, const char* name, const QString& accessibleName);
    static void putOnTop(QComboBox* box);
    static QString historyOf(const QComboBox* box);
    static void setHistoryOf(QComboBox* box, const QString& text);

private:
    QButtonGroup* direction_;
};
