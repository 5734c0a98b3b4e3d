// links: pw_app
// A key press until the screen shows it, through the real main window
// (every subsystem installed, colouring on): the key is delivered, then the
// event loop runs until the editor has been painted, which takes the change
// and status events, the caret panel, the colouring of the changed line and
// the repaint of what changed.
//
// At the end of the 10 MB and 50 MB pages, beside a window on the 100 KB
// page, key for key in turn, which is the baseline of the ratios; a second
// figure repaints the whole editor at once after the key instead, and the
// first key after loading is reported apart.
//
// The same pages held on one line (100 KB, 1 MB, 10 MB), at the end of the
// line and in its middle: an inserted letter and a Backspace apart, each
// beside the same key at the same place of the page of the same size as it
// is (its lines kept), which is the baseline of the ratios; and the opening
// and the first key after it, apart.
//
// Where a key's time goes, on the pages as they are (100 KB, 10 MB, 50 MB;
// and the 10 MB page with lines of 8 KB), at the end of the page, in the
// middle of its text and at the end of the line there: keys alone on a
// settled window (the background colouring and the spelling done), as a
// ratio to painting the window whole into an image;
// the key with the window's extras off one by one, each beside the full
// window; with an accessibility client listening; and scrolling, page down
// and a whole-window repaint beside a key. A profiler can collect keys alone:
// valgrind --tool=callgrind --collect-atstart=no --toggle-collect='TimedKeys::key*'
// bench_typing --benchmark_filter=BM_KeyAlone/page_10m_middle
//
// Run offscreen by default, or under Xvfb with QT_QPA_PLATFORM=xcb.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QStatusBar>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "BenchApp.h"
#include "BenchPages.h"
#include "BenchWindow.h"
#include "platform/editor/SpellMarks.h"
#include "platform/editor/SynLexerAdapter.h"
#include "platform/editor/TSynEdit.h"
#include "platform/services/QtServices.h"
#include "shell/DocumentModel.h"
#include "shell/FrameContext.h"
#include "shell/Installs.h"
#include "shell/Items.h"
#include "shell/uMain.h"

using namespace pw;

namespace {

using Sci = QsciScintillaBase;

enum class Where { End, Middle, LineEnd };   // LineEnd: the end of the line in the middle

// The window over a page, shown, the caret at the end of the page (or in the
// middle of its text) and the screen around it coloured.
struct Typist {
    // `language`: the highlighter menu's item to choose before the keys
    // (none: the one the window starts with).
    explicit Typist(const std::string& path, Where where = Where::End, std::optional<ItemId> language = {})
        : w(qtServices(), {QString::fromStdString(path), QStringLiteral("1")})
    {
        installSubsystems(w.context());
        if (language)
            w.context().actions[*language].trigger();
        w.show();
        QApplication::processEvents();
        ed = w.SynEdit1;
        if (where == Where::End) {
            TimedKeys::send(ed, Qt::Key_End, QString(), Qt::ControlModifier);
        } else {
            const long middle = ed->SendScintilla(Sci::SCI_GETLENGTH) / 2;
            const long pos = ed->SendScintilla(Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(middle + 1));
            ed->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(pos));
            if (where == Where::LineEnd)
                ed->SendScintilla(Sci::SCI_LINEEND);
        }
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        keys = std::make_unique<TimedKeys>(ed, ed->viewport());
    }
    ~Typist() { w.document().clearModified(); }

