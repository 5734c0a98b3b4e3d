#pragma once
// Screen readers open the drop-down buttons of the toolbars (the "Шаблоны"
// bar's menus and the buttons that pop up a menu): Qt's own accessible tool
// button offers such a button no press action, and its "show menu" action
// does nothing for a button that pops its menu up at once. Here the button
// gets both actions, and each opens the menu.
class QToolButton;

// Gives a button that pops up its menu this accessible interface in place
// of Qt's. Qt's own factory answers for every QToolButton before any other,
// so the interface is registered for the button itself.
void giveDropDownAccessibility(QToolButton& button);
