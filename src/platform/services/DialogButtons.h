#pragma once
// Enter in a dialog of the program presses a push button only when that
// button has the focus, or the button the window itself made its default
// (setDefault) where it has one. Qt's automatic default (the first button
// of the focus chain, or whichever button last had the focus) is switched
// off for every push button of the window, also ones added later.
class QDialog;

namespace pw {

void enterPressesFocusedButton(QDialog& dialog);

} // namespace pw
