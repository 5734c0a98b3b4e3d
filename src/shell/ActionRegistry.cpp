/*
 * Turns the layout data into Qt menus, toolbars and actions, and later hands each action its
 * handler. The constructor makes two passes, first the containers and then their rows, and files
 * the results in hash tables keyed by item name. Lookups go through those tables, and on() and
 * checkOnly() both pass through claim(), which lets an item be taken once. Mistakes in the layout
 * or the wiring surface as std::logic_error.
 */
#include "shell/ActionRegistry.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>
#include <string>
#include <utility>

#include "shell/DropDownAccessible.h"
#include "shell/MenuLayout.h"
#include "shell/QtIcons.h"

using namespace pw;

namespace {

// Never returns, so callers may use the pointer they have just checked without another branch. The
// message ends in the item's name.
[[noreturn]] void fail(const char* what, ItemId id)
{
    throw std::logic_error(std::string(what) + ": " + id.name);
}

QString plain(const QString& caption)
{
    return QString(caption).remove(QLatin1Char('&'));
}

// The button of a toolbar item carries the item's name, so tests and screen
// readers find it.
void nameButton(QToolBar& bar, QAction& a)
{
    // The bar has a widget only for an action already added to it, so this must follow addAction;
    // otherwise nothing is named.
    if (QWidget* b = bar.widgetForAction(&a)) {
        b->setObjectName(a.objectName());
        b->setAccessibleName(plain(a.toolTip().isEmpty() ? a.text() : a.toolTip()));
    }
}

} // namespace

ActionRegistry::ActionRegistry(const MenuLayout& layout, QWidget& owner, CommandRunner run)
    : run_(std::move(run))
{
    // Containers first, so that rows can open the submenus laid out after them.
    for (const LayoutContainer& c : layout.containers) {
        const QString name = QLatin1String(c.id.name);
        switch (c.kind) {
        case ContainerKind::MenuBar:
            menuBar_ = new QMenuBar(&owner);
            menuBar_->setObjectName(name);
            menuBar_->setAccessibleName(c.caption);
            break;
        case ContainerKind::Menu:
        case ContainerKind::Popup: {
            auto* m = new QMenu(c.caption, &owner);
            m->setObjectName(name);
            menus_.insert(name, m);
            break;
        }
        case ContainerKind::ToolBar: {
            auto* t = new QToolBar(c.caption, &owner);
            t->setObjectName(name);
            toolBars_.insert(name, t);
            break;
        }
        }
    }

    for (const LayoutContainer& c : layout.containers) {
        const QString containerName = QLatin1String(c.id.name);
        // Both pointers are null for the menu bar's own rows, and the code below tells the three
        // kinds of container apart by that.
        QMenu* menu = menus_.value(containerName);
        QToolBar* bar = toolBars_.value(containerName);
        for (const LayoutRow& r : c.rows) {
            const QString name = QLatin1String(r.id.name);
            // Names are unique across all containers, not just within one, because a name leads to
            // a single action.
            if (actions_.contains(name))
                fail("item laid out twice", r.id);
            if (r.separatorBefore) {
                if (menu)
                    menu->addSeparator();
                else if (bar)
                    bar->addSeparator();
            }
            QAction* a = nullptr;
            // A submenu row ends in one of three forms: the menu's own action in a menu or the
            // menu bar, a titled button on a toolbar, or a separate toolbar action. It skips the
            // command set-up below, so it starts enabled.
            if (r.kind == RowKind::Submenu) {
                QMenu* sub = menus_.value(QLatin1String(r.submenu.name));
                if (!sub)
                    fail("submenu not laid out", r.submenu);
                if (!bar) {
                    a = sub->menuAction();
                    if (menu)
                        menu->addMenu(sub);
                    else
                        menuBar_->addMenu(sub);
                } else if (r.id == r.submenu) {
                    // A drop-down button showing the menu's title.
                    auto* button = new QToolButton(bar);
                    // The menu itself already bears the plain name, hence the suffix.
                    button->setObjectName(name + QStringLiteral("Button"));
                    button->setText(sub->title());
                    button->setAccessibleName(plain(sub->title()));
                    button->setMenu(sub);
                    button->setPopupMode(QToolButton::InstantPopup);
                    giveDropDownAccessibility(*button);
                    bar->addWidget(button);
                    a = sub->menuAction();
                } else {
                    // A toolbar item of its own (icon, enabled state) that pops the menu up.
                    a = new QAction(r.caption, &owner);
                    a->setObjectName(name);
                    a->setIcon(commandIcon(name));
                    a->setMenu(sub);
                    bar->addAction(a);
                    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
                        b->setPopupMode(QToolButton::InstantPopup);
                        giveDropDownAccessibility(*b);
                    }
                    nameButton(*bar, *a);
                }
                // Here the entry may be a menu's own action, so two rows with different names that
                // open the same menu can share one action.
                actions_.insert(name, a);
                continue;
            }

            a = new QAction(r.caption, &owner);
            a->setObjectName(name);
            a->setCheckable(r.kind == RowKind::Check);
            if (!r.hint.isEmpty())
                a->setToolTip(r.hint);
            if (!r.shortcut.isEmpty()) {
                // Portable text is read the same way in every locale, so a layout string such as
                // "Ctrl+S" does not depend on the desktop's language.
                a->setShortcut(QKeySequence(r.shortcut, QKeySequence::PortableText));
                // The popup only shows its keys; the menu twins run them.
                if (c.kind == ContainerKind::Popup)
                    a->setShortcutContext(Qt::WidgetShortcut);
            }
            a->setIcon(commandIcon(name));
            // A disabled action does not respond to its shortcut either, so an item without a
            // handler stays inert.
            a->setEnabled(false);
            actions_.insert(name, a);
            if (menu) {
                menu->addAction(a);
            } else if (bar) {
                bar->addAction(a);
                nameButton(*bar, *a);
            }
        }
    }
}

