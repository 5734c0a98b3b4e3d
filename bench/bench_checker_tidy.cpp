// links: pw_libtidy
// The checker program against Debian's own tidy command (package "tidy",
// the same libtidy) on the generated 1 MB and 10 MB pages, both run as
// processes in the same benchmark, turn about, each on a fresh copy of the
// page and with the same libtidy options. Time is the wall-clock time of a
// run, memory the child's maximum resident set size (wait4).
//
// Counters: ours_ms / debian_ms (medians of the wall-clock time) and
// time_ratio, ours_cpu_ms / debian_cpu_ms (medians of user + system time,
// which a busy machine disturbs less) and cpu_ratio, ours_rss_mb /
// debian_rss_mb (maxima) and rss_ratio. Without /usr/bin/tidy the
// comparison is skipped with a message.
//
// BM_LibtidyInProcess is libtidy alone in this process (parse, repair,
// diagnostics, indented output to memory), for profiling.
#include <benchmark/benchmark.h>

#include "BenchPages.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <cstdlib>
#include <cstdint>

#if defined(PW_HAVE_LIBTIDY)
#include <tidy.h>
#include <tidybuffio.h>
#endif

// POSIX leaves the declaration of environ to the program; it is passed on so that the child runs
// with this process's environment.
extern char** environ;

namespace {

const char* const kDebianTidy = "/usr/bin/tidy";

// The libtidy options the checker program sets beside -imu.
const std::vector<std::string> kSameOptions = {
    "--keep-tabs", "yes", "--literal-attributes", "yes", "--lower-literals", "no", "--tidy-mark", "no"};

// A path set by the build wins; otherwise the program is looked for relative to the pages
// directory.
std::string ourProgram()
{
#if defined(PW_TIDY_PROGRAM)
    return PW_TIDY_PROGRAM;
#else
    return PW_PAGES_DIR "/../bin/tidy";
#endif
}

// The defaults describe a run that never started: ok stays false and the figures stay zero when
// the spawn fails.
struct RunResult {
    bool ok = false;
    double ms = 0;
    double cpuMs = 0;
    long maxRssKb = 0;
};

// For example, 1 s and 250000 µs give 1250 ms.
double milliseconds(const timeval& t)
{
    return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0;
}

// Spawns argv[0] with both outputs discarded, waits for it and reports its cost. posix_spawn does
// not search PATH, so argv[0] has to be a path to the program.
RunResult runProcess(const std::vector<std::string>& argv)
{
    // The pointers borrow the strings of argv, which outlive the spawn; the list must end with a
    // null pointer. The cast is there because posix_spawn takes non-const char pointers.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    RunResult r;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    // posix_spawn returns the error number itself instead of setting errno, so any nonzero result
    // means that there is no child to wait for.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return r;
    }
    int status = 0;
    struct rusage usage {};
    // A signal can interrupt the wait, so it is repeated on EINTR. wait4 fills usage for this one
    // child, which keeps the figures of earlier runs out of it.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    r.ms = std::chrono::duration<double, std::milli>(end - start).count();
    r.maxRssKb = usage.ru_maxrss;
    r.cpuMs = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    // 0 clean, 1 warnings, 2 errors: the check ran
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) <= 2;
    return r;
}

// Truncates whatever the previous round left, so each run starts from the same bytes.
bool writePage(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(f);
}

