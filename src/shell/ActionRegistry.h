#pragma once
// The main window's actions, menus and toolbars, built from the layout data,
// and the one way a subsystem gives an item its handler.
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

#include "shell/Items.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;
namespace pw { struct MenuLayout; }

class ActionRegistry {
public:
    // Runs a command through the window's error path.
    using CommandRunner = std::function<void(const std::function<void()>&)>;

    // Builds every container and item of the layout, owned by owner. A
    // command item starts disabled; on() or checkOnly() enables it.
    ActionRegistry(const pw::MenuLayout& layout, QWidget& owner, CommandRunner run);
    ActionRegistry(const ActionRegistry&) = delete;
    ActionRegistry& operator=(const ActionRegistry&) = delete;

    // The item's action (a submenu: its opening action). An item that is not
    // laid out throws std::logic_error.
    QAction& operator[](ItemId id) const;
    // The action by name, or nullptr when there is none.
    QAction* find(const QString& name) const;
    QMenu& menu(ItemId id) const;
    QToolBar& toolBar(ItemId id) const;
    QMenuBar& menuBar() const { return *menuBar_; }

    // Connects the item's trigger to the handler, run through the error
    // path, and enables the item. A second handler for one item throws
    // std::logic_error.
    void on(ItemId id, std::function<void()> handler);
    // Enables a check item whose mark is all it does (others read it).
    void checkOnly(ItemId id);
    bool installed(ItemId id) const { return installed_.contains(QLatin1String(id.name)); }

private:
    void claim(ItemId id);

    CommandRunner run_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QToolBar*> toolBars_;
    QMenuBar* menuBar_ = nullptr;
    QSet<QString> installed_;
};
