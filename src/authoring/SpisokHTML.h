#pragma once
// TForm9, the list wizard: a list of one of eight types with numbered
// placeholder items, appended after the document's last line.
#include "authoring/WizardWindow.h"

#include <QList>

class QGroupBox;
class QRadioButton;

class TForm9 : public WizardWindow {
    Q_OBJECT
public:
    TForm9(WizardContext context, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr; // "Нумерованный список:"
    QLabel* Label2 = nullptr; // "Маркированный список:"
    // RadioButton1 ... RadioButton8, in the order of listTypes().
    QList<QRadioButton*> radioButtons;
    QLineEdit* Edit1 = nullptr; // count
    UpDown* UpDown1 = nullptr;
    QLineEdit* Edit2 = nullptr; // start
    UpDown* UpDown2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // The list choice: the opening text and the closing tag.
    const QString& opening() const { return opening_; }
    const QString& closing() const { return closing_; }

    void FormCreate();
    // RadioButton1Click ... RadioButton8Click: index 0 ... 7.
    void RadioButtonClick(int index);
    void Button1Click();
    void Button2Click();

private:
    QString opening_;
    QString closing_;
};

// Creates the list wizard once, hidden, over the main window, and installs its
// openers: "Мастер списков" (TBXItem106) and the standard
// toolbar's "Мастер списков" (TBXItem109).
namespace pw { void installListWizard(FrameContext& ctx); }
