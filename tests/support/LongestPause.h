#pragma once
// How responsive the window stays, as a timer sees it: a timer that ticks
// every 20 ms while this lives, and the longest pause between two ticks.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

class LongestPause {
public:
    LongestPause()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, clock_.elapsed() - last_);
            last_ = clock_.elapsed();
        });
        clock_.start();
        timer_.start(20);
    }
    // Up to now: a pause still going on (or one that ended the wait, before
    // the timer could tick again) counts too.
    qint64 ms() const { return std::max(longest_, clock_.elapsed() - last_); }

private:
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};
