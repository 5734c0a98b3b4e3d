/*
 * Puts a message handler in front of the current one that drops messages matching one of five
 * tests and passes the others on. installConsoleFilter() stores the handler it replaces in
 * previousHandler(), and filteredHandler() forwards to that one.
 */
#include "shell/ConsoleFilter.h"

#include <QRegularExpression>
#include <QtGlobal>

namespace pw {

namespace {

QtMessageHandler& previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void filteredHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtWarningMsg && isFileListAccessibilityNoise(message)) || isSandboxNotice(type, message)
        || isNoLauncherNotice(type, message) || isPictureReaderNotice(type, context.category)
        || isRuntimeDirNotice(type, message))
        return;
    if (QtMessageHandler next = previousHandler())
        next(type, context, message);
}

} // namespace

bool isFileListAccessibilityNoise(const QString& message)
{
    static const QRegularExpression noise(
        QStringLiteral("^QAccessibleTable::child: Invalid index at:\\s+-?\\d+\\s+-?\\d+\\s*$"));
    return noise.match(message).hasMatch();
}

bool isSandboxNotice(QtMsgType type, const QString& message)
{
    return type == QtInfoMsg && message == QLatin1String("Sandboxing disabled by user.");
}

bool isNoLauncherNotice(QtMsgType type, const QString& message)
{
    // A file name may hold a line break, which a plain dot would not match.
    static const QRegularExpression notice(
        QStringLiteral("^Unable to detect a (launcher for|web browser to launch) '.*'$"),
        QRegularExpression::DotMatchesEverythingOption);
    return type == QtWarningMsg && notice.match(message).hasMatch();
}

bool isPictureReaderNotice(QtMsgType type, const char* category)
{
    // Critical and fatal messages of the picture readers still get through.
    if (type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg)
        return false;
    const QLatin1String name(category ? category : "");
    const QLatin1String readers("qt.gui.imageio");
    // at() stays in range: a name that starts with the prefix but differs from it is longer.
    // "qt.gui.imageio.jpeg" matches, "qt.gui.imageiox" doesn't.
    return name == readers || (name.startsWith(readers) && name.at(readers.size()) == QLatin1Char('.'));
}

bool isRuntimeDirNotice(QtMsgType type, const QString& message)
{
    static const QRegularExpression notice(
        QStringLiteral("^QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '[^']*'$"));
    return type == QtWarningMsg && notice.match(message).hasMatch();
}

void installConsoleFilter()
{
    // A second installation would store filteredHandler() as its own predecessor, and each message
    // passed on would recurse without end.
    if (previousHandler())
        return;
    previousHandler() = qInstallMessageHandler(filteredHandler);
}

} // namespace pw
