#include "platform/services/DialogButtons.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace pw {

namespace {

class FocusedButtonOnEnter : public QObject {
public:
    explicit FocusedButtonOnEnter(QDialog& dialog) : QObject(&dialog), dialog_(dialog)
    {
        noAutoDefault();
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != &dialog_)
            return false;
        // Before the dialog picks its automatic default on being shown.
        if (e->type() == QEvent::Show) {
            noAutoDefault();
            return false;
        }
        if (e->type() != QEvent::KeyPress)
            return false;
        // A key the focused widget left: a focused button without a default
        // role does not take Enter itself.
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (!focused || focused->window() != &dialog_ || !focused->isVisible())
            return false;
        if (focused->isEnabled() && !k->isAutoRepeat())
            focused->click();
        return true;
    }

private:
    void noAutoDefault()
    {
        const auto buttons = dialog_.findChildren<QPushButton*>();
        for (QPushButton* b : buttons)
            if (b->window() == &dialog_)
                b->setAutoDefault(false);
    }

    QDialog& dialog_;
};

} // namespace

void enterPressesFocusedButton(QDialog& dialog)
{
    new FocusedButtonOnEnter(dialog);
}

} // namespace pw
