// links: pw_editor pw_lexers pw_core
// The editor control on the generated pages: load and save of 10 MB, the
// first coloured screen after loading 50 MB, Ctrl+End on a freshly loaded
// 50 MB page, one keystroke in the middle of 10 MB including re-colouring,
// and the change-event path of one keystroke.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include "BenchApp.h"
#include "BenchPages.h"
#include "Highlighters.h"
#include "TSynEdit.h"

namespace {

using Sci = QsciScintillaBase;

QString page(const char* size)
{
    return QString::fromStdString(benchPage(size));
}

void key(TSynEdit& ed, int k, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(&ed, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(&ed, &release);
}

struct Shown {
    explicit Shown(lex::Highlighter* h)
    {
        ed.resize(880, 500);
        ed.setHighlighter(h);
        ed.show();
        QApplication::processEvents();
    }
    TSynEdit ed;
};

// The caret to the middle, the page shown there and then open for a second
// and a half (its states lexed and its text styled in the background).
void caretToMiddle(TSynEdit& ed)
{
    ed.setCaretY(ed.lineCount() / 2);
    ed.setCaretX(1);
    ed.SendScintilla(Sci::SCI_SCROLLCARET);
    ed.viewport()->repaint();
    QElapsedTimer open;
    open.start();
    while (open.elapsed() < 1500)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ed.viewport()->repaint();
}

void BM_Load10MB(benchmark::State& state)
{
    const QString path = page("10m");
    TSynEdit ed;
    for (auto _ : state)
        ed.loadFromFile(path);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_Load10MB)->Unit(benchmark::kMillisecond);

void BM_Save10MB(benchmark::State& state)
{
    const QString path = page("10m");
    QTemporaryDir dir;
    TSynEdit ed;
    ed.loadFromFile(path);
    const QString out = dir.filePath("out.html");
    for (auto _ : state)
        ed.saveToFile(out);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_Save10MB)->Unit(benchmark::kMillisecond);

// Load of the 50 MB page, then the first screen painted and coloured with
// the multi-language highlighter (timed: the painting and colouring).
void BM_FirstScreen50MB(benchmark::State& state)
{
    const QString path = page("50m");
    lex::HighlighterSet set;
    Shown s(&set.multi);
    for (auto _ : state) {
        state.PauseTiming();
        s.ed.loadFromFile(path);
        state.ResumeTiming();
        s.ed.viewport()->repaint();
    }
}
BENCHMARK(BM_FirstScreen50MB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadAndFirstScreen50MB(benchmark::State& state)
{
    const QString path = page("50m");
    lex::HighlighterSet set;
    Shown s(&set.multi);
    for (auto _ : state) {
        s.ed.loadFromFile(path);
        s.ed.viewport()->repaint();
    }
}
BENCHMARK(BM_LoadAndFirstScreen50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void ctrlKey(TSynEdit& ed, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::ControlModifier);
    QApplication::sendEvent(&ed, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::ControlModifier);
    QApplication::sendEvent(&ed, &release);
}

// Is every shown line that holds a tag painted in a highlighter's style?
bool shownLinesColoured(TSynEdit& ed)
{
    const long top = ed.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long last = std::min(top + ed.SendScintilla(Sci::SCI_LINESONSCREEN), ed.SendScintilla(Sci::SCI_GETLINECOUNT)) - 1;
    int tagged = 0;
    for (long line = top; line <= last; ++line) {
        const long start = ed.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long end = ed.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        for (long pos = start; pos < end; ++pos) {
            if (ed.SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(pos)) != '<')
                continue;
            ++tagged;
            if (ed.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)) == 0)
                return false;
            break;
        }
    }
    return tagged > 0;
}

// Runs the event loop for `ms` milliseconds; returns the longest time one
// round of it took (the longest the window was blocked).
double pumpEvents(int ms)
{
    QElapsedTimer total;
    total.start();
    double longest = 0;
    while (total.elapsed() < ms) {
        QElapsedTimer one;
        one.start();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, static_cast<double>(one.nsecsElapsed()) / 1e6);
    }
    return longest;
}

