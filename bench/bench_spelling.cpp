// links: pw_app
// Spelling marks and typing: a key at the end of the 10 MB page until the
// screen shows it, through the real main window, with the marks on and, key
// for key in turn, in a window over the same page with them off
// ([Spelling] Check=0); the ratio is the figure. A second run types while
// the rest of the page is being checked (the pause between keys is longer
// than the typing pause). The time the whole page takes to be checked, in
// slices between events, is reported apart, as a ratio to its load. The
// 1 MB page of one line shows a line too long to be checked at each key: it
// is checked in the typing pause, in one go (the pause figure).
//
// The one-line pages (1 MB, 10 MB) typed on with pauses of 400 ms between
// keys, so that each pause checks the line again: each key is timed from
// the moment it was due (a key that waits for the check counts the wait)
// until the screen shows it; the longest and the median key with the marks
// on are given as ratios to the same keys in the window with them off.
//
// Needs the hunspell-ru and hunspell-en-us dictionaries. Run offscreen by
// default, or under Xvfb with QT_QPA_PLATFORM=xcb.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "BenchApp.h"
#include "BenchPages.h"
#include "BenchWindow.h"
#include "platform/editor/SpellMarks.h"
#include "platform/editor/TSynEdit.h"
#include "platform/services/QtServices.h"
#include "shell/DocumentModel.h"
#include "shell/Installs.h"
#include "shell/uMain.h"

using namespace pw;

namespace {

void writeSwitch(bool on)
{
    QFile ini(QDir(BenchProgramDir::enter(true).path()).filePath("editor.ini"));
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ini.write(on ? "[Syntax]\r\nHighlight=1\r\n" : "[Syntax]\r\nHighlight=1\r\n[Spelling]\r\nCheck=0\r\n");
}

// The window over a page, shown, the caret at the end; the switch as given.
struct Typist {
    Typist(const char* size, bool spelling) : Typist(benchPage(size), spelling) {}
    Typist(const std::string& page, bool spelling)
    {
        writeSwitch(spelling);
        QElapsedTimer t;
        t.start();
        w = std::make_unique<TfrmMain>(qtServices(), QStringList{QString::fromStdString(page), QStringLiteral("1")});
        installSubsystems(w->context());
        w->show();
        QApplication::processEvents();
        loadMs = double(t.nsecsElapsed()) / 1e6;
        ed = w->SynEdit1;
        marks = w->findChild<SpellMarks*>();
        TimedKeys::send(ed, Qt::Key_End, QString(), Qt::ControlModifier);
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        keys = std::make_unique<TimedKeys>(ed, ed->viewport());
    }
    ~Typist() { w->document().clearModified(); }

    double key() { return keys->key(); }

    std::unique_ptr<TfrmMain> w;
    TSynEdit* ed = nullptr;
    SpellMarks* marks = nullptr;
    std::unique_ptr<TimedKeys> keys;
    double loadMs = 0;
};

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size())))];
}

// Lets the event loop run for `ms`, as the time between two keys.
void idleFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
}

void BM_KeyWithSpellingOnAndOff(benchmark::State& state, const char* size, int pauseMs)
{
    const std::string page = std::string(size) == "1m_oneline" ? benchOneLinePage("1m") : benchPage(size);
    Typist on(page, true);
    Typist off(page, false);
    if (!on.marks || off.marks) {
        state.SkipWithError("no spelling dictionary installed");
        return;
    }
    on.key();
    off.key();
    std::vector<double> withMarks, without;
    for (auto _ : state) {
        withMarks.push_back(on.key());
        without.push_back(off.key());
        if (pauseMs)
            idleFor(pauseMs);
    }
    state.counters["on_median_ms"] = percentile(withMarks, 0.5);
    state.counters["off_median_ms"] = percentile(without, 0.5);
    state.counters["median_ratio_on_to_off"] = percentile(withMarks, 0.5) / percentile(without, 0.5);
    state.counters["p90_ratio_on_to_off"] = percentile(withMarks, 0.9) / percentile(without, 0.9);
    state.counters["max_ratio_on_to_off"] = percentile(withMarks, 1.0) / percentile(without, 1.0);
    state.counters["marks"] = double(on.marks->marks().size());
    // The check of what is left, in one go, as after a pause.
    QElapsedTimer t;
    t.start();
    on.marks->finish();
    state.counters["rest_checked_ms"] = double(t.nsecsElapsed()) / 1e6;
}

