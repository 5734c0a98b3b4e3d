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
#include <cmath>
#include <vector>

#include "BenchApp.h"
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

struct Run {
    QString arg1;
    bool webAtStart = false;
};

// Each iteration starts the program once per run, in turn; the highest mark
// of each run over the iterations, or an empty list when one did not start.
std::vector<double> highest(benchmark::State& state, const std::vector<Run>& runs)
{
    std::vector<double> mb(runs.size(), 0.0);
    for (auto _ : state)
        for (std::size_t i = 0; i < runs.size(); ++i)
            mb[i] = std::max(mb[i], highWaterMark(runs[i].arg1, runs[i].webAtStart));
    if (*std::min_element(mb.begin(), mb.end()) <= 0) {
        state.SkipWithError("the program did not run");
        return {};
    }
    return mb;
}

void BM_HighWaterNoPage(benchmark::State& state)
{
    const std::vector<double> mb = highest(state, {{QStringLiteral("1"), false}, {QStringLiteral("1"), true}});
    if (mb.empty())
        return;
    state.counters["hwm_MB"] = mb[0];
    state.counters["web_at_start_MB"] = mb[1];
    state.counters["ratio_to_web_at_start"] = mb[0] / mb[1];
}
BENCHMARK(BM_HighWaterNoPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HighWater50MB(benchmark::State& state)
{
    const QString page = QString::fromStdString(benchPage("50m"));
    const std::vector<double> mb = highest(state, {{page, false}, {page, true}, {QStringLiteral("1"), false}});
    if (mb.empty())
        return;
    state.counters["hwm_MB"] = mb[0];
    state.counters["web_at_start_MB"] = mb[1];
    state.counters["no_page_MB"] = mb[2];
    state.counters["ratio_to_web_at_start"] = mb[0] / mb[1];
    // What the page adds, per byte of the file.
    state.counters["page_bytes_per_file_byte"] = (mb[0] - mb[2]) * 1024.0 * 1024.0 / double(QFile(page).size());
}
BENCHMARK(BM_HighWater50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksUnder<QCoreApplication>(argc, argv);
}
