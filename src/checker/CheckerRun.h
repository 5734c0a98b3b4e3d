#pragma once
// Paths and command line of a checker run, and its private work directory.
#include <QString>
#include <QStringList>

#include <functional>

class Launcher;

// The private work directory of the current user under tempRoot:
// <tempRoot>/pagewright-<euid>. Created with mode 0700 when missing. An
// existing entry must be a real directory (not a symbolic link) owned by the
// effective user; when its mode is looser than 0700 it is tightened to 0700.
// Anything else raises PwError naming the directory.
QString ensureWorkDir(const QString& tempRoot);
// ensureWorkDir(QDir::tempPath()).
QString checkerWorkDir();

struct CheckerPaths {
    QString checker; // programDir + "/tidy"
    QString report;  // workDir + "/errors.txt"
    QString page;    // workDir + "/temp.htm"
};
CheckerPaths checkerPaths(const QString& programDir, const QString& workDir);

// {"-f", report, "-imu", page}; the program is paths.checker.
QStringList checkerArguments(const CheckerPaths& paths);
// The command line for display: checker -f report -imu page, one blank
// between words, a path holding a blank in double quotes.
QString checkerCommandLine(const CheckerPaths& paths);

// Starts the checker hidden and waits for it in 100 ms slices, calling
// betweenSlices after each. False when it could not start (not reported:
// the run goes on to read whatever report is there).
bool runChecker(Launcher& launcher, const CheckerPaths& paths,
                const std::function<void()>& betweenSlices);
inline constexpr int kCheckerWaitSliceMs = 100;
