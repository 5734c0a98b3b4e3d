// The real program started as a process on a private X server: the splash
// rule of the second argument and the title from the first.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>


namespace {

class XServer {
public:
    bool start()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            return false;
        proc_.setProgram("Xvfb");
        proc_.setArguments({"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        proc_.setStandardErrorFile(QProcess::nullDevice());
        proc_.start();
        if (!proc_.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        QByteArray out;
        while (t.elapsed() < 10000 && !out.contains('\n')) {
            proc_.waitForReadyRead(200);
            out += proc_.readAllStandardOutput();
        }
        bool ok = false;
        const int n = out.trimmed().toInt(&ok);
        if (!ok)
            return false;
        display_ = QStringLiteral(":%1").arg(n);
        return true;
    }
    ~XServer()
    {
        proc_.kill();
        proc_.waitForFinished(3000);
    }
    QString display() const { return display_; }

private:
    QProcess proc_;
    QString display_;
};

QString programPath()
{
    return QDir(qEnvironmentVariable("PW_PROGRAM_DIR")).filePath("Pagewrite");
}

class StartupProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(programPath()))
            GTEST_SKIP() << "program not built";
        if (!x.start())
            GTEST_SKIP() << "no Xvfb or xdotool";
    }
    void TearDown() override
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(5000);
        }
    }

    void launch(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("WAYLAND_DISPLAY");
        proc.setProcessEnvironment(env);
        proc.setProgram(programPath());
        proc.setArguments(args);
        proc.setStandardOutputFile(QProcess::nullDevice());
        proc.setStandardErrorFile(QProcess::nullDevice());
        clock.start();
        proc.start();
        ASSERT_TRUE(proc.waitForStarted(5000));
    }

    QString xdotool(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display());
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // Milliseconds from the start until a visible window with exactly this
    // title exists, or -1 after the time-out.
    qint64 waitForTitle(const QString& title, int timeoutMs = 30000)
    {
        QString escaped;
        for (QChar c : title) {
            if (QStringLiteral(".[]()*+?^$|{}\\").contains(c))
                escaped += QLatin1Char('\\');
            escaped += c;
        }
        const QString pattern = "^" + escaped + "$";
        while (clock.elapsed() < timeoutMs) {
            if (!xdotool({"search", "--onlyvisible", "--name", pattern}).isEmpty())
                return clock.elapsed();
            if (proc.state() == QProcess::NotRunning)
                return -1;
            QThread::msleep(100);
        }
        return -1;
    }

    bool anyVisibleWindow()
    {
        return !xdotool({"search", "--onlyvisible", "--pid", QString::number(proc.processId())}).isEmpty();
    }

    XServer x;
    QProcess proc;
    QElapsedTimer clock;
};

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
