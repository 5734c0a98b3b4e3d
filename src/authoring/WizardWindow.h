#pragma once
// What the wizard windows share: what they are given, the direct writes
// into the main editor, and the window frame with its control builders.
#include "platform/services/Services.h"

#include <QDialog>
#include <initializer_list>
#include <QRect>
#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TSynEdit;
class FrameContext;
struct ItemId;
class UpDown;
namespace pw { struct WizardLines; }

// The dependencies of a wizard. The editor and the services must outlive it.
struct WizardContext {
    TSynEdit* editor = nullptr;  // the main editor, SynEdit1
    pw::Services services;
    // Marks the document modified and refreshes the caret panel.
    std::function<void()> directWriteStatusUpdate;
    // Runs a command; a PwError it raises ends it and shows the error box.
    std::function<void(const std::function<void()>&)> run;
};

// The main window's editor, services, status update and error path. The
// frame context must outlive the wizards made with it.
WizardContext wizardContext(FrameContext& ctx);

// A fixed-size modeless tool window, created once and only hidden when
// closed. Centred on the screen at its first show, unless it has a place.
class WizardWindow : public QDialog {
    Q_OBJECT
public:
    WizardWindow(WizardContext context, const QString& name, const QString& title, QSize client,
                 QWidget* parent);

    // Shows the window; one already shown comes to the front.
    void present();

protected:
    // The screen position of the window's design instead of the centre.
    void setDesignPosition(QPoint topLeft) { designPosition_ = topLeft; }
    // After a write into the editor: the direct-write status update, then hide.
    void finishWrite();
    // Appends the lines; raises their error after them, or finishes the write.
    void appendThenFinish(const pw::WizardLines& out);
    // Runs a handler through the context's error path.
    void runCommand(const std::function<void()>& handler);
    void onClick(QAbstractButton* button, std::function<void()> handler);

    QLabel* addLabel(const QString& name, const QString& text, QRect r);
    // A text field; its label (if any) becomes its buddy and names it.
    QLineEdit* addEdit(const QString& name, const QString& text, QRect r, QLabel* label);
    // A text field with an up-down at its right edge, both within r.
    QLineEdit* addNumberEdit(const QString& name, const QString& text, QRect r, QLabel* label,
                             const QString& upDownName, int minimum, int maximum, UpDown** upDown);
    QCheckBox* addCheckBox(const QString& name, const QString& text, QRect r);
    QPushButton* addButton(const QString& name, const QString& text, QRect r);
    // The single-choice list of the three alignments, the first selected.
    QListWidget* addAlignmentList(const QString& name, QRect r, QLabel* label);

    void showEvent(QShowEvent* e) override;

    WizardContext ctx_;

private:
    std::optional<QPoint> designPosition_;
    bool placed_ = false;
};

// Each opener shows the window, or brings it to the front when shown.
void installOpeners(FrameContext& ctx, WizardWindow* window, std::initializer_list<ItemId> openers);

// The selected row of a single-choice list, -1 when none is selected.
int selectedRow(const QListWidget* list);
