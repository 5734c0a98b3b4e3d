#pragma once
// Runs the tidy program over a page in a temporary directory and reads its
// report back.
#include "CodePage.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

struct TidyRun {
    int exitCode = -1;
    bool crashed = false;
    QByteArray reportBytes;
    QString report;          // decoded from code page 866
    QStringList lines;       // report lines, split at CR LF
    QByteArray pageAfter;    // the page file after the run
    QByteArray stdOut;
    QByteArray stdErr;

    QString firstLine() const { return lines.value(0); }
    // Problem lines: line 2 up to the first empty line.
    QStringList problems() const
    {
        QStringList out;
        for (int i = 1; i < lines.size() && !lines.at(i).isEmpty(); ++i)
            out << lines.at(i);
        return out;
    }
    int count(const QString& line) const { return int(problems().count(line)); }
};

inline QString tidyProgram()
{
    return QString::fromLocal8Bit(qgetenv("PW_PROGRAM_DIR")) + QStringLiteral("/tidy");
}

inline TidyRun runTidyArgs(const QStringList& args, const QString& reportPath = {},
                           const QString& pagePath = {})
{
    TidyRun r;
    QProcess p;
    p.start(tidyProgram(), args);
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "tidy did not start: " << tidyProgram().toStdString();
        return r;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(300000)) {
        ADD_FAILURE() << "tidy did not finish";
        p.kill();
        p.waitForFinished();
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.stdOut = p.readAllStandardOutput();
    r.stdErr = p.readAllStandardError();
    if (!reportPath.isEmpty()) {
        QFile f(reportPath);
        if (f.open(QIODevice::ReadOnly))
            r.reportBytes = f.readAll();
    }
    r.report = pw::codepage::fromCp866(r.reportBytes);
    r.lines = r.report.split(QStringLiteral("\r\n"));
    if (!pagePath.isEmpty()) {
        QFile f(pagePath);
        if (f.open(QIODevice::ReadOnly))
            r.pageAfter = f.readAll();
    }
    return r;
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The page is written to a fresh temporary directory as temp.htm, the
// report goes to errors.txt beside it.
inline TidyRun runTidy(const QByteArray& page)
{
    QTemporaryDir dir;
    const QString pagePath = dir.filePath(QStringLiteral("temp.htm"));
    const QString reportPath = dir.filePath(QStringLiteral("errors.txt"));
    writeBytes(pagePath, page);
    return runTidyArgs({QStringLiteral("-f"), reportPath, QStringLiteral("-imu"), pagePath},
                       reportPath, pagePath);
}

// Fields of a report line as the reader cuts them: at ':' outside double quotes.
inline QStringList readerFields(const QString& line)
{
    QStringList fields;
    QString cur;
    bool quoted = false;
    for (QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        if (c == u':' && !quoted) {
            fields << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    fields << cur;
    return fields;
}
