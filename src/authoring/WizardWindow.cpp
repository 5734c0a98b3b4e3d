/*
 * Gives the wizard dialogs a common frame: a fixed-size modeless window, builders for its
 * controls, and one route from a button click to the editor. A click wired with onClick goes
 * through runCommand to the context's run function, so an error raised by the handler surfaces
 * there. finishWrite, which appendThenFinish reaches only without an error, updates the status and
 * hides the window. Hiding keeps the controls and their contents, and an opener shows the same
 * instance again.
 */
#include "authoring/WizardWindow.h"

#include "authoring/EditorWrites.h"
#include "authoring/MarkupParts.h"
#include "authoring/UpDownWidget.h"
#include "authoring/WizardLines.h"

#include "platform/core/PwError.h"

#include "platform/editor/TSynEdit.h"
#include "platform/services/DialogButtons.h"
#include "shell/FrameContext.h"
#include "shell/Items.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <utility>

using namespace pw;

WizardContext wizardContext(FrameContext& ctx)
{
    WizardContext c;
    c.editor = &ctx.editor;
    c.services = ctx.services;
    c.directWriteStatusUpdate = [&ctx] { ctx.directWriteStatusUpdate(); };
    c.run = [&ctx](const std::function<void()>& command) { ctx.run(command); };
    return c;
}

WizardWindow::WizardWindow(WizardContext context, const QString& name, const QString& title,
                           QSize client, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(std::move(context))
{
    setObjectName(name);
    setWindowTitle(title);
    setModal(false);
    setFixedSize(client);
    pw::enterPressesFocusedButton(*this);
}

void WizardWindow::present()
{
    show();
    raise();
    activateWindow();
}

void WizardWindow::finishWrite()
{
    // Calling an empty std::function throws std::bad_function_call, so a context without this hook
    // just skips the update.
    if (ctx_.directWriteStatusUpdate)
        ctx_.directWriteStatusUpdate();
    hide();
}

void WizardWindow::appendThenFinish(const pw::WizardLines& out)
{
    // The lines go in before the error is raised, so whatever was produced stays in the editor.
    // The throw skips finishWrite, which leaves the window open for another try.
    appendLines(*ctx_.editor, out.lines);
    if (!out.error.isEmpty())
        throw PwError(out.error);
    finishWrite();
}

void WizardWindow::runCommand(const std::function<void()>& handler)
{
    if (ctx_.run)
        ctx_.run(handler);
    else
        handler();
}

void WizardWindow::onClick(QAbstractButton* button, std::function<void()> handler)
{
    // The connection owns the moved-in handler, and with this as its context object it ends when
    // the window is destroyed.
    connect(button, &QAbstractButton::clicked, this, [this, handler = std::move(handler)] { runCommand(handler); });
}

QLabel* WizardWindow::addLabel(const QString& name, const QString& text, QRect r)
{
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    l->setGeometry(r);
    return l;
}

QLineEdit* WizardWindow::addEdit(const QString& name, const QString& text, QRect r, QLabel* label)
{
    auto* e = new QLineEdit(text, this);
    e->setObjectName(name);
    e->setGeometry(r);
    if (label) {
        label->setBuddy(e);
        // text() returns a copy, so only the accessible name loses its colon: a label "Width:"
        // still shows it, while the field is named "Width".
        e->setAccessibleName(label->text().remove(QLatin1Char(':')));
    }
    return e;
}

QLineEdit* WizardWindow::addNumberEdit(const QString& name, const QString& text, QRect r, QLabel* label,
                                       const QString& upDownName, int minimum, int maximum, UpDown** upDown)
{
    constexpr int kArrowsWidth = 17;
    QLineEdit* e = addEdit(name, text, r.adjusted(0, 0, -kArrowsWidth, 0), label);
    auto* u = new UpDown(e, minimum, maximum, this);
    u->setObjectName(upDownName);
    // QRect::right() is left + width - 1, hence the + 1. With r at x = 10 and 60 wide, the field
    // covers 10 to 52 and the arrows 53 to 69, so they meet without a gap or overlap.
    u->setGeometry(r.right() - kArrowsWidth + 1, r.top(), kArrowsWidth, r.height());
    if (upDown)
        *upDown = u;
    return e;
}

QCheckBox* WizardWindow::addCheckBox(const QString& name, const QString& text, QRect r)
{
    auto* c = new QCheckBox(text, this);
    c->setObjectName(name);
    c->setAccessibleName(text);
    c->setGeometry(r);
    return c;
}

QPushButton* WizardWindow::addButton(const QString& name, const QString& text, QRect r)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAccessibleName(text);
    b->setGeometry(r);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
    // would then press one of them.
    b->setAutoDefault(false);
    return b;
}

QListWidget* WizardWindow::addAlignmentList(const QString& name, QRect r, QLabel* label)
{
    auto* list = new QListWidget(this);
    list->setObjectName(name);
    list->setGeometry(r);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->addItems(pw::alignmentItems());
    if (label) {
        label->setBuddy(list);
        list->setAccessibleName(label->text().remove(QLatin1Char(':')));
    }
    return list;
}

void WizardWindow::showEvent(QShowEvent* e)
{
    // Only the first show places the window; later ones leave it where the user moved it.
    if (!placed_) {
        placed_ = true;
        if (designPosition_) {
            move(*designPosition_);
        } else if (QScreen* s = QGuiApplication::primaryScreen()) {
            QRect r = frameGeometry();
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    // The base handler runs after the move because QDialog picks a position itself for a dialog
    // that has not been moved yet.
    QDialog::showEvent(e);
}

void installOpeners(FrameContext& ctx, WizardWindow* window, std::initializer_list<ItemId> openers)
{
    for (ItemId id : openers)
        ctx.actions.on(id, [window] { window->present(); });
}

int selectedRow(const QListWidget* list)
{
    // The selection is asked, not the current row, because a list can have a current item while
    // nothing is selected.
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}
