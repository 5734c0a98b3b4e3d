// links: pw_editor pw_lexers pw_core
// Saving and the preview file: the editor's save of ordinary pages and of a
// page held on one line, and one keystroke in the middle of the 50 MB page
// followed by the rewrite of the preview file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "BenchPages.h"
#include "Highlighters.h"
#include "TSynEdit.h"

#include <string>

namespace {

using Sci = QsciScintillaBase;

void key(TSynEdit& ed, int k, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(&ed, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(&ed, &release);
}

// The save of a loaded page to a new file beside the build (the same disk).
void saveBench(benchmark::State& state, const std::string& pagePath)
{
    const QString path = QString::fromStdString(pagePath);
    QTemporaryDir dir(QFileInfo(path).absolutePath() + QStringLiteral("/save-XXXXXX"));
    TSynEdit ed;
    ed.loadFromFile(path);
    const QString out = dir.filePath(QStringLiteral("out.html"));
    for (auto _ : state)
        ed.saveToFile(out);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_Save(benchmark::State& state, const char* size)
{
    saveBench(state, benchPage(size));
}
BENCHMARK_CAPTURE(BM_Save, 10MB, "10m")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, 50MB, "50m")->Unit(benchmark::kMillisecond);

void BM_SaveOneLine(benchmark::State& state, const char* size)
{
    saveBench(state, benchOneLinePage(size));
}
BENCHMARK_CAPTURE(BM_SaveOneLine, 50MB, "50m")->Unit(benchmark::kMillisecond);

// A shown editor with the multi-language highlighter, the 50 MB page loaded
// and the caret in the middle.
struct Typing {
    Typing()
    {
        ed.resize(880, 500);
        ed.setHighlighter(&set.multi);
        ed.show();
        ed.loadFromFile(QString::fromStdString(benchPage("50m")));
        ed.setCaretY(ed.lineCount() / 2);
        ed.setCaretX(1);
        ed.SendScintilla(Sci::SCI_SCROLLCARET);
        QApplication::processEvents();
    }
    // A letter and Backspace in turn, so the text keeps its size.
    void keystroke()
    {
        if (letter)
            key(ed, Qt::Key_A, QStringLiteral("a"));
        else
            key(ed, Qt::Key_Backspace, QString());
        letter = !letter;
    }
    lex::HighlighterSet set;
    TSynEdit ed;
    QTemporaryDir dir;
    QString preview = dir.filePath(QStringLiteral("temp.htm"));
    bool letter = true;
};

// Keystroke alone: the baseline for the two below.
void BM_Keystroke50MB(benchmark::State& state)
{
    Typing t;
    for (auto _ : state)
        t.keystroke();
}
BENCHMARK(BM_Keystroke50MB)->Unit(benchmark::kMillisecond);

// Keystroke, then the preview file rewritten: as a saved document is
// (written beside, flushed to the disk, renamed), or as the scratch file it
// is (in place, no flush to the disk, no rename).
void BM_KeystrokeAndPreview50MB(benchmark::State& state, bool scratch)
{
    Typing t;
    for (auto _ : state) {
        t.keystroke();
        if (scratch)
            t.ed.saveToScratchFile(t.preview);
        else
            t.ed.saveToFile(t.preview);
    }
}
BENCHMARK_CAPTURE(BM_KeystrokeAndPreview50MB, as_save, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeAndPreview50MB, scratch, true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runQtBenchmarks(argc, argv);
}
