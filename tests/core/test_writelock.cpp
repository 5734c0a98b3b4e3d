// The lock of a file's read-modify-write between processes: a copy that
// takes it again and again at once keeps no other copy out, and a copy
// that holds it makes the others give up after their wait.
#include "WriteLock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace pw;

namespace {

// A child process that holds the lock of `path` for `holdMs` at a time and
// takes it again at once, until it is killed; started once it holds it.
class BusyWriter {
public:
    BusyWriter(const QString& path, int holdMs)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            for (bool first = true;; first = false) {
                const WriteLock lock(path);
                if (first && ::write(ready[1], "x", 1) != 1)
                    ::_exit(1);
                ::usleep(useconds_t(holdMs) * 1000);
            }
        }
        ::close(ready[1]);
        char c;
        started_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~BusyWriter() { stop(); }
    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    bool started() const { return started_; }

private:
    pid_t pid_ = -1;
    bool started_ = false;
};

// A store's folder and another copy taking its lock.
class WriteLockTest : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath(QStringLiteral("store")); }
    void startOther(int holdMs)
    {
        ASSERT_TRUE(dir_.isValid());
        other = std::make_unique<BusyWriter>(path(), holdMs);
        ASSERT_TRUE(other->started());
    }
    std::unique_ptr<BusyWriter> other;

private:
    QTemporaryDir dir_;
};

} // namespace

TEST_F(WriteLockTest, ACopyTakingItAgainAndAgainKeepsNoOtherOut)
{
    ASSERT_NO_FATAL_FAILURE(startOther(5));
    // Each of these waits gets the lock within one of the other's holds;
    // polling alone would find it free only in the moment between two.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const WriteLock lock(path(), 250);
        ASSERT_FALSE(lock.timedOut());
    }
}

TEST_F(WriteLockTest, AHeldLockIsWaitedForAndThenGivenUp)
{
    ASSERT_NO_FATAL_FAILURE(startOther(60000));
    QElapsedTimer clock;
    clock.start();
    const WriteLock given(path(), 100);
    EXPECT_TRUE(given.timedOut());
    EXPECT_GE(clock.elapsed(), 100);
    // Once the holder is gone the next copy gets it at once: the one that
    // gave up keeps no turn.
    other->stop();
    const WriteLock next(path(), 0);
    EXPECT_FALSE(next.timedOut());
}
