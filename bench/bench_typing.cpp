// links: pw_app
// Key press at the end of a page until the screen shows it, through the
// real main window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <memory>
#include <vector>

#include "BenchPages.h"
#include "platform/core/ProgramDir.h"
#include "platform/editor/TSynEdit.h"
#include "platform/services/QtServices.h"
#include "preview/Browser.h"
#include "shell/DocumentModel.h"
#include "shell/FrameContext.h"
#include "shell/Installs.h"
#include "shell/uMain.h"

namespace {

struct Env {
    QTemporaryDir dir;
    Env()
    {
        setProgramDir(dir.path());
        QDir(dir.path()).mkdir("scripts");
        for (const char* n : {"CP.txt", "AC.txt", "scripts/scripts.dat", "editor.tdl", "plugins.dat"}) {
            QFile f(dir.filePath(n));
            f.open(QIODevice::WriteOnly);
            f.write("<a>\r\n");
        }
        QFile ini(dir.filePath("editor.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Syntax]\r\nHighlight=1\r\n");
        TWebBrowser::setEngineEnabled(false);
    }
};

struct PaintWatch : QObject {
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void send(QWidget* w, int k, const QString& text, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, m, text);
    QApplication::sendEvent(w, &release);
}

void BM_KeyToScreenAtEnd(benchmark::State& state, const char* size)
{
    static Env env;
    TfrmMain w(qtServices(), {QString::fromStdString(benchPage(size)), "1"});
    installSubsystems(w.context());
    w.show();
    QApplication::processEvents();
    TSynEdit* ed = w.SynEdit1;
    send(ed, Qt::Key_End, QString(), Qt::ControlModifier);
    for (int i = 0; i < 50; ++i)
        QApplication::processEvents();
    state.counters["caret_line"] = ed->caretY();
    state.counters["lines"] = ed->lineCount();
    state.counters["styled_to"] = double(ed->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
    PaintWatch watch;
    ed->viewport()->installEventFilter(&watch);
    std::vector<double> ms;
    bool letter = true;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        watch.painted = false;
        if (letter)
            send(ed, Qt::Key_A, QStringLiteral("a"));
        else
            send(ed, Qt::Key_Backspace, QString());
        letter = !letter;
        while (!watch.painted)
            QApplication::processEvents();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    w.document().clearModified();
}

} // namespace

BENCHMARK_CAPTURE(BM_KeyToScreenAtEnd, page_100k, "100k")->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_KeyToScreenAtEnd, page_10m, "10m")->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_KeyToScreenAtEnd, page_50m, "50m")->Unit(benchmark::kMillisecond)->Iterations(200);

#include "BenchApp.h"
int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
