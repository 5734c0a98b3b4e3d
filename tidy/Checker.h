#pragma once
// The checker's work: libtidy over the page, the report, the write-back.
#include <cstdint>
#include <string>
#include <vector>

namespace pw::tidy::checker {

// Exit codes of the program.
enum ExitCode {
    kClean = 0,        // no problems
    kWarnings = 1,     // warnings or notes only
    kErrors = 2,       // errors (the page is not rewritten)
    kFileFailure = 3,  // the page could not be read or written, or the report not written
    kUsage = 4,        // wrong command line
    kInterrupted = 5,  // the check crashed or ran out of time
};

struct Problem {
    int line = 0;
    int column = 0;
    int level = 0;      // TidyReportLevel
    unsigned code = 0;  // TidyStrings, 0 for the program's own notes
    std::string description;  // UTF-8
};

// Pages above this size are refused (libtidy needs some 13 bytes per byte).
constexpr int64_t kMaxPageBytes = 128ll * 1024 * 1024;

// The written page may be at most this multiple of the page read, plus the
// margin; deeper indentation is not written back.
constexpr int64_t kMaxGrowth = 16;
constexpr int64_t kGrowthMargin = 1024 * 1024;

// Seconds a check of a page of that size may take before it is stopped:
// every realistic page of up to 10 MB is checked in a fraction of the 10 s;
// larger pages get a second for each further megabyte.
long timeLimitSeconds(int64_t pageBytes);

// The report's first line: counts of the problems and what happened to the page.
std::string summaryLine(const std::vector<Problem>& problems, const std::string& note);

// The whole report in code page 866 with CR LF: first line, one line per
// problem ("line:column:kind: description"), an empty line.
std::string reportBytes(const std::string& firstLine, const std::vector<Problem>& problems);

// Writes the report atomically; false when it cannot be written.
bool writeReport(const std::string& reportPath, const std::string& bytes);

// The whole run for one page; returns the exit code.
int run(const std::string& reportPath, const std::string& pagePath);

} // namespace pw::tidy::checker
