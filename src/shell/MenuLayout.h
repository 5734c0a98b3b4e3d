#pragma once
// The main window's menu bar, toolbars, popup and submenus as data. The
// window builds its QMenus, QToolBars and QActions from these rows; the
// rows say nothing about what a command does (an install function gives it
// its handler through ActionRegistry::on).
#include <QString>
#include <QVector>

#include "shell/Items.h"

namespace pw {

enum class RowKind {
    Command, // an action
    Check,   // an action with a check mark
    Submenu, // opens the container named by LayoutRow::submenu
};

struct LayoutRow {
    ItemId id;                    // the item's name (objectName of its action)
    QString caption;              // with "&" before the accelerator ("&&" shows one "&")
    QString shortcut;             // portable text ("Ctrl+S"); empty: none
    QString hint;                 // tool tip; empty: the caption is shown
    bool separatorBefore = false;
    RowKind kind = RowKind::Command;
    ItemId submenu{""};           // for RowKind::Submenu: the container it opens
};

enum class ContainerKind { MenuBar, Menu, ToolBar, Popup };

struct LayoutContainer {
    ItemId id;
    QString caption;  // menu title or toolbar name
    ContainerKind kind;
    QVector<LayoutRow> rows;
};

struct MenuLayout {
    // Containers in building order: a submenu comes after the container
    // that opens it.
    QVector<LayoutContainer> containers;

    const LayoutContainer* find(ItemId id) const;
    // The row of a command or submenu opener, or nullptr.
    const LayoutRow* findRow(ItemId id) const;
    // The toolbar items that show as icon buttons, toolbar by toolbar (the
    // drop-down menus of "Шаблоны" show their titles instead).
    QVector<ItemId> iconButtons() const;
};

// The whole layout of the main window, filled once on first use.
const MenuLayout& mainWindowLayout();

} // namespace pw
