#pragma once
// How responsive the window stays, as a timer sees it: a timer that ticks
// every 20 ms while this lives, and the longest pause between two ticks.
// The pause is counted on the clock by default; `Busy` counts only the time
// the window's thread worked (its processor time), so that the time a loaded
// machine gives to other processes meanwhile does not count. That fits work
// the thread does itself in one go, not a wait on something else.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

class LongestPause {
public:
    enum Measure { Clock, Busy };
    explicit LongestPause(Measure measure = Clock) : measure_(measure)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = nowMs();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        last_ = nowMs();
        timer_.start(20);
    }
    // Up to now: a pause still going on (or one that ended the wait, before
    // the timer could tick again) counts too.
    qint64 ms() const { return std::max(longest_, nowMs() - last_); }

private:
    qint64 nowMs() const
    {
        if (measure_ == Clock)
            return clock_.elapsed();
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }

    Measure measure_;
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};
