// links: pw_editor pw_lexers pw_core
// Search and replace of the editor control on the generated pages.
//  - Find from the top of the 50 MB page to its one "</html>" at the end:
//    the plain engine (letter case ignored, and matched), the regular-
//    expression engine with its converted copy of the text at hand (a
//    repeated find) and right after an edit of the first, the middle or the
//    last line (the copy brought up to date first); and a Cyrillic text near
//    the end, letter case ignored.
//  - Replace-all of 100,000 occurrences in the 10 MB page, plain and with a
//    regular expression and a group reference, one undo step each.
//  - A keystroke in the 50 MB page while the editor keeps its converted copy
//    current, beside the same keystroke in an editor on the same page that
//    keeps none (the baseline of that ratio).
// Each figure also comes as a ratio ("x_base") to a baseline in the same
// process: memmem over the page's bytes for the finds, QByteArray::replace
// over them for the replacements.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "BenchApp.h"
#include "BenchPages.h"
#include "TSynEdit.h"

namespace {

using Clock = std::chrono::steady_clock;
using SO = SearchOption;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Median of a few runs of f, in milliseconds.
template <typename F> double medianMs(F f)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        f();
        runs.push_back(msSince(t0));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

TSynEdit& page50()
{
    static TSynEdit* ed = [] {
        auto* e = new TSynEdit;
        e->loadFromFile(QString::fromStdString(benchPage("50m")));
        return e;
    }();
    return *ed;
}

double memmemBaselineMs()
{
    static const double ms = [] {
        const std::string bytes = benchPageBytes("50m");
        return medianMs([&] {
            const void* hit = memmem(bytes.data(), bytes.size(), "</html>", 7);
            benchmark::DoNotOptimize(hit);
        });
    }();
    return ms;
}

// Which line is written anew before each find: with a letter more, and the
// next time with its own text again, so that the length changes every time.
enum class EditBefore { None, Top, Middle, End };

void BM_FindAtEnd50MB(benchmark::State& state, SearchEngine engine, const char* pattern, bool matchCase,
                      EditBefore edit)
{
    TSynEdit& ed = page50();
    ed.setSearchEngine(engine);
    const SearchOptions options = matchCase ? SearchOptions(SO::EntireScope) | SO::MatchCase : SearchOptions(SO::EntireScope);
    const int lastLine = ed.lineCount() - 1;
    const int editLine = edit == EditBefore::Top ? 0 : edit == EditBefore::Middle ? lastLine / 2 : lastLine;
    const QString lineText = ed.getLine(editLine);
    const QString longer = QLatin1Char('x') + lineText;
    bool grown = false;
    double total = 0;
    for (auto _ : state) {
        if (edit != EditBefore::None) {
            state.PauseTiming();
            grown = !grown;
            ed.putLine(editLine, grown ? longer : lineText);   // the copy is stale there
            state.ResumeTiming();
        }
        const auto t0 = Clock::now();
        const int found = ed.searchReplace(QString::fromUtf8(pattern), QString(), options);
        total += msSince(t0);
        if (found != 1 || ed.caretY() < lastLine - 10) {
            state.SkipWithError("the match at the end was not found");
            return;
        }
    }
    if (grown)
        ed.putLine(editLine, lineText);
    state.counters["x_base"] = total / static_cast<double>(state.iterations()) / memmemBaselineMs();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}
BENCHMARK_CAPTURE(BM_FindAtEnd50MB, plain, SearchEngine::Plain, "</HTML>", false, EditBefore::None)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAtEnd50MB, plain_cyrillic, SearchEngine::Plain, "КОНЕЦ РАЗДЕЛА 10787", false, EditBefore::None)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAtEnd50MB, plain_match_case, SearchEngine::Plain, "</html>", true, EditBefore::None)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAtEnd50MB, regex, SearchEngine::Regex, "</html\\s*>", false, EditBefore::None)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAtEnd50MB, regex_after_an_edit, SearchEngine::Regex, "</html\\s*>", false, EditBefore::Top)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAtEnd50MB, regex_after_an_edit_in_the_middle, SearchEngine::Regex, "</html\\s*>", false,
                  EditBefore::Middle)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAtEnd50MB, regex_after_an_edit_at_the_end, SearchEngine::Regex, "</html\\s*>", false,
                  EditBefore::End)
    ->Unit(benchmark::kMillisecond);

