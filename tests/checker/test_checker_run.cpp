#include <gtest/gtest.h>

#include "checker/CheckerRun.h"
#include "platform/core/PwError.h"
#include "platform/services/Services.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QString expectedDir(const QString& root)
{
    return QDir(root).filePath(QStringLiteral("pagewright-%1").arg(geteuid()));
}

mode_t modeOf(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

QString refusal(const QString& root)
{
    try {
        ensureWorkDir(root);
    } catch (const PwError& e) {
        return e.message();
    }
    return QString();
}

class FakeLauncher : public Launcher {
public:
    QString program;
    QStringList args;
    int slice = 0;
    bool started = true;
    void startDetached(const QString&, const QStringList&) override {}
    bool runAndWait(const QString& p, const QStringList& a, int sliceMs,
                    const std::function<void()>& between) override
    {
        program = p;
        args = a;
        slice = sliceMs;
        if (between)
            between();
        return started;
    }
};
}

TEST(CheckerWorkDir, CreatedPrivateAndReused)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = ensureWorkDir(root.path());
    EXPECT_EQ(dir, expectedDir(root.path()));
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(modeOf(dir), mode_t(0700));

    // A second call takes the same directory and keeps what is inside.
    QFile f(dir + QStringLiteral("/errors.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(ensureWorkDir(root.path()), dir);
    EXPECT_TRUE(f.exists());
}

TEST(CheckerWorkDir, LooserModeOfOwnDirectoryIsTightened)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = expectedDir(root.path());
    ASSERT_EQ(::mkdir(QFile::encodeName(dir).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0777), 0);
    EXPECT_EQ(ensureWorkDir(root.path()), dir);
    EXPECT_EQ(modeOf(dir), mode_t(0700));
}

TEST(CheckerWorkDir, RefusesWhatIsNotAPrivateDirectory)
{
    // A symbolic link, even to a good private directory.
    {
        QTemporaryDir root, elsewhere;
        ASSERT_TRUE(root.isValid() && elsewhere.isValid());
        const QString target = elsewhere.filePath(QStringLiteral("t"));
        ASSERT_EQ(::mkdir(QFile::encodeName(target).constData(), 0700), 0);
        const QString dir = expectedDir(root.path());
        ASSERT_TRUE(QFile::link(target, dir));
        const QString msg = refusal(root.path());
        EXPECT_TRUE(msg.contains(dir)) << msg.toStdString();
        EXPECT_TRUE(msg.contains(QStringLiteral("symbolic link"))) << msg.toStdString();
        EXPECT_EQ(modeOf(target), mode_t(0700));
    }
    // A dangling symbolic link.
    {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString dir = expectedDir(root.path());
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("nowhere")), dir));
        EXPECT_TRUE(refusal(root.path()).contains(dir));
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("nowhere"))));
    }
    // A plain file in its place.
    {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString dir = expectedDir(root.path());
        QFile f(dir);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        const QString msg = refusal(root.path());
        EXPECT_TRUE(msg.contains(dir));
        EXPECT_TRUE(msg.contains(QStringLiteral("not a directory"))) << msg.toStdString();
    }
    // A directory of another owner (needs root to make one).
    if (geteuid() == 0) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString dir = expectedDir(root.path());
        ASSERT_EQ(::mkdir(QFile::encodeName(dir).constData(), 0700), 0);
        ASSERT_EQ(::chown(QFile::encodeName(dir).constData(), 65534, 65534), 0);
        const QString msg = refusal(root.path());
        EXPECT_TRUE(msg.contains(dir));
        EXPECT_TRUE(msg.contains(QStringLiteral("another user"))) << msg.toStdString();
    }
    // A root that does not exist.
    {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        EXPECT_FALSE(refusal(root.filePath(QStringLiteral("missing"))).isEmpty());
    }
}

TEST(CheckerCommand, PathsArgumentsAndCommandLine)
{
    const CheckerPaths p = checkerPaths(QStringLiteral("/opt/pw"), QStringLiteral("/tmp/pagewright-0"));
    EXPECT_EQ(p.checker, QStringLiteral("/opt/pw/tidy"));
    EXPECT_EQ(p.report, QStringLiteral("/tmp/pagewright-0/errors.txt"));
    EXPECT_EQ(p.page, QStringLiteral("/tmp/pagewright-0/temp.htm"));
    EXPECT_EQ(checkerArguments(p), QStringList({"-f", "/tmp/pagewright-0/errors.txt", "-imu",
                                                "/tmp/pagewright-0/temp.htm"}));
    EXPECT_EQ(checkerCommandLine(p),
              QStringLiteral("/opt/pw/tidy -f /tmp/pagewright-0/errors.txt -imu /tmp/pagewright-0/temp.htm"));

    const CheckerPaths b = checkerPaths(QStringLiteral("/opt/my pw"), QStringLiteral("/tmp/a b"));
    EXPECT_EQ(checkerCommandLine(b), QStringLiteral("\"/opt/my pw/tidy\" -f \"/tmp/a b/errors.txt\" "
                                                    "-imu \"/tmp/a b/temp.htm\""));
    // The argument list keeps a path with blanks as one argument, unquoted.
    EXPECT_EQ(checkerArguments(b).at(1), QStringLiteral("/tmp/a b/errors.txt"));
}

TEST(CheckerCommand, RunWaitsInHundredMillisecondSlices)
{
    FakeLauncher l;
    const CheckerPaths p = checkerPaths(QStringLiteral("/opt/pw"), QStringLiteral("/w"));
    int calls = 0;
    EXPECT_TRUE(runChecker(l, p, [&] { ++calls; }));
    EXPECT_EQ(l.program, p.checker);
    EXPECT_EQ(l.args, checkerArguments(p));
    EXPECT_EQ(l.slice, 100);
    EXPECT_EQ(calls, 1);
    l.started = false;
    EXPECT_FALSE(runChecker(l, p, {}));
}
