// links: pw_app
// The memory high-water mark (VmHWM) of the real program started as a
// process, once it has settled (on the display of the benchmark, e.g. under
// xvfb-run, or else on the offscreen platform, which makes no OpenGL
// context and so holds less): with no page and
// with the 50 MB page. Each run is measured beside the same program with the
// web engine loaded at start (PW_BENCH_WEB_AT_START, the start-up the program
// had while the engine was linked into it), and the 50 MB page also beside
// the program with no page.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>

#include "BenchPages.h"

namespace {

QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Pagewrite");
}

// A line "Key:  123 kB" of /proc/PID/status, in MB; -1 when missing.
double statusMb(qint64 pid, const char* key)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Starts the program on `arg1`, waits until its resident size has not moved
// for a second (at most 30 s), and gives its high-water mark in MB.
double highWaterMark(const QString& arg1, bool webAtStart)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (webAtStart)
        env.insert(QStringLiteral("PW_BENCH_WEB_AT_START"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("PW_BENCH_WEB_AT_START"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program(), {arg1, QStringLiteral("1")});
    if (!p.waitForStarted())
        return -1;
    QElapsedTimer total, still;
    total.start();
    still.start();
    double last = 0;
    while (total.elapsed() < 30000) {
        QThread::msleep(100);
        const double rss = statusMb(p.processId(), "VmRSS:");
        if (rss < 0)
            break;
        if (std::abs(rss - last) > 0.25) {
            last = rss;
            still.restart();
        } else if (still.elapsed() >= 1000 && total.elapsed() >= 1500) {
            break;
        }
    }
    const double hwm = statusMb(p.processId(), "VmHWM:");
    p.kill();
    p.waitForFinished();
    return hwm;
}

void report(benchmark::State& state, const char* name, const std::vector<double>& mb)
{
    state.counters[name] = *std::max_element(mb.begin(), mb.end());
}

void BM_HighWaterNoPage(benchmark::State& state)
{
    std::vector<double> lazy, atStart;
    for (auto _ : state) {
        lazy.push_back(highWaterMark(QStringLiteral("1"), false));
        atStart.push_back(highWaterMark(QStringLiteral("1"), true));
    }
    if (*std::min_element(lazy.begin(), lazy.end()) <= 0) {
        state.SkipWithError("the program did not run");
        return;
    }
    report(state, "hwm_MB", lazy);
    report(state, "web_at_start_MB", atStart);
    state.counters["ratio_to_web_at_start"] = state.counters["hwm_MB"] / state.counters["web_at_start_MB"];
}
BENCHMARK(BM_HighWaterNoPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HighWater50MB(benchmark::State& state)
{
    const QString page = QString::fromStdString(benchPage("50m"));
    std::vector<double> lazy, atStart, empty;
    for (auto _ : state) {
        lazy.push_back(highWaterMark(page, false));
        atStart.push_back(highWaterMark(page, true));
        empty.push_back(highWaterMark(QStringLiteral("1"), false));
    }
    if (*std::min_element(lazy.begin(), lazy.end()) <= 0) {
        state.SkipWithError("the program did not run");
        return;
    }
    report(state, "hwm_MB", lazy);
    report(state, "web_at_start_MB", atStart);
    report(state, "no_page_MB", empty);
    state.counters["ratio_to_web_at_start"] = state.counters["hwm_MB"] / state.counters["web_at_start_MB"];
    // What the page adds, per byte of the file.
    state.counters["page_bytes_per_file_byte"] = (state.counters["hwm_MB"] - state.counters["no_page_MB"])
        * 1024.0 * 1024.0 / double(QFile(page).size());
}
BENCHMARK(BM_HighWater50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
