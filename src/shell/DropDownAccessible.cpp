#include "shell/DropDownAccessible.h"

#include <QAccessible>
#include <QAction>
#include <QAccessibleWidget>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {

// The button's own menu, or its action's.
QMenu* menuOf(const QToolButton* b)
{
    if (!b)
        return nullptr;
    if (QMenu* m = b->menu())
        return m;
    return b->defaultAction() ? b->defaultAction()->menu<QMenu*>() : nullptr;
}

bool popsUpAMenu(const QToolButton* b)
{
    return menuOf(b) && b->popupMode() == QToolButton::InstantPopup;
}

class DropDownAccessible : public QAccessibleWidget {
public:
    explicit DropDownAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        if (s.isEmpty() && t == QAccessible::Name)
            s = QString(button()->text()).remove(QLatin1Char('&'));
        return s;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.hasPopup = true;
        s.pressed = button()->isDown();
        return s;
    }

    QStringList actionNames() const override
    {
        if (!button()->isEnabled())
            return {};
        return {pressAction(), showMenuAction()};
    }

    void doAction(const QString& action) override
    {
        if (!button()->isEnabled() || !actionNames().contains(action))
            return;
        // Opening the menu runs it until it closes: the screen reader gets its
        // answer first, and the menu opens right after.
        QPointer<QToolButton> b = button();
        QTimer::singleShot(0, b, [b] {
            if (!b)
                return;
            if (popsUpAMenu(b))
                b->showMenu();
            else
                b->click();
        });
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The menu is the button's one child, so that a screen reader finds its
    // items from the button.
    int childCount() const override { return menuOf(button()) ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        QMenu* menu = menuOf(button());
        return index == 0 && menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QMenu* menu = menuOf(button());
        return child && menu && child->object() == menu ? 0 : -1;
    }
};
} // namespace

void giveDropDownAccessibility(QToolButton& button)
{
    // An item chosen through the screen reader closes the menu, as a click does.
    if (QMenu* menu = menuOf(&button)) {
        QObject::connect(menu, &QMenu::triggered, menu, [menu] {
            if (menu->isVisible())
                menu->close();
        });
    }
    if (QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(&button)) {
        if (dynamic_cast<DropDownAccessible*>(qt))
            return;
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(qt));
    }
    QAccessible::registerAccessibleInterface(new DropDownAccessible(&button));
}
