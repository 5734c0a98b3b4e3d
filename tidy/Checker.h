#pragma once
// The checker's work: libtidy over the page, the report, the write-back.
#include <QByteArray>
#include <QList>
#include <QString>

namespace checker {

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
    unsigned code = 0;  // TidyStrings
    QString description;
};

struct CheckResult {
    QList<Problem> problems;  // in report order
    int errorCount = 0;       // libtidy's count; errors suppress the output
    bool haveOutput = false;  // output may be written back
    bool tooDeep = false;     // indenting would blow the output up
    QByteArray output;
};

// Pages above this size are refused (libtidy needs some 13 bytes per byte).
constexpr qint64 kMaxPageBytes = 128ll * 1024 * 1024;

// libtidy encoding for the page: "utf8" for valid UTF-8 with non-ASCII
// bytes, otherwise "raw", which passes every byte through unchanged.
const char* pageEncoding(const QByteArray& page);

// libtidy over the page with indent, upper-case tags and the page's
// encoding; adds the checks libtidy leaves out for some doctypes (table
// summary, script type, "</" inside script and style).
CheckResult checkPage(const QByteArray& page);

// The report's first line: counts of the problems and what happened to the page.
QString summaryLine(const QList<Problem>& problems, const QString& note);

// The whole report in code page 866 with CR LF: first line, one line per
// problem ("line:column:kind: description"), an empty line.
QByteArray reportBytes(const QString& firstLine, const QList<Problem>& problems);

// Writes the report atomically; false when it cannot be written.
bool writeReport(const QString& reportPath, const QByteArray& bytes);

// The whole run for one page; returns the exit code.
int run(const QString& reportPath, const QString& pagePath);

} // namespace checker
