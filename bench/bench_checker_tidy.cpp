// links: pw_core pw_libtidy
// The checker on the realistic 1 MB page: libtidy alone in process (parse,
// repair, diagnostics, indented output), and the whole tidy program run as
// a process (page written back, report in code page 866).
#include <benchmark/benchmark.h>

#include "BenchPages.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#if defined(PW_HAVE_LIBTIDY)
#include <tidy.h>
#include <tidybuffio.h>
#endif

namespace {

#if defined(PW_HAVE_LIBTIDY)
Bool TIDY_CALL quiet(TidyMessage)
{
    return no;
}

void BM_LibtidyInProcess(benchmark::State& state, const char* size)
{
    const std::string page = benchPageBytes(size);
    for (auto _ : state) {
        TidyDoc doc = tidyCreate();
        tidySetMessageCallback(doc, quiet);
        tidySetInCharEncoding(doc, "utf8");
        tidySetOutCharEncoding(doc, "utf8");
        tidyOptParseValue(doc, "indent", "auto");
        tidyOptParseValue(doc, "uppercase-tags", "yes");
        TidyBuffer in, out;
        tidyBufInit(&in);
        tidyBufInit(&out);
        tidyBufAttach(&in, reinterpret_cast<byte*>(const_cast<char*>(page.data())), uint(page.size()));
        tidyParseBuffer(doc, &in);
        tidyCleanAndRepair(doc);
        tidyRunDiagnostics(doc);
        tidySaveBuffer(doc, &out);
        benchmark::DoNotOptimize(out.size);
        tidyBufDetach(&in);
        tidyBufFree(&out);
        tidyRelease(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK_CAPTURE(BM_LibtidyInProcess, 1m, "1m")->Unit(benchmark::kMillisecond);
#endif

QString tidyProgram()
{
#if defined(PW_TIDY_PROGRAM)
    return QStringLiteral(PW_TIDY_PROGRAM);
#else
    return QStringLiteral(PW_PAGES_DIR "/../bin/tidy");
#endif
}

void BM_TidyProgram(benchmark::State& state, const char* size)
{
    const QByteArray page = QByteArray::fromStdString(benchPageBytes(size));
    QTemporaryDir dir;
    const QString pagePath = dir.filePath(QStringLiteral("temp.htm"));
    const QString reportPath = dir.filePath(QStringLiteral("errors.txt"));
    for (auto _ : state) {
        state.PauseTiming();
        {
            QFile f(pagePath);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(page) != page.size()) {
                state.SkipWithError("cannot write the page");
                break;
            }
        }
        state.ResumeTiming();
        QProcess p;
        p.start(tidyProgram(), {QStringLiteral("-f"), reportPath, QStringLiteral("-imu"), pagePath});
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() > 2) {
            state.SkipWithError("tidy failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK_CAPTURE(BM_TidyProgram, 1m, "1m")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_TidyProgram, 10m, "10m")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
