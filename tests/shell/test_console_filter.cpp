// The message of Qt's file list, the web engine's notice of its sandbox, the
// desktop's notice that nothing opens a file, the picture readers' remarks
// and Qt's note of the runtime folder it chose kept off the console, and only
// those.
#include <gtest/gtest.h>

#include <QDebug>
#include <QLoggingCategory>
#include <QStringList>
#include <QtGlobal>

#include "shell/ConsoleFilter.h"

namespace {

// A Qt message handler is a plain function without state of its own, so the messages are collected
// in this static list. Nothing empties it: a further test that captures messages would find these
// still in it.
QStringList& seen()
{
    static QStringList messages;
    return messages;
}

// Puts the numeric type before the text, so that the same words logged as a warning and as a
// critical message stay distinct. A warning "look-alike" is stored as "1 look-alike", QtWarningMsg
// being 1. The category is not recorded.
void capture(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    seen() << QStringLiteral("%1 %2").arg(int(type)).arg(message);
}

// The second name is a subcategory of the first, set off by a dot. The third merely begins with
// the same letters, so a filter that compared bare prefixes would wrongly swallow it.
Q_LOGGING_CATEGORY(readers, "qt.gui.imageio")
Q_LOGGING_CATEGORY(jpegReader, "qt.gui.imageio.jpeg")
Q_LOGGING_CATEGORY(readersLookAlike, "qt.gui.imageiox")

} // namespace

TEST(ConsoleFilter, RecognisesExactlyTheFileListMessage)
{
    struct Case { const char* message; bool quiet; };
    // The whole message has to match: the exact prefix, then two numbers, which may be negative,
    // with extra spaces allowed around them. One number, trailing words or text in front make it
    // an ordinary message.
    const Case cases[] = {
        {"QAccessibleTable::child: Invalid index at: 0 0", true},
        {"QAccessibleTable::child: Invalid index at:  0 3", true},
        {"QAccessibleTable::child: Invalid index at:  12 1 ", true},
        {"QAccessibleTable::child: Invalid index at: -1 -1", true},
        {"QAccessibleTable::child: Invalid index at: 0", false},
        {"QAccessibleTable::child: Invalid index at: 0 0 in view", false},
        {"QAccessibleTree::child: Invalid index at: 0 0", false},
        {"QAccessibleTable::cellAt: invalid index: 0 0", false},
        {"Warning: QAccessibleTable::child: Invalid index at: 0 0", false},
        {"Cannot open file \"/tmp/x.htm\". No such file or directory", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pw::isFileListAccessibilityNoise(QString::fromUtf8(c.message)), c.quiet) << c.message;
}

TEST(ConsoleFilter, PassesEveryOtherMessageToTheHandlerBefore)
{
    // The capturing handler goes in first, because the filter passes messages on to the handler it
    // finds when it is installed.
    const QtMessageHandler before = qInstallMessageHandler(capture);
    pw::installConsoleFilter();
    pw::installConsoleFilter();   // a second call does not stack the filter
    qWarning("QAccessibleTable::child: Invalid index at: 0 0");
    // Streaming puts a space between the items, so this arrives with two spaces after the colon,
    // as in the second row of the cases above.
    qWarning() << "QAccessibleTable::child: Invalid index at: " << 0 << 2;
    qWarning("QAccessibleTree::child: Invalid index at: 0 0");
    // The same text as the first warning, but the severity counts too: as a critical message it
    // gets through.
    qCritical("QAccessibleTable::child: Invalid index at: 0 0");
    qInfo("started");
    qWarning("QAccessibleTable::child: Invalid index at: 0 0 and more");
    // This notice is dropped at info level and kept as a warning, the reverse of the runtime
    // folder note further down.
    qInfo("Sandboxing disabled by user.");
    qWarning("Sandboxing disabled by user.");
    qInfo("Sandboxing disabled by user. Really.");
    qWarning("Unable to detect a launcher for 'file:///tmp/a b.htm'");
    qWarning("Unable to detect a web browser to launch 'http://example.org/'");
    qCritical("Unable to detect a launcher for 'file:///tmp/a.htm'");
    qWarning("Unable to detect a launcher for the page");
    // For the picture readers the category decides and not the wording: warnings of qt.gui.imageio
    // and its subcategory are dropped, while a critical message of the same subcategory passes.
    qCWarning(readers, "QImageIOHandler: Rejecting image as it exceeds the current allocation limit of 128 megabytes");
    qCWarning(jpegReader, "Corrupt JPEG data: premature end of data segment");
    qCCritical(jpegReader, "critical");
    qCWarning(readersLookAlike, "look-alike");
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
    qWarning("QStandardPaths: wrong permissions on runtime directory /run/user/0, 0755 instead of 0700");
    qInfo("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
    // Puts the earlier handler back before the comparison, so that whatever is logged from here on
    // no longer lands in the list.
    qInstallMessageHandler(before);

    // Of the 20 messages logged above, 8 are dropped and these 12 remain, in the order of logging.
    const QStringList expected = {
        QStringLiteral("%1 QAccessibleTree::child: Invalid index at: 0 0").arg(int(QtWarningMsg)),
        QStringLiteral("%1 QAccessibleTable::child: Invalid index at: 0 0").arg(int(QtCriticalMsg)),
        QStringLiteral("%1 started").arg(int(QtInfoMsg)),
        QStringLiteral("%1 QAccessibleTable::child: Invalid index at: 0 0 and more").arg(int(QtWarningMsg)),
        QStringLiteral("%1 Sandboxing disabled by user.").arg(int(QtWarningMsg)),
        QStringLiteral("%1 Sandboxing disabled by user. Really.").arg(int(QtInfoMsg)),
        QStringLiteral("%1 Unable to detect a launcher for 'file:///tmp/a.htm'").arg(int(QtCriticalMsg)),
        QStringLiteral("%1 Unable to detect a launcher for the page").arg(int(QtWarningMsg)),
        QStringLiteral("%1 critical").arg(int(QtCriticalMsg)),
        QStringLiteral("%1 look-alike").arg(int(QtWarningMsg)),
        QStringLiteral("%1 QStandardPaths: wrong permissions on runtime directory /run/user/0, 0755 instead of 0700")
            .arg(int(QtWarningMsg)),
        QStringLiteral("%1 QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'")
            .arg(int(QtInfoMsg)),
    };
    // Comparing the whole list also catches a message delivered twice or out of order.
    EXPECT_EQ(seen(), expected);
}
