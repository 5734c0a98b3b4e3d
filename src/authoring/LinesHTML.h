#pragma once
// TForm3, the line wizard: one hr tag from a size, a width, an alignment and
// the no-shade choice, written at the main editor's caret.
#include "authoring/WizardWindow.h"

class TForm3 : public WizardWindow {
    Q_OBJECT
public:
    TForm3(WizardContext context, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr; // size
    UpDown* UpDown1 = nullptr;
    QLineEdit* Edit2 = nullptr; // width
    UpDown* UpDown2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    void FormCreate();
    void Button1Click();
    void Button2Click();
    // The text into the main editor's caret line at the caret column.
    void InsertString(const QString& text);
};

// Creates the line wizard once, hidden, over the main window, and installs its
// openers: "Мастер линий" (TBXItem77) and the standard
// toolbar's "Line" (TBXItem80).
namespace pw { void installLineWizard(FrameContext& ctx); }
