// The help window on the shipped help file, with the web engine (loaded
// from its library as the program does) running offscreen: pages are served
// from the .chm, the contents tree and the page follow each other, and the
// help command's error cases.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstring>
#include <ostream>
#include <unistd.h>

#include "platform/core/PwError.h"
#include "preview/WebEngine.h"
#include "tools/HelpFile.h"
#include "tools/HelpWindow.h"

using namespace pw;

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString shippedHelp()
{
    return QDir(qEnvironmentVariable("PW_PROGRAM_DIR")).filePath(QStringLiteral("Pagewright.chm"));
}

QTreeWidgetItem* itemNamed(QTreeWidget* tree, const QString& name)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == name)
            return *it;
    return nullptr;
}

class HelpWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The engine's sandbox refuses to run as root.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        THelpWindow::registerScheme();
    }

    void SetUp() override { THelpWindow::setEngineEnabled(true); }

    // Waits for the page to finish loading; its success.
    bool waitLoaded(QSignalSpy& spy, int timeoutMs = 30000)
    {
        if (spy.isEmpty() && !spy.wait(timeoutMs))
            return false;
        const bool ok = spy.takeFirst().at(0).toBool();
        spy.clear();
        return ok;
    }

    QVariant js(const QString& script)
    {
        QVariant result;
        bool done = false;
        window.view()->runJavaScript(script, [&](const QVariant& v) {
            result = v;
            done = true;
        });
        for (int i = 0; i < 300 && !done; ++i)
            QTest::qWait(20);
        EXPECT_TRUE(done) << script.toStdString();
        return result;
    }

    THelpWindow window;
};

TEST_F(HelpWindowTest, OpensTheDefaultPageOfTheShippedFile)
{
    ASSERT_TRUE(window.openFile(shippedHelp()));
    window.show();
    ASSERT_NE(window.view(), nullptr);
    QSignalSpy loaded(&window, &THelpWindow::loadFinished);
    ASSERT_TRUE(waitLoaded(loaded));

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Справка Velmora Pagewright 2006"));
    EXPECT_EQ(window.currentTopic(), QStringLiteral("/index.htm"));
    EXPECT_EQ(window.view()->url(), QUrl(QStringLiteral("pwhelp://chm/index.htm")));
    EXPECT_EQ(window.view()->title(), QStringLiteral("Velmora Pagewright 2006"));
    // The page in Russian, decoded from code page 1251, its style sheet served too.
    EXPECT_TRUE(js(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("С чего начать")));
    EXPECT_EQ(js(QStringLiteral("getComputedStyle(document.querySelector('h1')).color")).toString(),
              QStringLiteral("rgb(0, 0, 128)"));

    // The contents tree of the file, its first entry current.
    QTreeWidget* tree = window.contents();
    ASSERT_GE(tree->topLevelItemCount(), 5);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Velmora Pagewright 2006"));
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Velmora Pagewright 2006"));
    EXPECT_NE(itemNamed(tree, QStringLiteral("Печать")), nullptr);
    EXPECT_NE(itemNamed(tree, QStringLiteral("Мастер таблиц")), nullptr);
}