void BM_Baseline_Memmem50MB(benchmark::State& state)
{
    const std::string bytes = benchPageBytes("50m");
    for (auto _ : state) {
        const void* hit = memmem(bytes.data(), bytes.size(), "</html>", 7);
        benchmark::DoNotOptimize(hit);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Baseline_Memmem50MB)->Unit(benchmark::kMillisecond);

// The 10 MB page with exactly 100,000 "qzx" in it: one at the start of
// every line, and a second at the end of the first lines until the count is reached.
constexpr int kOccurrences = 100000;

QStringList page10WithTokens()
{
    const QString text = QString::fromUtf8(QByteArray::fromStdString(benchPageBytes("10m")));
    QStringList lines = text.split(QStringLiteral("\n"));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    int n = 0;
    for (QString& l : lines) {
        if (n < kOccurrences) {
            l.prepend(QStringLiteral("qzx "));
            ++n;
        }
    }
    for (QString& l : lines) {
        if (n < kOccurrences) {
            l.append(QStringLiteral(" qzx"));
            ++n;
        }
    }
    return lines;
}

double replaceBaselineMs()
{
    static const double ms = [] {
        const QByteArray bytes = page10WithTokens().join(QStringLiteral("\r\n")).toUtf8();
        return medianMs([&] {
            QByteArray copy = bytes;
            copy.replace("qzx", "<span>");
            benchmark::DoNotOptimize(copy.data());
        });
    }();
    return ms;
}

void BM_ReplaceAll100k10MB(benchmark::State& state, SearchEngine engine, const char* pattern, const char* with)
{
    TSynEdit ed;
    ed.setLines(page10WithTokens());
    ed.setSearchEngine(engine);
    const SearchOptions options = SearchOptions(SO::Replace) | SO::ReplaceAll | SO::Prompt | SO::EntireScope;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int n = ed.searchReplace(QString::fromLatin1(pattern), QString::fromLatin1(with), options);
        total += msSince(t0);
        state.PauseTiming();
        const bool oneStep = ed.canUndo();
        ed.undoStep();
        const bool restored = !ed.canUndo();
        state.ResumeTiming();
        if (n != kOccurrences || !oneStep || !restored) {
            state.SkipWithError("not 100,000 replacements in one undo step");
            return;
        }
    }
    state.counters["x_base"] = total / static_cast<double>(state.iterations()) / replaceBaselineMs();
    state.counters["replaced"] = kOccurrences;
}
BENCHMARK_CAPTURE(BM_ReplaceAll100k10MB, plain, SearchEngine::Plain, "QZX", "<span>")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReplaceAll100k10MB, regex, SearchEngine::Regex, "q(z)x", "<span id=\"$1\">")
    ->Unit(benchmark::kMillisecond);

void BM_Baseline_ByteReplace10MB(benchmark::State& state)
{
    const QByteArray bytes = page10WithTokens().join(QStringLiteral("\r\n")).toUtf8();
    for (auto _ : state) {
        QByteArray copy = bytes;
        copy.replace("qzx", "<span>");
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_Baseline_ByteReplace10MB)->Unit(benchmark::kMillisecond);

void typeKey(TSynEdit& ed, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&ed, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&ed, &release);
}

// A letter and a Backspace in the middle of the 50 MB page, each key timed,
// in the editor that keeps its copy current and in one that has none, key
// for key in turn. The copy is brought up to date by a find now and then.
void BM_KeystrokeKeepingTheCopy50MB(benchmark::State& state)
{
    TSynEdit& ed = page50();
    ed.setSearchEngine(SearchEngine::Regex);
    TSynEdit plain;
    plain.loadFromFile(QString::fromStdString(benchPage("50m")));
    const CaretPos middle{3, ed.lineCount() / 2};
    std::vector<double> keeping, without;
    const auto key = [](TSynEdit& e, bool letter) {
        const auto t0 = Clock::now();
        if (letter)
            typeKey(e, Qt::Key_A, QStringLiteral("a"));
        else
            typeKey(e, Qt::Key_Backspace, QString());
        return msSince(t0);
    };
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (n++ % 50 == 0) {
            ed.searchReplace(QStringLiteral("</html\\s*>"), QString(), SO::EntireScope);
            ed.setCaretXY(middle);
            plain.setCaretXY(middle);
        }
        state.ResumeTiming();
        for (bool letter : {true, false}) {
            keeping.push_back(key(ed, letter));
            without.push_back(key(plain, letter));
        }
    }
    if (ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH) != plain.SendScintilla(QsciScintillaBase::SCI_GETLENGTH)) {
        state.SkipWithError("the two pages differ");
        return;
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["key_ms"] = median(keeping);
    state.counters["key_without_copy_ms"] = median(without);
    state.counters["x_base"] = median(keeping) / median(without);
}
BENCHMARK(BM_KeystrokeKeepingTheCopy50MB)->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
