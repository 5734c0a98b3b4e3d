// links: pw_app
// A key press at the end of a page until the screen shows it, through the
// real main window (every subsystem installed, colouring on): the key is
// delivered, then the event loop runs until the editor has been painted,
// which takes the change and status events, the caret panel, the colouring
// of the changed line and the repaint of what changed. A second figure
// repaints the whole editor at once after the key instead. The first key
// after loading is reported apart.
//
// Each page is typed on beside a window on the 100 KB page, key for key in
// turn, which is the baseline of the ratios. Run offscreen by default, or
// under Xvfb with QT_QPA_PLATFORM=xcb.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <memory>
#include <vector>

#include "BenchApp.h"
#include "BenchPages.h"
#include "BenchWindow.h"
#include "platform/editor/TSynEdit.h"
#include "platform/services/QtServices.h"
#include "shell/DocumentModel.h"
#include "shell/Installs.h"
#include "shell/uMain.h"

using namespace pw;

namespace {

using Sci = QsciScintillaBase;

// The window over a page, shown, the caret at the end of the page and the
// last screen coloured.
struct Typist {
    explicit Typist(const char* size)
        : w(qtServices(), {QString::fromStdString(benchPage(size)), QStringLiteral("1")})
    {
        installSubsystems(w.context());
        w.show();
        QApplication::processEvents();
        ed = w.SynEdit1;
        TimedKeys::send(ed, Qt::Key_End, QString(), Qt::ControlModifier);
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        keys = std::make_unique<TimedKeys>(ed, ed->viewport());
    }
    ~Typist() { w.document().clearModified(); }

    // One key (a letter, then Backspace, in turn), timed until it is on the
    // screen; with `wholeRepaint` the editor is repainted whole at once.
    double key(bool wholeRepaint) { return keys->key(wholeRepaint); }

    TfrmMain w;
    TSynEdit* ed = nullptr;
    std::unique_ptr<TimedKeys> keys;
};

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size())))];
}

void BM_KeyToScreenAtEnd(benchmark::State& state, const char* size)
{
    BenchProgramDir::enter(true);
    Typist page(size);
    Typist small("100k");
    if (page.ed->caretY() < page.ed->lineCount()) {
        state.SkipWithError("the caret is not at the end");
        return;
    }
    std::vector<double> shown, baseShown, whole, baseWhole;
    // The first key after loading, apart: it found the buffer full once.
    const double first = page.key(false);
    small.key(false);
    for (auto _ : state) {
        shown.push_back(page.key(false));
        baseShown.push_back(small.key(false));
        whole.push_back(page.key(true));
        baseWhole.push_back(small.key(true));
    }
    state.counters["first_key_ms"] = first;
    state.counters["median_ms"] = percentile(shown, 0.5);
    state.counters["p90_ms"] = percentile(shown, 0.9);
    state.counters["max_ms"] = percentile(shown, 1.0);
    state.counters["median_ratio_to_100k"] = percentile(shown, 0.5) / percentile(baseShown, 0.5);
    state.counters["p90_ratio_to_100k"] = percentile(shown, 0.9) / percentile(baseShown, 0.9);
    state.counters["whole_repaint_median_ms"] = percentile(whole, 0.5);
    state.counters["whole_repaint_p90_ms"] = percentile(whole, 0.9);
    state.counters["whole_repaint_median_ratio_to_100k"] = percentile(whole, 0.5) / percentile(baseWhole, 0.5);
    state.counters["lines"] = page.ed->lineCount();
}

} // namespace

BENCHMARK_CAPTURE(BM_KeyToScreenAtEnd, page_10m, "10m")->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeyToScreenAtEnd, page_50m, "50m")->Unit(benchmark::kMillisecond)->Iterations(400);

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
