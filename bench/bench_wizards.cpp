// links: pw_app
// The table wizard's "ОК" with 10,000 rows of 10 cells: the lines built, and
// the whole command into the editor, against the baseline of appending the
// same lines one line-list write at a time; and the command near the most
// lines it appends.
#include <benchmark/benchmark.h>

#include "BenchApp.h"

#include <QApplication>

#include "platform/editor/TSynEdit.h"
#include "authoring/TableHTML.h"
#include "authoring/TableMarkup.h"
#include "authoring/WizardWindow.h"

#include <QLineEdit>
#include <QPushButton>

using namespace pw;

namespace {

TableFields fields(int rows, int columns)
{
    TableFields f;
    f.rows = QString::number(rows);
    f.columns = QString::number(columns);
    f.alignPiece = tableAlignPiece(0);
    f.width = f.height = QStringLiteral("100");
    f.border = QStringLiteral("1");
    f.borderColor = f.bgColor = QStringLiteral("#FFFFFF");
    f.spacing = f.padding = QStringLiteral("0");
    return f;
}

void setCounts(benchmark::State& state)
{
    state.counters["lines"] = static_cast<double>(2 + state.range(0) * (state.range(1) + 2));
}

// The lines alone, without the editor.
void BM_TableLines(benchmark::State& state)
{
    const TableFields f = fields(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tableLines(f));
    setCounts(state);
}
BENCHMARK(BM_TableLines)->Args({10000, 10})->Unit(benchmark::kMillisecond);

// The whole "ОК": lines built and appended to a one-line document.
void BM_TableWizardOk(benchmark::State& state)
{
    TSynEdit editor;
    WizardContext c;
    c.editor = &editor;
    TForm10 w(c);
    w.Edit1->setText(QString::number(state.range(0)));
    w.Edit2->setText(QString::number(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        editor.setLines({QStringLiteral("abc")});
        state.ResumeTiming();
        w.Button3Click();
    }
    setCounts(state);
}
BENCHMARK(BM_TableWizardOk)->Args({10000, 10})->Args({1000, 10})->Unit(benchmark::kMillisecond);
// Near the most lines a command appends (kMaxWizardLines).
BENCHMARK(BM_TableWizardOk)->Args({166666, 10})->Unit(benchmark::kMillisecond)->Iterations(2);

// Baseline: the same lines, one line-list write each.
void BM_AppendLineByLine(benchmark::State& state)
{
    TSynEdit editor;
    const QStringList lines = tableLines(fields(int(state.range(0)), int(state.range(1)))).lines;
    for (auto _ : state) {
        state.PauseTiming();
        editor.setLines({QStringLiteral("abc")});
        state.ResumeTiming();
        for (const QString& l : lines)
            editor.addLine(l);
    }
    setCounts(state);
}
BENCHMARK(BM_AppendLineByLine)->Args({10000, 10})->Args({1000, 10})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