// Ctrl+End on the 50 MB page once it has been open for a second, until the
// last screen is painted coloured (timed: the key and the painting).
void BM_JumpToEnd50MB(benchmark::State& state)
{
    const QString path = page("50m");
    lex::HighlighterSet set;
    Shown s(&set.multi);
    double longestStall = 0;
    bool coloured = true;
    for (auto _ : state) {
        state.PauseTiming();
        s.ed.loadFromFile(path);
        s.ed.viewport()->repaint();
        longestStall = std::max(longestStall, pumpEvents(1000));
        state.ResumeTiming();
        ctrlKey(s.ed, Qt::Key_End);
        s.ed.viewport()->repaint();
        state.PauseTiming();
        coloured = coloured && shownLinesColoured(s.ed);
        state.ResumeTiming();
    }
    if (!coloured)
        state.SkipWithError("the last screen was not coloured");
    state.counters["longest_stall_ms"] = longestStall;
}
BENCHMARK(BM_JumpToEnd50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ctrl+End at once after the 50 MB page was loaded and first painted:
// the time the key and its painting block the window, the time until the
// last screen is coloured, and the longest the window is blocked meanwhile.
void BM_JumpToEndFresh50MB(benchmark::State& state)
{
    const QString path = page("50m");
    lex::HighlighterSet set;
    Shown s(&set.multi);
    double blocked = 0, untilColoured = 0, longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.ed.loadFromFile(path);
        s.ed.viewport()->repaint();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        ctrlKey(s.ed, Qt::Key_End);
        s.ed.viewport()->repaint();
        const double b = static_cast<double>(t.nsecsElapsed()) / 1e6;
        blocked = std::max(blocked, b);
        longestStall = std::max(longestStall, b);
        while (!shownLinesColoured(s.ed) && t.elapsed() < 10000)
            longestStall = std::max(longestStall, pumpEvents(1));
        untilColoured = std::max(untilColoured, static_cast<double>(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        longestStall = std::max(longestStall, pumpEvents(300));
        state.ResumeTiming();
    }
    state.counters["key_and_paint_ms"] = blocked;
    state.counters["until_coloured_ms"] = untilColoured;
    state.counters["longest_stall_ms"] = longestStall;
}
BENCHMARK(BM_JumpToEndFresh50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// Colours what the screen shows, as painting would ask for.
void colourScreen(TSynEdit& ed)
{
    const long top = ed.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long last = top + ed.SendScintilla(Sci::SCI_LINESONSCREEN) + 1;
    const long end = ed.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(last));
    ed.SendScintilla(Sci::SCI_COLOURISE, static_cast<unsigned long>(ed.SendScintilla(Sci::SCI_GETENDSTYLED)), end);
}

// One keystroke (alternately a letter and Backspace) in the middle of the
// 10 MB page, then the screen re-coloured.
void BM_KeystrokeMiddle10MB(benchmark::State& state)
{
    lex::HighlighterSet set;
    Shown s(&set.multi);
    s.ed.loadFromFile(page("10m"));
    caretToMiddle(s.ed);
    bool letter = true;
    for (auto _ : state) {
        if (letter)
            key(s.ed, Qt::Key_A, QStringLiteral("a"));
        else
            key(s.ed, Qt::Key_Backspace, QString());
        letter = !letter;
        colourScreen(s.ed);
    }
}
BENCHMARK(BM_KeystrokeMiddle10MB)->Unit(benchmark::kMicrosecond);

// The same with the screen painted (offscreen raster) after every key.
void BM_KeystrokeMiddle10MBPainted(benchmark::State& state)
{
    lex::HighlighterSet set;
    Shown s(&set.multi);
    s.ed.loadFromFile(page("10m"));
    caretToMiddle(s.ed);
    bool letter = true;
    for (auto _ : state) {
        if (letter)
            key(s.ed, Qt::Key_A, QStringLiteral("a"));
        else
            key(s.ed, Qt::Key_Backspace, QString());
        letter = !letter;
        s.ed.viewport()->repaint();
    }
}
BENCHMARK(BM_KeystrokeMiddle10MBPainted)->Unit(benchmark::kMicrosecond);

// Painting alone, nothing changed: the cost of the offscreen raster.
void BM_Repaint10MB(benchmark::State& state)
{
    lex::HighlighterSet set;
    Shown s(&set.multi);
    s.ed.loadFromFile(page("10m"));
    caretToMiddle(s.ed);

    for (auto _ : state)
        s.ed.viewport()->repaint();
}
BENCHMARK(BM_Repaint10MB)->Unit(benchmark::kMicrosecond);

// The change-event path: a keystroke, its change event, the event loop.
void BM_ChangeEventPath(benchmark::State& state, const char* size)
{
    lex::HighlighterSet set;
    Shown s(&set.multi);
    s.ed.loadFromFile(page(size));
    caretToMiddle(s.ed);
    long events = 0;
    QObject::connect(&s.ed, &TSynEdit::changed, [&] { ++events; });
    bool letter = true;
    for (auto _ : state) {
        if (letter)
            key(s.ed, Qt::Key_A, QStringLiteral("a"));
        else
            key(s.ed, Qt::Key_Backspace, QString());
        letter = !letter;
        QApplication::processEvents();
    }
    state.counters["events_per_key"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_ChangeEventPath, 1MB, "1m")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChangeEventPath, 10MB, "10m")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
