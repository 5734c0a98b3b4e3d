#pragma once
// The program as a choice of the desktop's file managers: the desktop entry
// that the install step ships, filled for this copy of the program and
// installed for the user, with the MIME types of the page files, so that
// "Open with" offers the program. The user's default applications stay as
// they are.
#include <QByteArray>
#include <QString>

namespace pw {

class Launcher;

// The desktop entry template of the installation (its Exec and Icon fields
// still to be filled), built into the program.
QByteArray desktopEntryTemplate();
// The program's icon drawing and the page types the shared MIME database
// lacks (*.shtml, *.phtml), built into the program.
QByteArray programIconSvg();
QByteArray pageMimeTypes();

// The Exec value that starts `program`: an argument holding a character the
// desktop entry format reserves goes in double quotes with '"', '`', '$'
// and '\' escaped; '%' is doubled; then the value's own escaping doubles
// every backslash and writes a line break, tab or carriage return as \n,
// \t, \r.
QString desktopExecProgram(const QString& program);
// The template with Exec starting `program` and Icon `icon`.
QByteArray fillDesktopEntry(const QByteArray& entryTemplate, const QString& program, const QString& icon);

// $XDG_DATA_HOME (an absolute path), or ~/.local/share.
QString userDataHome();
// The user's desktop entry of the program:
// $XDG_DATA_HOME/applications/pagewright.desktop.
QString userDesktopEntryFile();

// Writes the user's desktop entry for the program file `program` and, when
// update-desktop-database is on the path, lets it refresh the user's
// applications folder (not waited for). The icon is "pagewright" of the
// icon theme. A copy without an installation around it (prefix/share beside
// prefix/lib/pagewright) first installs that icon and the page types for the
// user, refreshing the user's MIME database when they change. False when the
// entry could not be written.
bool installDesktopEntry(Launcher& launcher, const QString& program);

} // namespace pw
