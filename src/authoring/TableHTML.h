#pragma once
// TForm10, the table wizard: a table with eight attributes and rows of
// numbered cells, appended after the document's last line.
#include "authoring/ColorText.h"
#include "authoring/WizardWindow.h"

class TForm10 : public WizardWindow {
    Q_OBJECT
public:
    TForm10(WizardContext context, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr; // rows
    UpDown* UpDown1 = nullptr;
    QLineEdit* Edit2 = nullptr; // columns
    UpDown* UpDown2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QLineEdit* Edit3 = nullptr; // width
    UpDown* UpDown3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* Edit4 = nullptr; // height
    UpDown* UpDown4 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLineEdit* Edit5 = nullptr; // border
    UpDown* UpDown5 = nullptr;
    QLineEdit* Edit6 = nullptr; // border colour
    QPushButton* Button1 = nullptr;
    QLineEdit* Edit7 = nullptr; // background colour
    QPushButton* Button2 = nullptr;
    QLineEdit* Edit8 = nullptr; // cell spacing
    UpDown* UpDown6 = nullptr;
    QLineEdit* Edit9 = nullptr; // cell padding
    UpDown* UpDown7 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    // The wizard's colour dialog, shared by both "Выбрать".
    pw::ColorDialogMemory ColorDialog1;

    // The alignment piece used by the last "ОК".
    const QString& alignPiece() const { return alignPiece_; }

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

private:
    void chooseColorInto(QLineEdit* edit);

    QString alignPiece_;
};

// Creates the table wizard once, hidden, over the main window, and installs its
// openers: "Мастер таблиц" (TBXItem107) and the standard
// toolbar's "Table" (TBXItem108).
namespace pw { void installTableWizard(FrameContext& ctx); }
