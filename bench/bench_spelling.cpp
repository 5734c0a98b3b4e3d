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
// Needs the hunspell-ru and hunspell-en-us dictionaries. Run offscreen by
// default, or under Xvfb with QT_QPA_PLATFORM=xcb.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QThread>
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
BENCHMARK_CAPTURE(BM_WholePageChecked, page_10m, "10m")->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
