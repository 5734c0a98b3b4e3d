#pragma once
// Keeps one message of Qt's own off the console: with accessibility on, the
// file dialog's hidden, empty list of files answers a screen reader's
// questions with "QAccessibleTable::child: Invalid index at: 0 0" (and other
// cells). Every other message goes on to the handler installed before.
#include <QString>

namespace pw {

// True for exactly that message.
bool isFileListAccessibilityNoise(const QString& message);

// Installs the filter in front of the current message handler.
void installConsoleFilter();

} // namespace pw
