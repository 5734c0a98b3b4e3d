// links: pw_app
// The main window's change-event path: one keystroke in the editor, the
// change event and the preview file's upkeep (written at once below 2 MB,
// when typing pauses above); on the 1 MB, 10 MB and 50 MB pages. The write
// that a pause in typing brings, at 50 MB. And a whole checker run through
// the window on the 1 MB page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string>

#include "BenchPages.h"
#include "BenchWindow.h"
#include "platform/core/ProgramDir.h"
#include "platform/editor/TSynEdit.h"
#include "platform/services/QtServices.h"
#include "preview/Browser.h"
#include "preview/PreviewFile.h"
#include "shell/FrameContext.h"
#include "checker/CheckerPanel.h"
#include "shell/DocumentModel.h"
#include "shell/Installs.h"
#include "shell/uMain.h"

#include <QDir>
#include <QFile>

using namespace pw;

namespace {

void env()
{
    BenchProgramDir::enter(false);
}

void keystroke(TfrmMain& w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(w.SynEdit1, &press);
}

// The window over a page, shown, the caret in the middle of the page.
std::unique_ptr<TfrmMain> windowInTheMiddleOf(const std::string& page)
{
    env();
    auto w = std::make_unique<TfrmMain>(qtServices(), QStringList{QString::fromStdString(page), "1"});
    installSubsystems(w->context());
    w->show();
    QApplication::processEvents();
    w->SynEdit1->setCaretY(w->SynEdit1->lineCount() / 2);
    return w;
}

void BM_KeystrokeWithPreviewRewrite(benchmark::State& state, const char* size)
{
    const std::string page = benchPage(size);
    const auto window = windowInTheMiddleOf(page);
    TfrmMain& w = *window;
    for (auto _ : state) {
        keystroke(w);
        QApplication::processEvents();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(QFile(QString::fromStdString(page)).size()));
    w.document().clearModified();
}

// A keystroke and the preview write a pause in typing brings.
void BM_KeystrokeAndPreviewAtPause50MB(benchmark::State& state)
{
    const auto window = windowInTheMiddleOf(benchPage("50m"));
    TfrmMain& w = *window;
    for (auto _ : state) {
        keystroke(w);
        w.context().previewFile.flush();
    }
    w.document().clearModified();
}

void BM_CheckerRun(benchmark::State& state)
{
    env();
    if (!QFile::exists(QString(programDir()) + "/tidy")) {
        state.SkipWithError("checker not built");
        return;
    }
    TfrmMain w(qtServices(), {QString::fromStdString(benchPage("1m")), "1"});
    installSubsystems(w.context());
    w.show();
    QApplication::processEvents();
    CheckerPanel& checker = *w.findChild<CheckerPanel*>();
    for (auto _ : state)
        checker.TBXItem130Click();
    state.counters["rows"] = double(checker.panel(0).toInt());
}

} // namespace

BENCHMARK_CAPTURE(BM_KeystrokeWithPreviewRewrite, page_1m, "1m")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeWithPreviewRewrite, page_10m, "10m")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeWithPreviewRewrite, page_50m, "50m")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeAndPreviewAtPause50MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckerRun)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
