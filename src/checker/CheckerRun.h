#pragma once
// Paths and command line of a checker run, and its private work directory.
#include <QString>
#include <QStringList>

#include <functional>

namespace pw {

class Launcher;

// The work files every run overwrites, in the work directory.
inline constexpr char kCheckerPageFile[] = "temp.htm";
inline constexpr char kCheckerReportFile[] = "errors.txt";

// A private directory of the effective user, <parent>/<name>, with its two
// work files made safe: created with mode 0700 when missing; an own
// directory with a looser mode is tightened to 0700. When the name stands
// for anything else (a symbolic link, a file, a directory of another user),
// or a work file cannot be made safe, a fresh directory
// <parent>/<name>-XXXXXX made with mkdtemp serves for the rest of the
// process instead, so that no other user can block or redirect the run.
//
// The directory is opened without following a link, and every step inside
// it goes through that descriptor. Work files: an entry that is not a
// regular file owned by the user with a single link is taken out without
// being looked into (a planted symbolic link, FIFO or hard link loses its
// name only; a directory, which another user may have planted while the
// directory was open to others, is never walked: it is moved aside under a
// hidden name), and a missing file is created without following links
// (O_CREAT | O_EXCL | O_NOFOLLOW, mode 0600).
//
// Raises PwError naming the directory when neither can be had (the parent
// is missing or not writable).
QString ensurePrivateDir(const QString& parent, const QString& name);

// ensurePrivateDir(tempRoot, "pagewright-<euid>").
QString ensureWorkDir(const QString& tempRoot);

// The work directory of this user: "pagewright" in the user's runtime
// directory ($XDG_RUNTIME_DIR) when that is set and is a directory of the
// user's own that nobody else may enter; otherwise ensureWorkDir under the
// directory for temporary files.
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

} // namespace pw
