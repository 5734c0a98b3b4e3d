#pragma once
#include <QIcon>
#include <QString>

// The icon of a toolbar or menu item, by item name; a null QIcon for names without one.
// Where a freedesktop standard name fits the command (document-new, edit-undo, ...),
// the user's icon theme gives it; where the theme has none, a toolbar item's icon is
// painted in code at 16, 24 and 32 px and a menu item has none. Kept after the first
// request for the icon theme in use; the disabled look is the one QIcon generates.
QIcon commandIcon(const QString& itemName);

// The program's own icon for its windows: the drawing of the installed icon,
// built in at the sizes window managers show.
QIcon programIcon();
