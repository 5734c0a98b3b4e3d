#pragma once
#include <QIcon>
#include <QString>

// The icon of a toolbar or menu item, by item name; a null QIcon for names without one.
// The icons are painted in code at 16, 24 and 32 px and kept after the first request;
// their disabled look is the one QIcon generates from the normal pixmaps.
QIcon commandIcon(const QString& itemName);

// The program's own icon for its windows: the drawing of the installed icon,
// built in at the sizes window managers show.
QIcon programIcon();
