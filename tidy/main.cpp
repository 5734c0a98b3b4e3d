// tidy -f <report> -imu <page>: checks an HTML page with libtidy, leaves a
// Russian report in code page 866 and writes the indented page back.
//
// libtidy 5.6 parses recursively and slows down quadratically on very deep
// nesting, so the work runs in a child process on a large stack; a crash or
// a run over the time limit still leaves a report.
#include "Checker.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr size_t kWorkerStack = size_t(512) * 1024 * 1024;

struct Job {
    QString report;
    QString page;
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

// Seconds a check may take: generous for realistic pages of any allowed
// size. PW_TIDY_TIME_LIMIT (seconds) overrides it, for tests.
int timeLimitSeconds(const QString& page)
{
    bool ok = false;
    const int forced = qEnvironmentVariableIntValue("PW_TIDY_TIME_LIMIT", &ok);
    if (ok && forced > 0)
        return forced;
    const qint64 mb = QFileInfo(page).size() / (1024 * 1024);
    return 60 + int(mb);
}

void sleepMs(long ms)
{
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

int interrupted(const QString& report, const QString& why)
{
    checker::writeReport(report, checker::reportBytes(QStringLiteral("Проверка прервана: ") + why, {}));
    return checker::kInterrupted;
}

int usage()
{
    std::fputs("Использование: tidy -f <файл отчёта> -imu <файл страницы>\n", stderr);
    return checker::kUsage;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 || std::strcmp(argv[1], "-f") != 0 || std::strcmp(argv[3], "-imu") != 0
        || argv[2][0] == '\0' || argv[4][0] == '\0')
        return usage();
    Job job;
    job.report = QFile::decodeName(argv[2]);
    job.page = QFile::decodeName(argv[4]);

    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return runOnLargeStack(job);
    if (child == 0)
        _exit(runOnLargeStack(job));

    const qint64 limitMs = qint64(timeLimitSeconds(job.page)) * 1000;
    qint64 waitedMs = 0;
    long slice = 1;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            return interrupted(job.report, QStringLiteral("сбой при разборе страницы"));
        }
        if (done < 0 && errno != EINTR)
            return interrupted(job.report, QStringLiteral("сбой при разборе страницы"));
        if (waitedMs >= limitMs) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return interrupted(job.report,
                               QStringLiteral("страница разбирается дольше %1 с").arg(limitMs / 1000));
        }
        sleepMs(slice);
        waitedMs += slice;
        slice = std::min(slice * 2, 20L);
    }
}
