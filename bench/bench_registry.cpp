// links: pw_logic
// The registry store on a disk file, as the options window's OK uses it.
//  - One value written into a store holding the program's registrations
//    (read, change, atomic replace under the lock), and the same store read.
//  - The OK's integration steps with every box checked: 16 changes of the
//    store and Opera's key.
//  - Reading a store of 100,000 keys below one key, each with a value (a
//    store grown large must not take longer than its size).
// Each figure also comes as a ratio ("x_base") to one key written into an
// editor.ini of 31 keys in the same process: the same read-modify-write of a
// small file with the same atomic write.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/IniFile.h"
#include "platform/services/FileRegistry.h"
#include "platform/services/RegistryTree.h"
#include "settings/EditorSettings.h"
#include "settings/Integration.h"

using namespace pw;

namespace {

using Clock = std::chrono::steady_clock;
using Root = Registry::Root;

const QString kProgram = QStringLiteral("/opt/Velmora Pagewright/Pagewrite");

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString file(const QString& name)
{
    return folder().filePath(name);
}

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// One key of a full editor.ini, written many times: the median in ms.
double iniBaselineMs()
{
    static const double ms = [] {
        IniFile ini(file(QStringLiteral("editor.ini")));
        pw::writeHighlightSwitch(ini, true);
        pw::writeColourKeyValues(ini, QVector<lex::Color>(30, 0));
        std::vector<double> runs;
        for (int i = 0; i < 51; ++i) {
            const auto t0 = Clock::now();
            ini.writeInteger(QStringLiteral("HTML"), QStringLiteral("Tags"), i);
            runs.push_back(msSince(t0));
        }
        std::sort(runs.begin(), runs.end());
        return runs[runs.size() / 2];
    }();
    return ms;
}

// A store with every registration of the integration page and both buttons.
FileRegistry registeredStore()
{
    FileRegistry r(file(QStringLiteral("registry")), file(QStringLiteral("machine-registry")));
    IniFile opera(file(QStringLiteral("opera6.ini")));
    pw::applyIntegration(r, opera, {true, true, true, true}, kProgram);
    pw::addExplorerVerbs(r, kProgram);
    pw::makeDefaultHtmlEditor(r, kProgram);
    return r;
}

void BM_Baseline_IniKeyWrite(benchmark::State& state)
{
    IniFile ini(file(QStringLiteral("editor.ini")));
    iniBaselineMs();
    int i = 0;
    for (auto _ : state)
        ini.writeInteger(QStringLiteral("HTML"), QStringLiteral("Tags"), ++i);
}
BENCHMARK(BM_Baseline_IniKeyWrite)->Unit(benchmark::kMillisecond);

void BM_StoreValueWrite(benchmark::State& state)
{
    FileRegistry r = registeredStore();
    const double base = iniBaselineMs();
    double total = 0;
    int i = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!r.writeString(Root::CurrentUser, QStringLiteral("Software\\Microsoft\\Internet Explorer\\Default HTML Editor"),
                           QStringLiteral("Description"), QString::number(++i))) {
            state.SkipWithError("the write failed");
            return;
        }
        total += msSince(t0);
    }
    state.counters["x_base"] = total / static_cast<double>(state.iterations()) / base;
}
BENCHMARK(BM_StoreValueWrite)->Unit(benchmark::kMillisecond);

void BM_StoreValueRead(benchmark::State& state)
{
    FileRegistry r = registeredStore();
    const double base = iniBaselineMs();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::optional<QString> v = r.readString(Root::ClassesRoot, QStringLiteral("cssfile\\shell\\edit\\command"), QString());
        total += msSince(t0);
        if (!v) {
            state.SkipWithError("the value is missing");
            return;
        }
    }
    state.counters["x_base"] = total / static_cast<double>(state.iterations()) / base;
}
BENCHMARK(BM_StoreValueRead)->Unit(benchmark::kMicrosecond);

void BM_OkIntegrationAllChecked(benchmark::State& state)
{
    FileRegistry r = registeredStore();
    IniFile opera(file(QStringLiteral("opera6.ini")));
    const double base = iniBaselineMs();
    double total = 0;
    bool on = false;
    for (auto _ : state) {
        // Alternately off and on, so that every step changes the store.
        on = !on;
        const auto t0 = Clock::now();
        pw::applyIntegration(r, opera, {on, on, on, on}, kProgram);
        total += msSince(t0);
    }
    state.counters["x_base"] = total / static_cast<double>(state.iterations()) / base;
}
BENCHMARK(BM_OkIntegrationAllChecked)->Unit(benchmark::kMillisecond);

QByteArray wideStore()
{
    RegistryTree t;
    for (int i = 0; i < 100000; ++i) {
        const QStringList key{QStringLiteral("Software"), QStringLiteral("Key %1").arg(i)};
        t.createKey(Root::CurrentUser, key);
        t.setValue(Root::CurrentUser, key, QString(), QString::number(i));
    }
    return t.toText();
}

void BM_StoreParse100kKeys(benchmark::State& state)
{
    const QByteArray text = wideStore();
    for (auto _ : state) {
        const std::optional<RegistryTree> t = RegistryTree::fromText(text);
        if (!t) {
            state.SkipWithError("the store did not read");
            return;
        }
        benchmark::DoNotOptimize(&*t);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_StoreParse100kKeys)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
