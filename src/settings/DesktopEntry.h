#pragma once
// The program as a choice of the desktop's file managers: the desktop entry
// that the install step ships, with the MIME types of the page files, so
// that "Open with" offers the program. An installed copy has the system's
// entry; a copy without one gets the entry filled for it and installed for
// the user under a name of its own, which never hides the system's. The
// user's default applications stay as they are.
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
// The user's desktop entry of a copy without the system's:
// $XDG_DATA_HOME/applications/pagewright-user.desktop.
QString userDesktopEntryFile();

// Offers the program file `program` to the desktop. When the installation it
// belongs to (prefix/lib/pagewright) has its entry in a folder the desktop
// reads ($XDG_DATA_DIRS, default /usr/local/share:/usr/share), that entry is
// in charge and nothing is written. Otherwise the user's entry is written,
// starting the installation's launcher (prefix/bin/pagewright) where there
// is one, else the program file, with the icon "pagewright" of the icon
// theme; a copy without an installation around it first installs that icon
// and the page types for the user, refreshing the user's MIME database when
// they change. Either way an entry an earlier version wrote for this program
// under the system's name (applications/pagewright.desktop, which hid the
// system's) is removed. When update-desktop-database is on the path it
// refreshes the user's applications folder after a change (not waited for).
// False when the user's entry could not be written.
bool installDesktopEntry(Launcher& launcher, const QString& program);

} // namespace pw
