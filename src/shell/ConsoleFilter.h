#pragma once
// Keeps a few messages of Qt's own off the console: with accessibility on,
// the file dialog's hidden, empty list of files answers a screen reader's
// questions with "QAccessibleTable::child: Invalid index at: 0 0" (and other
// cells); the web engine, whose sandbox the program turns off for root, says
// so ("Sandboxing disabled by user.") when it starts; and a file or address
// handed to the desktop where no program opens it ("Unable to detect a
// launcher for '...'") opens nothing, which is no error of the program's;
// and Qt's picture readers' remarks on a damaged or oversized picture
// (categories "qt.gui.imageio..."), which then simply shows empty; and the
// note that a session without XDG_RUNTIME_DIR (root, a bare terminal) gets
// Qt's default runtime folder, which is all the program needs.
// Every other message goes on to the handler installed before.
#include <QString>
#include <QtGlobal>

namespace pw {

// True for exactly the file list's message.
bool isFileListAccessibilityNoise(const QString& message);
// True for exactly the web engine's notice of its sandbox.
bool isSandboxNotice(QtMsgType type, const QString& message);
// True for exactly the desktop's notice that nothing opens a file or address.
bool isNoLauncherNotice(QtMsgType type, const QString& message);
// True for a warning or note of Qt's picture readers.
bool isPictureReaderNotice(QtMsgType type, const char* category);
// True for exactly the note that Qt chose a runtime folder itself.
bool isRuntimeDirNotice(QtMsgType type, const QString& message);

// Installs the filter in front of the current message handler.
void installConsoleFilter();

} // namespace pw
