#pragma once
// The program's command line. Its arguments are its pages: Qt is given none
// of them, so that a page named "-platform" or "-reverse" is a page.
//
//   Pagewrite [-h | --help | -v | --version] [--] [+N] [PAGE] [FLAG | PAGE] [PAGE...]
//
// - PAGE, the first argument: the page this window opens; "1", an empty
//   argument or none: an untitled page.
// - The second argument skips the splash when it is not empty, as New ("1"
//   "1") and Open (the page and "1") pass it; when it names an existing file
//   (other than "1") it is a further page instead.
// - Every later argument that is not empty is a further page. Further pages
//   open each in a window of its own, a process of its own started as Open
//   starts one, without the splash.
// - +N before a page puts the caret on line N of that page.
// - -h/--help and -v/--version print the usage or the version and end the
//   program; "--" ends these options, so that a page may be named "-h".
//   Any other argument, also one starting with "-", is a page.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace pw {

class Launcher;

struct PageArgument {
    QString path;
    int line = 0;   // the caret's line from 1; 0: none given
};

struct CommandLine {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    // What this window opens: a path, or "1" or "" for an untitled page.
    PageArgument page;
    bool skipSplash = false;
    // Pages for windows of their own, in the order given.
    QList<PageArgument> furtherPages;
};

// isFile tells whether a name names an existing file (QFileInfo by default).
CommandLine parseCommandLine(const QStringList& args,
                             const std::function<bool(const QString&)>& isFile = {});

// The arguments a window of its own for the page is started with: the form
// Open uses (the page and "1"), with "+N" before the page for a line.
QStringList pageProcessArguments(const PageArgument& page);
// Starts the program's own file with those arguments, not waited for.
void startPageWindow(Launcher& launcher, const PageArgument& page);

// What --help and --version print (each ends with a line break).
QString usageText();
QString versionText();

} // namespace pw