QAction& ActionRegistry::operator[](ItemId id) const
{
    QAction* a = actions_.value(QLatin1String(id.name));
    if (!a) {
        // Covers menus that no row opens, such as a popup: they are in menus_ but have no entry in
        // actions_.
        if (QMenu* m = menus_.value(QLatin1String(id.name)))
            return *m->menuAction();
        fail("item not laid out", id);
    }
    return *a;
}

// Searches in the same order as operator[], but answers an unknown name with nullptr instead of
// throwing.
QAction* ActionRegistry::find(const QString& name) const
{
    if (QAction* a = actions_.value(name))
        return a;
    if (QMenu* m = menus_.value(name))
        return m->menuAction();
    return nullptr;
}

QMenu& ActionRegistry::menu(ItemId id) const
{
    QMenu* m = menus_.value(QLatin1String(id.name));
    if (!m)
        fail("menu not laid out", id);
    return *m;
}

QToolBar& ActionRegistry::toolBar(ItemId id) const
{
    QToolBar* t = toolBars_.value(QLatin1String(id.name));
    if (!t)
        fail("toolbar not laid out", id);
    return *t;
}

// The bare lookup is there for its exception: an item that is not laid out throws before anything
// is recorded.
void ActionRegistry::claim(ItemId id)
{
    (*this)[id];
    if (installed_.contains(QLatin1String(id.name)))
        fail("item already has a handler", id);
    installed_.insert(QLatin1String(id.name));
}

void ActionRegistry::on(ItemId id, std::function<void()> handler)
{
    claim(id);
    QAction& a = (*this)[id];
    // The claim above comes first, so a refused second handler is never connected. The lambda
    // holds its own copy of run_, and with the action as context the connection ends when the
    // action is destroyed.
    QObject::connect(&a, &QAction::triggered, &a, [run = run_, handler = std::move(handler)] { run(handler); });
    a.setEnabled(true);
}

void ActionRegistry::checkOnly(ItemId id)
{
    // Claims the item although nothing is connected, so a later on() for it throws and installed()
    // reports true.
    claim(id);
    (*this)[id].setEnabled(true);
}