// Takes a copy because it sorts. {3, 1, 2} gives 2, {4, 1, 3, 2} gives 2.5, and an empty list
// gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Runs both programs once per iteration and keeps their figures in parallel lists. Only the
// checker's time is handed to the library as the iteration time; the comparison itself is in the
// counters.
void BM_CheckerAgainstDebianTidy(benchmark::State& state, const char* size)
{
    struct stat st;
    if (::stat(kDebianTidy, &st) != 0) {
        state.SkipWithError("Debian's tidy is not installed (apt-get install tidy); nothing to compare with");
        return;
    }
    const std::string page = benchPageBytes(size);
    char dirTemplate[] = "/tmp/pw-bench-tidy-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        state.SkipWithError("cannot make a temporary directory");
        return;
    }
    const std::string dir = dirTemplate;
    const std::string ourPage = dir + "/temp.htm", ourReport = dir + "/errors.txt";
    const std::string debPage = dir + "/deb.htm", debReport = dir + "/deb.txt";
    std::vector<std::string> ours = {ourProgram(), "-f", ourReport, "-imu", ourPage};
    // The -m in -imu makes tidy rewrite its input file, which is why each program has a page of
    // its own and why both are written anew in every round.
    std::vector<std::string> debian = {kDebianTidy, "-q", "-f", debReport, "-imu"};
    debian.insert(debian.end(), kSameOptions.begin(), kSameOptions.end());
    debian.push_back(debPage);

    std::vector<double> ourMs, debMs, ourCpu, debCpu;
    long ourRss = 0, debRss = 0;
    // Flipped after every round, so that neither program always runs second, when caches may
    // already be warm from the other.
    bool debianFirst = false;
    for (auto _ : state) {
        if (!writePage(ourPage, page) || !writePage(debPage, page)) {
            state.SkipWithError("cannot write the page");
            break;
        }
        RunResult a, b;
        if (debianFirst) {
            b = runProcess(debian);
            a = runProcess(ours);
        } else {
            a = runProcess(ours);
            b = runProcess(debian);
        }
        debianFirst = !debianFirst;
        if (!a.ok || !b.ok) {
            // If both runs failed, the message names the checker, since a.ok is tested first.
            state.SkipWithError(a.ok ? "Debian's tidy failed" : "the checker program failed");
            break;
        }
        // Manual time is given in seconds, hence the division.
        state.SetIterationTime(a.ms / 1000.0);
        ourMs.push_back(a.ms);
        debMs.push_back(b.ms);
        ourCpu.push_back(a.cpuMs);
        debCpu.push_back(b.cpuMs);
        ourRss = std::max(ourRss, a.maxRssKb);
        debRss = std::max(debRss, b.maxRssKb);
    }
    // Reached after a break too. The files go first because rmdir removes only an empty directory.
    for (const std::string& f : {ourPage, ourReport, debPage, debReport})
        std::remove(f.c_str());
    ::rmdir(dir.c_str());
    // Without one complete round there are no medians to report.
    if (ourMs.empty())
        return;
    const double o = median(ourMs), d = median(debMs);
    state.counters["ours_ms"] = o;
    state.counters["debian_ms"] = d;
    // Below 1 the checker is faster: 300 ms against 400 ms gives 0.75. A zero divisor gives 0
    // instead.
    state.counters["time_ratio"] = d > 0 ? o / d : 0;
    const double oc = median(ourCpu), dc = median(debCpu);
    state.counters["ours_cpu_ms"] = oc;
    state.counters["debian_cpu_ms"] = dc;
    state.counters["cpu_ratio"] = dc > 0 ? oc / dc : 0;
    // Linux reports ru_maxrss in kilobytes, so dividing by 1024 gives megabytes.
    state.counters["ours_rss_mb"] = double(ourRss) / 1024.0;
    state.counters["debian_rss_mb"] = double(debRss) / 1024.0;
    state.counters["rss_ratio"] = debRss > 0 ? double(ourRss) / double(debRss) : 0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
// The number of rounds is fixed, so the medians rest on 40 pairs here and on 12 for the larger
// page.
BENCHMARK_CAPTURE(BM_CheckerAgainstDebianTidy, 1m, "1m")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK_CAPTURE(BM_CheckerAgainstDebianTidy, 10m, "10m")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);

#if defined(PW_HAVE_LIBTIDY)
// Returning no tells libtidy not to output the message, so diagnostics are still worked out but
// not printed.
Bool TIDY_CALL quiet(TidyMessage)
{
    return no;
}

// Each iteration builds and releases its own document, so no parse state or option carries over,
// and creation and option setting are part of the time.
void BM_LibtidyInProcess(benchmark::State& state, const char* size)
{
    const std::string page = benchPageBytes(size);
    for (auto _ : state) {
        TidyDoc doc = tidyCreate();
        tidySetMessageCallback(doc, quiet);
        tidySetInCharEncoding(doc, "utf8");
        tidySetOutCharEncoding(doc, "utf8");
        // These two calls stand for the i and u of -imu; nothing stands for m, as the result goes
        // to a buffer.
        tidyOptParseValue(doc, "indent", "auto");
        tidyOptParseValue(doc, "uppercase-tags", "yes");
        // The list alternates names and values, so it is walked in pairs. Skipping two characters
        // drops the dashes: "--keep-tabs" becomes "keep-tabs".
        for (size_t i = 0; i + 1 < kSameOptions.size(); i += 2)
            tidyOptParseValue(doc, kSameOptions[i].c_str() + 2, kSameOptions[i + 1].c_str());
        TidyBuffer in, out;
        tidyBufInit(&in);
        tidyBufInit(&out);
        // The buffer borrows the storage of page, without a copy. It must therefore be detached
        // below and not freed, while out owns its memory and is freed.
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

} // namespace

BENCHMARK_MAIN();
