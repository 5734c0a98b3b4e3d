// links: pw_editor pw_lexers pw_core
// Printing a generated page to PDF through the print component: plain text
// (the baseline) and coloured by the multi-language highlighter. The
// counters give pages per second; compare the two in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "BenchPages.h"
#include "Highlighters.h"
#include "TSynEdit.h"
#include "TSynEditPrint.h"

namespace {

void printPage(benchmark::State& state, const char* size, bool coloured)
{
    lex::HighlighterSet set;
    TSynEdit ed;
    ed.loadFromFile(QString::fromStdString(benchPage(size)));
    ed.setHighlighter(coloured ? static_cast<lex::Highlighter*>(&set.multi) : nullptr);
    QTemporaryDir dir;
    TSynEditPrint component;
    int pages = 0;
    for (auto _ : state) {
        component.setSynEdit(ed);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        component.print(printer);
        pages += component.pageCount();
    }
    state.counters["pages"] = component.pageCount();
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}

void BM_Print100kPlain(benchmark::State& state) { printPage(state, "100k", false); }
void BM_Print100kColoured(benchmark::State& state) { printPage(state, "100k", true); }
void BM_Print1MColoured(benchmark::State& state) { printPage(state, "1m", true); }
BENCHMARK(BM_Print100kPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Print100kColoured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Print1MColoured)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
