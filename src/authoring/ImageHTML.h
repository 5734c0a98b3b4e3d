#pragma once
// TForm1, the image wizard: one img tag from a picture path, three sizes and
// a hint, written at the main editor's caret.
#include "authoring/ImageMarkup.h"
#include "authoring/WizardWindow.h"

class QAction;
class QToolBar;

class TForm1 : public WizardWindow {
    Q_OBJECT
public:
    TForm1(WizardContext context, QWidget* parent = nullptr);

    QToolBar* TBXToolbar1 = nullptr;
    QAction* TBXItem1 = nullptr; // open a picture
    QAction* TBXItem2 = nullptr; // the file's properties
    QAction* TBXItem3 = nullptr; // view the file
    QAction* TBXItem5 = nullptr; // load the HTML code
    QAction* TBXItem4 = nullptr; // exit
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    UpDown* UpDown1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    UpDown* UpDown2 = nullptr;
    QLineEdit* Edit4 = nullptr;
    UpDown* UpDown3 = nullptr;
    QLineEdit* LabeledEdit2 = nullptr;

    const pw::ImageWizardState& state() const { return state_; }

    void TBXItem1Click();
    void TBXItem2Click();
    void TBXItem3Click();
    void TBXItem5Click();
    void TBXItem4Click();
    void CheckBox1Click();
    void Edit1Change();
    // The text into the main editor's caret line at the caret column.
    void InsertString(const QString& text);

private:
    void applyControls(const pw::ImageControls& c);
    pw::ImageControls controls() const;

    pw::ImageWizardState state_;
};

// Creates the image wizard once, hidden, over the main window, and installs its
// openers: "Мастер изображений" (TBXItem72) and the
// standard toolbar's "Picture" (TBXItem81).
namespace pw { void installImageWizard(FrameContext& ctx); }