TEST_F(HelpWindowTest, ContentsLinksAndHistoryFollowEachOther)
{
    ASSERT_TRUE(window.openFile(shippedHelp()));
    window.show();
    QSignalSpy loaded(&window, &THelpWindow::loadFinished);
    ASSERT_TRUE(waitLoaded(loaded));

    // A click on an entry of the contents opens its page.
    QTreeWidgetItem* print = itemNamed(window.contents(), QStringLiteral("Печать"));
    ASSERT_NE(print, nullptr);
    window.contents()->setCurrentItem(print);
    ASSERT_TRUE(waitLoaded(loaded));
    EXPECT_EQ(window.view()->title(), QStringLiteral("Печать"));
    EXPECT_EQ(window.currentTopic(), QStringLiteral("/print.htm"));
    EXPECT_TRUE(js(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("25 мм")));

    // A link on the page opens the other page; the contents follow.
    js(QStringLiteral("document.querySelector('a[href=\"highlight.htm\"]').click()"));
    ASSERT_TRUE(waitLoaded(loaded));
    EXPECT_EQ(window.currentTopic(), QStringLiteral("/highlight.htm"));
    ASSERT_NE(window.contents()->currentItem(), nullptr);
    EXPECT_EQ(window.contents()->currentItem()->text(0), QStringLiteral("Подсветка синтаксиса"));

    // Back and forward through the history. (A page that navigates by
    // script without a user's gesture is skipped by the engine's back, so
    // the history is built from the contents here.)
    window.contents()->setCurrentItem(itemNamed(window.contents(), QStringLiteral("Мастер таблиц")));
    ASSERT_TRUE(waitLoaded(loaded));
    EXPECT_EQ(window.currentTopic(), QStringLiteral("/wizard_table.htm"));
    EXPECT_TRUE(window.backAction()->isEnabled());
    EXPECT_FALSE(window.forwardAction()->isEnabled());
    window.backAction()->trigger();
    ASSERT_TRUE(waitLoaded(loaded));
    EXPECT_EQ(window.currentTopic(), QStringLiteral("/highlight.htm"));
    EXPECT_EQ(window.contents()->currentItem()->text(0), QStringLiteral("Подсветка синтаксиса"));
    EXPECT_TRUE(window.forwardAction()->isEnabled());
    window.forwardAction()->trigger();
    ASSERT_TRUE(waitLoaded(loaded));
    EXPECT_EQ(window.currentTopic(), QStringLiteral("/wizard_table.htm"));
    EXPECT_EQ(window.contents()->currentItem()->text(0), QStringLiteral("Мастер таблиц"));

    // Home: the default topic.
    window.homeAction()->trigger();
    ASSERT_TRUE(waitLoaded(loaded));
    EXPECT_EQ(window.currentTopic(), QStringLiteral("/index.htm"));

    // A page the file does not hold fails to load, nothing more.
    window.showTopic(QStringLiteral("/missing.htm"));
    EXPECT_FALSE(waitLoaded(loaded));
    EXPECT_EQ(window.currentTopic(), QStringLiteral("/missing.htm"));
}

// The help command on a file, waited for: the messages it gave.
QStringList runHelpCommand(THelpWindow& window, const QString& path)
{
    QStringList messages;
    showHelp(window, path, [&messages](const QString& m) { messages << m; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.reading(); }, 30000));
    return messages;
}

TEST_F(HelpWindowTest, HelpCommandOnMissingAndDamagedFiles)
{
    THelpWindow::setEngineEnabled(false);
    QTemporaryDir dir;

    // No help file: nothing is shown, nothing reported.
    EXPECT_TRUE(runHelpCommand(window, dir.filePath(QStringLiteral("Pagewright.chm"))).isEmpty());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.filePath().isEmpty());

    // A file that is no help file: the damaged-file message, the window
    // stays hidden.
    const QString damaged = dir.filePath(QStringLiteral("damaged.chm"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, '\x01'));
    f.close();
    EXPECT_EQ(runHelpCommand(window, damaged), QStringList({damagedHelpMessage(damaged)}));
    EXPECT_TRUE(damagedHelpMessage(damaged).contains(damaged));
    EXPECT_FALSE(window.isVisible());

    // The shipped file: shown at its default topic, again at every command.
    QSignalSpy shown(&window, &THelpWindow::topicShown);
    EXPECT_TRUE(runHelpCommand(window, shippedHelp()).isEmpty());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.filePath(), shippedHelp());
    window.showTopic(QStringLiteral("print.htm"));
    EXPECT_TRUE(runHelpCommand(window, shippedHelp()).isEmpty());
    EXPECT_EQ(window.currentTopic(), QStringLiteral("/index.htm"));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.at(1).at(0).toString(), QStringLiteral("/print.htm"));
    // A damaged file later keeps the open one.
    EXPECT_EQ(runHelpCommand(window, damaged).size(), 1);
    EXPECT_EQ(window.filePath(), shippedHelp());
}