// Runs the event loop until `due` (ns of `clock`) and types a key then: the
// time from `due` until the screen shows it, including any wait for the
// event loop to come back.
double keyDueAt(Typist& t, const QElapsedTimer& clock, qint64 due)
{
    const qint64 left = due - clock.nsecsElapsed();
    if (left > 0) {
        QEventLoop loop;
        QTimer::singleShot(int(left / 1000000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double late = double(std::max<qint64>(0, clock.nsecsElapsed() - due)) / 1e6;
    return late + t.key();
}

// Keys `pauseMs` apart in one window; their times appended to `out`.
void typeWithPauses(Typist& t, int keys, int pauseMs, std::vector<double>& out)
{
    QElapsedTimer clock;
    clock.start();
    qint64 due = 0;
    for (int i = 0; i < keys; ++i) {
        out.push_back(keyDueAt(t, clock, due));
        due = clock.nsecsElapsed() + qint64(pauseMs) * 1000000;
    }
    // and the pause after the last one
    keyDueAt(t, clock, due);
}

void BM_OneLineKeysWithPauses(benchmark::State& state, const char* size)
{
    constexpr int kKeys = 5, kPauseMs = 400;
    const std::string page = benchOneLinePage(size);
    Typist on(page, true);
    Typist off(page, false);
    if (!on.marks || off.marks) {
        state.SkipWithError("no spelling dictionary installed");
        return;
    }
    const auto settle = [&] {
        QElapsedTimer t;
        t.start();
        while (on.marks->busy() && t.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    settle();
    std::vector<double> withMarks, without;
    for (auto _ : state) {
        // In turn, a few keys in each window; the window with the marks has
        // checked what its keys changed before the other one types.
        typeWithPauses(on, kKeys, kPauseMs, withMarks);
        settle();
        typeWithPauses(off, kKeys, kPauseMs, without);
    }
    state.counters["on_median_ms"] = percentile(withMarks, 0.5);
    state.counters["on_max_ms"] = percentile(withMarks, 1.0);
    state.counters["off_median_ms"] = percentile(without, 0.5);
    state.counters["off_max_ms"] = percentile(without, 1.0);
    state.counters["median_ratio_on_to_off"] = percentile(withMarks, 0.5) / percentile(without, 0.5);
    state.counters["max_ratio_on_to_off"] = percentile(withMarks, 1.0) / percentile(without, 1.0);
    state.counters["marks"] = double(on.marks->marks().size());
}

// The whole page checked between events, from its load on.
void BM_WholePageChecked(benchmark::State& state, const char* size)
{
    for (auto _ : state) {
        Typist t(size, true);
        if (!t.marks) {
            state.SkipWithError("no spelling dictionary installed");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        while (t.marks->busy())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["check_ms"] = double(clock.nsecsElapsed()) / 1e6;
        state.counters["check_ratio_to_load"] = double(clock.nsecsElapsed()) / 1e6 / t.loadMs;
        state.counters["marks"] = double(t.marks->marks().size());
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_KeyWithSpellingOnAndOff, page_10m, "10m", 0)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_KeyWithSpellingOnAndOff, page_10m_checking_meanwhile, "10m", 400)
    ->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(BM_KeyWithSpellingOnAndOff, page_1m_one_line, "1m_oneline", 0)
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_OneLineKeysWithPauses, line_1m_400ms_apart, "1m")->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK_CAPTURE(BM_OneLineKeysWithPauses, line_10m_400ms_apart, "10m")->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK_CAPTURE(BM_WholePageChecked, page_10m, "10m")->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
