// tidy -f <report> -imu <page>: checks an HTML page with libtidy, leaves a
// Russian report in code page 866 and writes the indented page back.
//
// libtidy 5.6 parses recursively and slows down quadratically on very deep
// nesting, so the work runs in a child process on a large stack; a crash or
// a run over the time limit still leaves a report.
#include "Checker.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pw::tidy;

namespace {

constexpr size_t kWorkerStack = size_t(512) * 1024 * 1024;

struct Job {
    std::string report;
    std::string page;
    int exitCode = checker::kInterrupted;
};

void* work(void* p)
{
    auto* job = static_cast<Job*>(p);
    job->exitCode = checker::run(job->report, job->page);
    return nullptr;
}

int runOnLargeStack(Job& job)
{
    pthread_attr_t attr;
    pthread_t thread;
    bool started = false;
    if (pthread_attr_init(&attr) == 0) {
        started = pthread_attr_setstacksize(&attr, kWorkerStack) == 0
            && pthread_create(&thread, &attr, work, &job) == 0;
        pthread_attr_destroy(&attr);
    }
    if (started)
        pthread_join(thread, nullptr);
    else
        work(&job);
    return job.exitCode;
}

// PW_TIDY_TIME_LIMIT (seconds) overrides the limit, for tests.
long timeLimitSeconds(const std::string& page)
{
    if (const char* forced = std::getenv("PW_TIDY_TIME_LIMIT")) {
        char* end = nullptr;
        const long v = std::strtol(forced, &end, 10);
        if (end && *end == '\0' && v > 0)
            return v;
    }
    struct stat st;
    return checker::timeLimitSeconds(::stat(page.c_str(), &st) == 0 ? int64_t(st.st_size) : 0);
}

int interrupted(const std::string& report, const std::string& why)
{
    checker::writeReport(report, checker::reportBytes("Проверка прервана: " + why, {}));
    return checker::kInterrupted;
}

int usage()
{
    std::fputs("Использование: tidy -f <файл отчёта> -imu <файл страницы>\n", stderr);
    return checker::kUsage;
}

int childResult(int status, const std::string& report)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return interrupted(report, "сбой при разборе страницы");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 || std::strcmp(argv[1], "-f") != 0 || std::strcmp(argv[3], "-imu") != 0
        || argv[2][0] == '\0' || argv[4][0] == '\0')
        return usage();
    Job job;
    job.report = argv[2];
    job.page = argv[4];
    const long limit = timeLimitSeconds(job.page);

    // The child's end arrives as SIGCHLD, waited for with a time-out.
    sigset_t chld, old;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    sigprocmask(SIG_BLOCK, &chld, &old);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        sigprocmask(SIG_SETMASK, &old, nullptr);
        return runOnLargeStack(job);
    }
    if (child == 0) {
        sigprocmask(SIG_SETMASK, &old, nullptr);
        // libtidy runs on a thread of its own; in the main heap its many
        // small allocations are as cheap as in a single-threaded program
        mallopt(M_ARENA_MAX, 1);
        _exit(runOnLargeStack(job));
    }

    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += limit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return childResult(status, job.report);
        if (done < 0 && errno != EINTR)
            return interrupted(job.report, "сбой при разборе страницы");
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        long long leftNs = (deadline.tv_sec - now.tv_sec) * 1000000000ll + (deadline.tv_nsec - now.tv_nsec);
        if (leftNs <= 0) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return interrupted(job.report, "страница разбирается дольше " + std::to_string(limit) + " с");
        }
        const timespec wait{time_t(leftNs / 1000000000ll), long(leftNs % 1000000000ll)};
        sigtimedwait(&chld, nullptr, &wait);
    }
}
