#pragma once
// The real program started as a process on a private X server (Xvfb) and
// driven with xdotool: the fixture starts the server, the program and the
// tool, and finds windows by their title.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

class XServer {
public:
    bool start()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            return false;
        proc_.setProgram("Xvfb");
        // -noreset: by default the server resets whenever its last client
        // leaves, and a program connecting during the reset (while the
        // test's xdotool polls come and go) is turned away.
        proc_.setArguments({"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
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

inline QString programPath()
{
    return QDir(qEnvironmentVariable("PW_PROGRAM_DIR")).filePath("Pagewrite");
}

class ProgramProcessTest : public ::testing::Test {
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

    // Starts the program file `program` (the built one by default) with the
    // arguments; `extra` adds to the environment.
    void launch(const QStringList& args, const QString& program = programPath(),
                const QProcessEnvironment& extra = QProcessEnvironment())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& k : extra.keys())
            env.insert(k, extra.value(k));
        env.insert("DISPLAY", x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("WAYLAND_DISPLAY");
        proc.setProcessEnvironment(env);
        proc.setProgram(program);
        proc.setArguments(args);
        proc.setStandardOutputFile(consoleFile.isEmpty() ? QProcess::nullDevice() : consoleFile);
        proc.setStandardErrorFile(consoleFile.isEmpty() ? QProcess::nullDevice() : consoleFile);
        clock.start();
        proc.start();
        ASSERT_TRUE(proc.waitForStarted(5000)) << proc.errorString().toStdString();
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

    // The visible windows with exactly this title, one id a line.
    QString windowsTitled(const QString& title)
    {
        QString escaped;
        for (QChar c : title) {
            if (QStringLiteral(".[]()*+?^$|{}\\").contains(c))
                escaped += QLatin1Char('\\');
            escaped += c;
        }
        return xdotool({"search", "--onlyvisible", "--name", "^" + escaped + "$"});
    }

    // Milliseconds from the start until a visible window with exactly this
    // title exists, or -1 after the time-out.
    qint64 waitForTitle(const QString& title, int timeoutMs = 30000)
    {
        while (clock.elapsed() < timeoutMs) {
            if (!windowsTitled(title).isEmpty())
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
    QString consoleFile;   // where the program's output goes; none when empty
};