QByteArray shippedBytes()
{
    QFile f(shippedHelp());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QString written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

// A help file cut short anywhere, or whose directory runs in a circle, gives
// the damaged-file message, not an empty window.
TEST_F(HelpWindowTest, EveryHelpFileThatYieldsNoContentsGivesTheMessage)
{
    THelpWindow::setEngineEnabled(false);
    QTemporaryDir dir;
    const QByteArray whole = shippedBytes();
    for (int i = 1; i < 40; ++i) {
        const qsizetype cut = whole.size() * i / 40;
        SCOPED_TRACE(cut);
        const QString path = written(dir, QStringLiteral("cut%1.chm").arg(cut), whole.left(cut));
        EXPECT_EQ(HelpFile::open(path), nullptr);
        EXPECT_EQ(runHelpCommand(window, path), QStringList({damagedHelpMessage(path)}));
        EXPECT_FALSE(window.isVisible());
    }
    // Bytes added at the end take nothing away.
    EXPECT_TRUE(runHelpCommand(window, written(dir, QStringLiteral("longer.chm"), whole + QByteArray(100, '\0'))).isEmpty());
    window.hide();

    // The directory's last chunk names itself as the next one: chmlib would
    // list the same objects for ever.
    QByteArray circle = whole;
    const qsizetype pmgl = circle.indexOf("PMGL");
    ASSERT_GT(pmgl, 0);
    const qint32 self = 0;   // the first (and only) listing chunk
    std::memcpy(circle.data() + pmgl + 16, &self, 4);
    const QString path = written(dir, QStringLiteral("circle.chm"), circle);
    EXPECT_EQ(runHelpCommand(window, path), QStringList({damagedHelpMessage(path)}));
}

void stallForAMinute()
{
    ::sleep(60);
}

// A reader that takes long: the window goes on (its timers fire) while the
// file is read, and after a few seconds the reader is stopped with the
// damaged-file message.
TEST_F(HelpWindowTest, ASlowHelpFileNeitherFreezesTheWindowNorLastsLong)
{
    THelpWindow::setEngineEnabled(false);
    HelpFileReader::setChildHookForTests(&stallForAMinute);
    QStringList messages;
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(50);
    QElapsedTimer elapsed;
    elapsed.start();
    showHelp(window, shippedHelp(), [&messages](const QString& m) { messages << m; });
    HelpFileReader::setChildHookForTests(nullptr);
    EXPECT_TRUE(window.reading());
    // A second command meanwhile starts nothing more.
    showHelp(window, shippedHelp(), [&messages](const QString& m) { messages << m; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 30000));
    EXPECT_EQ(messages, QStringList({damagedHelpMessage(shippedHelp())}));
    EXPECT_FALSE(window.reading());
    EXPECT_FALSE(window.isVisible());
    // Stopped by the reader's own time limit, the window's clock going on.
    EXPECT_GE(elapsed.elapsed(), HelpFile::kReadTimeoutMs);
    EXPECT_GE(ticks, 10);
    QTest::qWait(200);
    EXPECT_EQ(messages.size(), 1);

    // The next command reads the file as usual.
    EXPECT_TRUE(runHelpCommand(window, shippedHelp()).isEmpty());
    EXPECT_TRUE(window.isVisible());
}

TEST(HelpTopicUrl, PagesAndAnchors)
{
    EXPECT_EQ(THelpWindow::topicUrl(QStringLiteral("index.htm")), QUrl(QStringLiteral("pwhelp://chm/index.htm")));
    EXPECT_EQ(THelpWindow::topicUrl(QStringLiteral("/toolbar_templates.htm#styles")),
              QUrl(QStringLiteral("pwhelp://chm/toolbar_templates.htm#styles")));
}

} // namespace