    // The work left from opening done: the background colouring pass and
    // the spelling marks of the whole page, then a few keys.
    void settle()
    {
        const auto* adapter = dynamic_cast<const SynLexerAdapter*>(ed->lexer());
        QElapsedTimer waited;
        waited.start();
        while (adapter && adapter->passRunning() && waited.elapsed() < 600000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (auto* marks = ed->findChild<SpellMarks*>(QStringLiteral("SpellMarks")))
            marks->finish();
        for (int i = 0; i < 20; ++i) {
            keys->send(ed, i % 2 ? Qt::Key_Backspace : Qt::Key_A, i % 2 ? QString() : QStringLiteral("a"));
            QApplication::processEvents();
        }
        QApplication::processEvents();
    }

    // One key (a letter, then Backspace, in turn), timed until it is on the
    // screen; with `wholeRepaint` the editor is repainted whole at once.
    double key(bool wholeRepaint = false) { return keys->key(wholeRepaint); }
    bool lastWasLetter() const { return keys->lastWasLetter(); }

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
    Typist page(benchPage(size));
    Typist small(benchPage("100k"));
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

// Keys on the one-line page beside the same keys on the page with its lines,
// both coloured by the highlighter the window starts with or by `language`.
void BM_KeyToScreenOneLine(benchmark::State& state, const char* size, Where where,
                           std::optional<ItemId> language = {})
{
    BenchProgramDir::enter(true);
    const std::string linePath = benchOneLinePage(size);
    const std::string pagePath = benchPage(size);
    QElapsedTimer opening;
    opening.start();
    Typist line(linePath, where, language);
    const double lineOpenMs = double(opening.nsecsElapsed()) / 1e6;
    opening.restart();
    Typist page(pagePath, where, language);
    const double pageOpenMs = double(opening.nsecsElapsed()) / 1e6;
    if (line.ed->lineCount() != 1) {
        state.SkipWithError("the page is not on one line");
        return;
    }
    // The first key after opening, apart.
    const double firstKey = line.key();
    const double baseFirstKey = page.key();
    line.key();
    page.key();
    std::vector<double> insert, erase, baseInsert, baseErase;
    for (auto _ : state) {
        // a letter, then a Backspace, on each page
        for (int k = 0; k < 2; ++k) {
            const double t = line.key();
            (line.lastWasLetter() ? insert : erase).push_back(t);
            const double b = page.key();
            (page.lastWasLetter() ? baseInsert : baseErase).push_back(b);
        }
    }
    state.counters["insert_median_ms"] = percentile(insert, 0.5);
    state.counters["insert_p90_ms"] = percentile(insert, 0.9);
    state.counters["delete_median_ms"] = percentile(erase, 0.5);
    state.counters["delete_p90_ms"] = percentile(erase, 0.9);
    state.counters["insert_median_ratio_to_lines"] = percentile(insert, 0.5) / percentile(baseInsert, 0.5);
    state.counters["delete_median_ratio_to_lines"] = percentile(erase, 0.5) / percentile(baseErase, 0.5);
    state.counters["insert_p90_ratio_to_lines"] = percentile(insert, 0.9) / percentile(baseInsert, 0.9);
    state.counters["delete_p90_ratio_to_lines"] = percentile(erase, 0.9) / percentile(baseErase, 0.9);
    state.counters["lines_median_insert_ms"] = percentile(baseInsert, 0.5);
    state.counters["lines_median_delete_ms"] = percentile(baseErase, 0.5);
    // Opening: loaded, shown at the key's place, coloured there.
    state.counters["open_ms"] = lineOpenMs;
    state.counters["open_ratio_to_lines"] = lineOpenMs / pageOpenMs;
    state.counters["first_key_ms"] = firstKey;
    state.counters["first_key_ratio_to_lines"] = firstKey / baseFirstKey;
}

// Keys alone on one page, settled (also for a profiler: nothing else is
// timed), beside the same window painted whole into an image, which is the
// baseline of the ratio: a yardstick of the machine that needs no display.
void BM_KeyAlone(benchmark::State& state, const char* size, Where where, bool longLines = false)
{
    BenchProgramDir::enter(true);
    Typist page(longLines ? benchLongLinesPage(size) : benchPage(size), where);
    page.settle();
    std::vector<double> keys;
    for (auto _ : state)
        keys.push_back(page.key());
    QImage image(page.w.size(), QImage::Format_RGB32);
    std::vector<double> renders;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        page.w.render(&image);
        renders.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = percentile(keys, 0.5);
    state.counters["p90_ms"] = percentile(keys, 0.9);
    state.counters["render_median_ms"] = percentile(renders, 0.5);
    state.counters["median_ratio_to_render"] = percentile(keys, 0.5) / percentile(renders, 0.5);
    state.counters["p90_ratio_to_render"] = percentile(keys, 0.9) / percentile(renders, 0.5);
}

// Where the time of a key goes: the full window beside windows on the same
// page with one of its extras switched off, key for key in turn, each
// settled first; every figure is a ratio to the full window. A key is timed
// until it is on the screen; what it leaves for later is done untimed.
struct Extra {
    const char* name;
    std::function<void(Typist&)> switchOff;
};

const std::vector<Extra>& extras()
{
    static const std::vector<Extra> list = {
        {"caret_panel_off", [](Typist& t) { QObject::disconnect(t.ed, &TSynEdit::statusChanged, &t.w, nullptr); }},
        {"change_event_off", [](Typist& t) { QObject::disconnect(t.ed, &TSynEdit::changed, &t.w, nullptr); }},
        {"spelling_off",
         [](Typist& t) {
             if (auto* marks = t.ed->findChild<SpellMarks*>(QStringLiteral("SpellMarks")))
                 marks->setEnabled(false);
         }},
        {"colouring_off", [](Typist& t) { t.ed->enableHighlighter(false); }},
        {"gutter_off", [](Typist& t) { t.ed->setMarginWidth(0, 0); }},
        {"status_bar_off", [](Typist& t) { t.w.statusBar()->hide(); }},
    };
    return list;
}

void BM_KeySplit(benchmark::State& state, const char* size, Where where)
{
    BenchProgramDir::enter(true);
    const std::string path = benchPage(size);
    std::vector<std::unique_ptr<Typist>> windows;
    windows.push_back(std::make_unique<Typist>(path, where));
    for (const Extra& e : extras()) {
        windows.push_back(std::make_unique<Typist>(path, where));
        e.switchOff(*windows.back());
    }
    for (auto& t : windows)
        t->settle();
    std::vector<std::vector<double>> times(windows.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            times[i].push_back(windows[i]->key());
            // What the key left to do (spelling, colouring ahead) is done
            // before the next window's key, which would be timed with it.
            for (int k = 0; k < 3; ++k)
                QApplication::processEvents();
        }
    }
    const double full = percentile(times[0], 0.5);
    state.counters["full_median_ms"] = full;
    state.counters["full_p90_ms"] = percentile(times[0], 0.9);
    for (std::size_t i = 1; i < windows.size(); ++i)
        state.counters[std::string(extras()[i - 1].name) + "_ratio"] = percentile(times[i], 0.5) / full;
}

// A screen reader listening: the same window with the accessibility layer
// active and inactive, key for key in turn.
void BM_KeyAccessibility(benchmark::State& state, const char* size)
{
    BenchProgramDir::enter(true);
    Typist page(benchPage(size));
    page.settle();
    const auto listen = QAccessible::installUpdateHandler([](QAccessibleEvent* e) {
        // what a bridge does first with an event: its object's interface
        benchmark::DoNotOptimize(e->accessibleInterface());
    });
    std::vector<double> on, off;
    for (auto _ : state) {
        QAccessible::setActive(true);
        on.push_back(page.key());
        QAccessible::setActive(false);
        off.push_back(page.key());
    }
    QAccessible::installUpdateHandler(listen);
    state.counters["inactive_median_ms"] = percentile(off, 0.5);
    state.counters["active_median_ms"] = percentile(on, 0.5);
    state.counters["active_ratio"] = percentile(on, 0.5) / percentile(off, 0.5);
}

// What the screen costs beside a key: the editor scrolled by a line (which
// repaints it whole), a page down, the whole window repainted, each as a
// ratio to the same window painted into an image (no display involved).
void BM_ScreenUpdates(benchmark::State& state, const char* size)
{
    BenchProgramDir::enter(true);
    Typist page(benchPage(size), Where::Middle);
    page.settle();
    QImage image(page.w.size(), QImage::Format_RGB32);
    const auto timed = [](const std::function<void()>& f) {
        QElapsedTimer t;
        t.start();
        f();
        return double(t.nsecsElapsed()) / 1e6;
    };
    const auto untilPainted = [&page](const std::function<void()>& f) {
        page.keys->painted = false;
        f();
        while (!page.keys->painted)
            QApplication::processEvents();
    };
    std::vector<double> key, line, pageDown, window, image_;
    bool down = true;
    for (auto _ : state) {
        key.push_back(page.key());
        line.push_back(timed([&] {
            untilPainted([&] { page.ed->SendScintilla(Sci::SCI_LINESCROLL, 0UL, down ? 1L : -1L); });
        }));
        pageDown.push_back(timed([&] {
            untilPainted([&] { TimedKeys::send(page.ed, down ? Qt::Key_PageDown : Qt::Key_PageUp, QString()); });
        }));
        down = !down;
        window.push_back(timed([&] { page.w.repaint(); }));
        image_.push_back(timed([&] { page.w.render(&image); }));
    }
    const double base = percentile(image_, 0.5);
    state.counters["image_median_ms"] = base;
    state.counters["key_ratio"] = percentile(key, 0.5) / base;
    state.counters["line_scroll_ratio"] = percentile(line, 0.5) / base;
    state.counters["page_down_ratio"] = percentile(pageDown, 0.5) / base;
    state.counters["window_repaint_ratio"] = percentile(window, 0.5) / base;
    state.counters["key_median_ms"] = percentile(key, 0.5);
    state.counters["line_scroll_median_ms"] = percentile(line, 0.5);
    state.counters["page_down_median_ms"] = percentile(pageDown, 0.5);
    state.counters["window_repaint_median_ms"] = percentile(window, 0.5);
}

} // namespace

