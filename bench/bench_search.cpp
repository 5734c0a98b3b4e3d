// links: pw_editor pw_lexers pw_core
// Search and replace of the editor control on the generated pages.
//  - Find from the top of the 50 MB page to its one "</html>" at the end:
//    the plain engine (letter case ignored, and matched), the regular-
//    expression engine with its converted copy of the text at hand (a
//    repeated find) and after an edit in the first line (the whole copy
//    converted again); and a Cyrillic text near the end, letter case ignored.
//  - Replace-all of 100,000 occurrences in the 10 MB page, plain and with a
//    regular expression and a group reference, one undo step each.
// Each figure also comes as a ratio ("x_base") to a baseline in the same
// process: memmem over the page's bytes for the finds, QByteArray::replace
// over them for the replacements.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstring>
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

void BM_FindAtEnd50MB(benchmark::State& state, SearchEngine engine, const char* pattern, bool matchCase, bool cold)
{
    TSynEdit& ed = page50();
    ed.setSearchEngine(engine);
    const SearchOptions options = matchCase ? SearchOptions(SO::EntireScope) | SO::MatchCase : SearchOptions(SO::EntireScope);
    const int lastLine = ed.lineCount() - 1;
    const QString first = ed.getLine(0);
    double total = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            ed.putLine(0, first);   // an edit at the top: all of the converted copy is stale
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
    state.counters["x_base"] = total / static_cast<double>(state.iterations()) / memmemBaselineMs();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}
BENCHMARK_CAPTURE(BM_FindAtEnd50MB, plain, SearchEngine::Plain, "</HTML>", false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAtEnd50MB, plain_cyrillic, SearchEngine::Plain, "КОНЕЦ РАЗДЕЛА 10787", false, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAtEnd50MB, plain_match_case, SearchEngine::Plain, "</html>", true, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAtEnd50MB, regex, SearchEngine::Regex, "</html\\s*>", false, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAtEnd50MB, regex_after_an_edit, SearchEngine::Regex, "</html\\s*>", false, true)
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

} // namespace

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
