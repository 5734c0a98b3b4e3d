// The real program started as a process on a private X server: the splash
// rule of the second argument and the title from the first.
#include "ProgramProcess.h"

#include <QTemporaryDir>

namespace {

class StartupProcess : public ProgramProcessTest {};

} // namespace

TEST_F(StartupProcess, ArgumentsOneOneStartUntitledWithoutSplash)
{
    launch({"1", "1"});
    const qint64 t = waitForTitle("Velmora Pagewright 2006 - Untitled");
    ASSERT_GE(t, 0);
    EXPECT_LT(t, 4500);
}

TEST_F(StartupProcess, PathAndAnySecondArgumentLoadWithoutSplash)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("index.htm");
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body>x</body></html>\r\n");
    f.close();
    launch({page, "0"});
    const qint64 t = waitForTitle("Velmora Pagewright 2006 - index.htm");
    ASSERT_GE(t, 0);
    EXPECT_LT(t, 4500);
}

TEST_F(StartupProcess, PathAloneShowsSplashFirst)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("page with blank.htm");
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<p>x</p>\r\n");
    f.close();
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
