/*
 * Turns the argument list into pages and flags, and builds such a list for a new window's process.
 * parseCommandLine() reads from left to right, holds a +N until the next argument that is no
 * option takes it, and counts those arguments to tell the first and second from the rest.
 * pageProcessArguments() writes the form the parser reads back, so the two must change together,
 * or a new process would misread its page, line or splash flag.
 */
#include "shell/CommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <climits>

#include "platform/services/Services.h"
#include "shell/StatusTexts.h"

#ifndef PW_VERSION
// A build that defines this must give a quoted string literal, because versionText() passes it to
// QStringLiteral.
#define PW_VERSION "unknown"
#endif

namespace pw {

namespace {

const QString kUntitled = QStringLiteral("1");

// "+N": the line of the page that follows; false for anything else.
bool lineOption(const QString& arg, int* line)
{
    if (arg.size() < 2 || arg[0] != QLatin1Char('+'))
        return false;
    for (qsizetype i = 1; i < arg.size(); ++i)
        if (arg[i] < QLatin1Char('0') || arg[i] > QLatin1Char('9'))
            return false;
    bool ok = false;
    // A number too long for qlonglong clears ok and counts as the largest int; the range is tested
    // before the cast, so int(n) can't overflow. "+0" becomes 1, because a line of 0 means that
    // none was given.
    const qlonglong n = arg.mid(1).toLongLong(&ok);
    *line = !ok || n > INT_MAX ? INT_MAX : std::max(1, int(n));
    return true;
}

} // namespace

CommandLine parseCommandLine(const QStringList& args, const std::function<bool(const QString&)>& isFile)
{
    const auto exists = [&](const QString& name) {
        return isFile ? isFile(name) : QFileInfo(name).isFile();
    };
    CommandLine c;
    bool options = true;
    int pendingLine = 0;
    int position = 0;
    for (const QString& arg : args) {
        if (options) {
            if (arg == QLatin1String("--")) {
                options = false;
                continue;
            }
            if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
                c.action = CommandLine::Action::Help;
                return c;
            }
            if (arg == QLatin1String("-v") || arg == QLatin1String("--version")) {
                c.action = CommandLine::Action::Version;
                return c;
            }
        }
        int line = 0;
        // Tested outside the options block, so +N still counts after "--". Of two in a row the
        // later wins, and one with no page after it is dropped.
        if (lineOption(arg, &line)) {
            pendingLine = line;
            continue;
        }
        const PageArgument page{arg, pendingLine};
        pendingLine = 0;
        ++position;
        if (position == 1) {
            c.page = page;
            if (page.path.isEmpty() || page.path == kUntitled)
                c.page.line = 0;
        } else if (position == 2 && (arg == kUntitled || !exists(arg))) {
            c.skipSplash = !arg.isEmpty();
        } else if (!arg.isEmpty()) {
            c.furtherPages << page;
        }
    }
    return c;
}

QStringList pageProcessArguments(const PageArgument& page)
{
    QStringList args;
    if (page.line > 0)
        args << QStringLiteral("+%1").arg(page.line);
    // An absolute path: the same file for the new process, and never a
    // name that starts with "-".
    args << QFileInfo(page.path).absoluteFilePath() << kUntitled;
    return args;
}

void startPageWindow(Launcher& launcher, const PageArgument& page)
{
    launcher.startDetached(QCoreApplication::applicationFilePath(), pageProcessArguments(page));
}

QString usageText()
{
    return QStringLiteral(
        "Usage: pagewright [+LINE] [PAGE] [NOSPLASH | PAGE] [PAGE...]\n"
        "       pagewright --help | --version\n"
        "\n"
        "%1: an editor for the source of HTML pages (and PHP,\n"
        "Perl, XML and CSS files). One window edits one page; every further page\n"
        "opens in a window of its own. Files dropped on a window open the same way.\n"
        "\n"
        "  PAGE        the page to open; \"1\", an empty argument or none: an untitled\n"
        "              page. The splash window shows for five seconds first.\n"
        "  NOSPLASH    a second argument that is not empty and does not name an\n"
        "              existing file skips the splash window (New and Open start the\n"
        "              program with \"1\" here).\n"
        "  PAGE...     a second argument that names an existing file, and every later\n"
        "              argument, is a further page: each opens in a window of its\n"
        "              own, a process of its own, without the splash.\n"
        "  +LINE       put the caret on line LINE of the page that follows (a page\n"
        "              named like this is given as ./+5).\n"
        "  --          end of the options: what follows is a page even when its name\n"
        "              starts with \"-\" (any other name that starts with \"-\" is a\n"
        "              page too).\n"
        "  -h, --help     print this text and exit.\n"
        "  -v, --version  print the version and exit.\n")
        .arg(kAppTitle);
}

QString versionText()
{
    // Both values go in with one arg() call, so a "%2" inside the title would not be replaced.
    return QStringLiteral("%1, version %2\n").arg(kAppTitle, QStringLiteral(PW_VERSION));
}

} // namespace pw
