// The command line of the real program file, as a process: --help and
// --version with and without a display, page names that look like Qt's
// options, and several pages, each in a window and a process of its own.
#include "ProgramProcess.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <signal.h>

#include "shell/CommandLine.h"

namespace {

struct Finished {
    bool finished = false;
    int exitCode = -1;
    QByteArray out, err;
    qint64 ms = 0;
};

Finished runToEnd(const QStringList& args, const QProcessEnvironment& env, int timeoutMs = 20000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(programPath(), args);
    Finished r;
    if (!p.waitForStarted(5000))
        return r;
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.ms = t.elapsed();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        e.remove(QLatin1String(v));
    return e;
}

struct Answer {
    const char* arg;
    QString text;
};

QList<Answer> answers()
{
    return {{"--help", pw::usageText()}, {"-h", pw::usageText()}, {"--version", pw::versionText()},
            {"-v", pw::versionText()}};
}

class CommandLineProcess : public ProgramProcessTest {
protected:
    void TearDown() override
    {
        for (qint64 pid : std::as_const(children_))
            ::kill(pid_t(pid), SIGKILL);
        ProgramProcessTest::TearDown();
    }

    // The process that shows the window with exactly this title.
    qint64 pidOfWindow(const QString& title)
    {
        const QString id = windowsTitled(title).section(QLatin1Char('\n'), 0, 0);
        return id.isEmpty() ? -1 : xdotool({"getwindowpid", id}).toLongLong();
    }
    // Waits for a window of a process other than the one started here.
    qint64 waitForOtherWindow(const QString& title)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            const qint64 pid = pidOfWindow(title);
            if (pid > 0) {
                if (pid != proc.processId())
                    children_ << pid;
                return pid;
            }
            QThread::msleep(100);
        }
        return -1;
    }

    QList<qint64> children_;
};

} // namespace

TEST(CommandLineWithoutDisplay, HelpAndVersionPrintAndExitAndAPageSaysWhatIsMissing)
{
    if (!QFile::exists(programPath()))
        GTEST_SKIP() << "program not built";
    for (const Answer& a : answers()) {
        SCOPED_TRACE(a.arg);
        const Finished r = runToEnd({QString::fromLatin1(a.arg)}, withoutDisplay());
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(QString::fromLocal8Bit(r.out), a.text);
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_LT(r.ms, 4000);   // no splash
    }
    // Anything else needs the display: said in a sentence, not an abort.
    const Finished r = runToEnd({QStringLiteral("page.htm"), QStringLiteral("1")}, withoutDisplay());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err.trimmed(), QByteArray("Velmora Pagewright 2006 needs a desktop session (an X11 or Wayland "
                                          "display): run it from a terminal inside your desktop."));
}

TEST_F(CommandLineProcess, HelpAndVersionWithADisplayShowNothing)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("DISPLAY", x.display());
    e.insert("QT_QPA_PLATFORM", "xcb");
    for (const Answer& a : answers()) {
        SCOPED_TRACE(a.arg);
        const Finished r = runToEnd({QString::fromLatin1(a.arg), QStringLiteral("page.htm")}, e);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(QString::fromLocal8Bit(r.out), a.text);
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_LT(r.ms, 4000);
    }
    EXPECT_TRUE(xdotool({"search", "--onlyvisible", "--name", "."}).isEmpty());
}

// Qt is handed none of the arguments: "-platform 1" would make it look for
// a platform named "1" and abort; here they are pages.
TEST_F(CommandLineProcess, NamesLikeQtOptionsArePages)
{
    QTemporaryDir dir;
    for (const char* name : {"-platform", "-reverse", "--x.htm", "-h"})
        writeBytes(dir.filePath(QLatin1String(name)), "<p>x</p>\r\n");
    const QList<QStringList> forms = {
        {"-platform", "1"}, {"-reverse", "1"}, {"--x.htm", "1"}, {"--", "-h", "1"}, {"--", "-platform", "1"}};
    for (const QStringList& args : forms) {
        SCOPED_TRACE(args.join(' ').toStdString());
        proc.setWorkingDirectory(dir.path());
        launch(args);
        EXPECT_GE(waitForTitle("Velmora Pagewright 2006 - " + args.at(args.size() - 2)), 0);
        proc.kill();
        proc.waitForFinished(5000);
    }
}

TEST_F(CommandLineProcess, SeveralPagesOpenEachInAWindowAndProcessOfItsOwn)
{
    QTemporaryDir dir;
    for (const char* name : {"a.htm", "b.htm", "c.htm"})
        writeBytes(dir.filePath(QLatin1String(name)), "<p>x</p>\r\n");
    proc.setWorkingDirectory(dir.path());
    launch({"a.htm", "b.htm", "+2", "c.htm"});
    // The further pages come up without the splash, each in its own process.
    const qint64 b = waitForOtherWindow("Velmora Pagewright 2006 - b.htm");
    const qint64 c = waitForOtherWindow("Velmora Pagewright 2006 - c.htm");
    ASSERT_GT(b, 0);
    ASSERT_GT(c, 0);
    EXPECT_LT(clock.elapsed(), 4500);
    EXPECT_NE(b, c);
    EXPECT_NE(b, proc.processId());
    EXPECT_NE(c, proc.processId());
    // The first page is this process's, after its splash (a second argument
    // that names a file is a page, not the splash flag).
    EXPECT_GE(waitForTitle("Velmora Pagewright 2006 - a.htm"), 4900);
    EXPECT_EQ(pidOfWindow("Velmora Pagewright 2006 - a.htm"), proc.processId());
}
