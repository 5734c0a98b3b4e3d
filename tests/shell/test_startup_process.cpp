// The real program started as a process on a private X server: the splash
// rule of the second argument, the title from the first, and a quiet
// console.
#include "ProgramProcess.h"
#include "TestFiles.h"

#include <QDirIterator>
#include <QTemporaryDir>

namespace {

class StartupProcess : public ProgramProcessTest {};

} // namespace

TEST_F(StartupProcess, ArgumentsOneOneStartUntitledWithoutSplash)
{
    launch({"1", "1"});
    EXPECT_TRUE(waitForTitleFirst("Velmora Pagewright 2006 - Untitled")) << "a splash, or no window";
}

TEST_F(StartupProcess, PathAndAnySecondArgumentLoadWithoutSplash)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("index.htm");
    writeBytes(page, "<html><body>x</body></html>\r\n");
    launch({page, "0"});
    EXPECT_TRUE(waitForTitleFirst("Velmora Pagewright 2006 - index.htm")) << "a splash, or no window";
}

TEST_F(StartupProcess, PathAloneShowsSplashFirst)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("page with blank.htm");
    writeBytes(page, "<p>x</p>\r\n");
    launch({page});
    // The splash shows while the main window does not exist yet.
    bool splashSeen = false;
    while (clock.elapsed() < 4000 && !splashSeen) {
        splashSeen = anyVisibleWindow();
        QThread::msleep(100);
    }
    EXPECT_TRUE(splashSeen);
    const qint64 t = waitForTitle("Velmora Pagewright 2006 - page with blank.htm");
    ASSERT_GE(t, 0);
    EXPECT_GE(t, 4900);
}

TEST_F(StartupProcess, NoArgumentsSplashThenUntitled)
{
    launch({});
    const qint64 t = waitForTitle("Velmora Pagewright 2006 - Untitled");
    ASSERT_GE(t, 0);
    EXPECT_GE(t, 4900);
}

// The web engine is loaded at its first use only: a program that has shown
// its window holds none of the engine's libraries and no OpenGL driver.
TEST_F(StartupProcess, StartsWithoutTheWebEngine)
{
    launch({"1", "1"});
    ASSERT_GE(waitForTitle("Velmora Pagewright 2006 - Untitled"), 0);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(proc.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libQt6Widgets"));
    for (const char* library : {"libQt6WebEngineCore", "libQt6WebEngineWidgets", "libQt6Quick", "libpagewright-web",
                                "_dri.so"})
        EXPECT_FALSE(mapped.contains(library)) << library;
}

namespace {

// Whether a child process of `pid` runs the program file named `name`.
bool hasChild(qint64 pid, const QString& name)
{
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        QFile stat(dir + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ..."
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        const QByteArray comm = line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1);
        if (rest.size() > 1 && rest[1].toLongLong() == pid && name.startsWith(QString::fromUtf8(comm)))
            return true;
    }
    return false;
}

} // namespace

TEST_F(StartupProcess, ConsoleStaysQuietWhenThePreviewStartsAndNoProgramOpensThePage)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("quiet.htm");
    writeBytes(page, "<html><body><p>quiet</p></body></html>\r\n");
    consoleFile = dir.filePath("console.txt");
    // No program on the search path to hand the page to.
    QProcessEnvironment env;
    env.insert("PATH", dir.filePath("no-programs"));
    launch({page, "1"}, programPath(), env);
    ASSERT_GE(waitForTitle("Velmora Pagewright 2006 - quiet.htm"), 0);
    const QString window = windowsTitled("Velmora Pagewright 2006 - quiet.htm");
    // The editor's popup menu, once it is on the screen, its second item
    // "Просмотр в браузере": nothing opens the page.
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", "Menu"});
    ASSERT_TRUE(waitForVisibleWindows(2)) << "no popup menu";
    xdotool({"key", "Down", "Down", "Return"});
    ASSERT_TRUE(waitForVisibleWindows(1, true)) << "the popup menu stays";
    // Its first item "Просмотр".
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", "Menu"});
    ASSERT_TRUE(waitForVisibleWindows(2)) << "no popup menu";
    xdotool({"key", "Down", "Return"});
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && !hasChild(proc.processId(), QStringLiteral("QtWebEngineProcess")))
        QThread::msleep(100);
    ASSERT_TRUE(hasChild(proc.processId(), QStringLiteral("QtWebEngineProcess"))) << "the web engine did not start";
    QThread::msleep(2000);
    proc.kill();
    proc.waitForFinished(5000);
    QFile console(consoleFile);
    ASSERT_TRUE(console.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(console.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Qt's own note in a shell without a session, which is not the program's.
    lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")); });
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), "");
}