BENCHMARK_CAPTURE(BM_ScreenUpdates, page_10m, "10m")->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_KeyAlone, page_100k_end, "100k", Where::End)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeyAlone, page_100k_middle, "100k", Where::Middle)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeyAlone, page_100k_line_end, "100k", Where::LineEnd)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeyAlone, page_10m_end, "10m", Where::End)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeyAlone, page_10m_middle, "10m", Where::Middle)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeyAlone, page_10m_line_end, "10m", Where::LineEnd)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeyAlone, page_50m_end, "50m", Where::End)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeyAlone, page_50m_middle, "50m", Where::Middle)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeyAlone, page_50m_line_end, "50m", Where::LineEnd)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeyAlone, page_10m_8k_lines_middle, "10m", Where::Middle, true)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeyAlone, page_10m_8k_lines_line_end, "10m", Where::LineEnd, true)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeySplit, page_100k_end, "100k", Where::End)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_KeySplit, page_100k_middle, "100k", Where::Middle)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_KeySplit, page_10m_end, "10m", Where::End)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_KeySplit, page_10m_middle, "10m", Where::Middle)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_KeySplit, page_10m_line_end, "10m", Where::LineEnd)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_KeyAccessibility, page_10m, "10m")->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_KeyToScreenAtEnd, page_10m, "10m")->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeyToScreenAtEnd, page_50m, "50m")->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_CAPTURE(BM_KeyToScreenOneLine, line_100k_end, "100k", Where::End)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(BM_KeyToScreenOneLine, line_100k_middle, "100k", Where::Middle)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(BM_KeyToScreenOneLine, line_1m_end, "1m", Where::End)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(BM_KeyToScreenOneLine, line_1m_middle, "1m", Where::Middle)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(BM_KeyToScreenOneLine, line_10m_end, "10m", Where::End)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(BM_KeyToScreenOneLine, line_10m_middle, "10m", Where::Middle)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(BM_KeyToScreenOneLine, line_1m_xml_end, "1m", Where::End, items::TBXItem129)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(BM_KeyToScreenOneLine, line_1m_xml_middle, "1m", Where::Middle, items::TBXItem129)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(BM_KeyToScreenOneLine, line_1m_php_end, "1m", Where::End, items::TBXItem127)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(BM_KeyToScreenOneLine, line_1m_php_middle, "1m", Where::Middle, items::TBXItem127)->Unit(benchmark::kMillisecond)->Iterations(100);

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
