#pragma once
// Helpers of the installed-copy tests: running programs, the layout an
// installed copy must have, and reading trees and files.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <ostream>

#include "TestFiles.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

struct ProcessResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end (killed after the time-out), with its output.
inline ProcessResult runProgram(const QString& program, const QStringList& args,
                                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                                const QString& workDir = QString(), int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    ProcessResult r;
    if (!p.waitForStarted(10000))
        return r;
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

inline bool haveProgram(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// The icon sizes of the theme that an installed copy carries.
inline const QList<int>& iconSizes()
{
    static const QList<int> sizes{16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

// The data files shipped in the data folder, relative to it: every file of
// data/ but its build script, its sources and its notes.
inline QStringList shippedDataFiles(const QString& sourceDir)
{
    const QDir data(QDir(sourceDir).filePath(QStringLiteral("data")));
    QStringList files;
    QDirIterator it(data.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = data.relativeFilePath(it.next());
        if (rel == QLatin1String("CMakeLists.txt") || rel.startsWith(QLatin1String("src/")) ||
            rel.startsWith(QLatin1String("README")))
            continue;
        files << rel;
    }
    files.sort();
    return files;
}

// Every file (not folder) of an installed copy, relative to its prefix.
inline QStringList expectedInstalledFiles(const QString& sourceDir)
{
    QStringList files{
        QStringLiteral("bin/pagewright"),
        QStringLiteral("lib/pagewright/Pagewrite"),
        QStringLiteral("lib/pagewright/tidy"),
        QStringLiteral("lib/pagewright/modules/libpagewright-web.so"),
        QStringLiteral("lib/pagewright/pagewright.installed"),
        QStringLiteral("share/pagewright/Pagewright.chm"),
        QStringLiteral("share/applications/pagewright.desktop"),
        QStringLiteral("share/metainfo/invalid.velmora.pagewright.metainfo.xml"),
        QStringLiteral("share/icons/hicolor/scalable/apps/pagewright.svg"),
        QStringLiteral("share/mime/packages/pagewright.xml"),
        QStringLiteral("share/man/man1/pagewright.1.gz"),
        QStringLiteral("share/doc/pagewright/README.md"),
        QStringLiteral("share/doc/pagewright/changelog.gz"),
        QStringLiteral("share/doc/pagewright/copyright"),
        QStringLiteral("share/lintian/overrides/pagewright"),
        QStringLiteral("share/doc/pagewright/docs/main-window.png"),
    };
    for (int size : iconSizes())
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/pagewright.png").arg(size);
    for (const QString& f : shippedDataFiles(sourceDir))
        files << QStringLiteral("share/pagewright/") + f;
    files.sort();
    return files;
}

// The files (not folders) below root, relative to it, sorted.
inline QStringList filesBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// What a write into a tree would change: every entry with its size,
// modification time and permissions.
inline QMap<QString, QString> snapshot(const QString& root)
{
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        entries.insert(QDir(root).relativeFilePath(fi.filePath()),
                       QStringLiteral("%1 %2 %3")
                           .arg(fi.size())
                           .arg(fi.lastModified().toMSecsSinceEpoch())
                           .arg(int(fi.permissions()), 0, 16));
    }
    return entries;
}

// Width and height from a PNG file's header; {0, 0} when it is not a PNG.
inline QPair<int, int> pngSize(const QString& path)
{
    const QByteArray b = readBytes(path);
    if (b.size() < 24 || !b.startsWith("\x89PNG\r\n\x1a\n"))
        return {0, 0};
    auto be32 = [&b](int at) {
        return int((uchar(b[at]) << 24) | (uchar(b[at + 1]) << 16) | (uchar(b[at + 2]) << 8) | uchar(b[at + 3]));
    };
    return {be32(16), be32(20)};
}

// The keys of a desktop entry's main group.
inline QMap<QString, QString> desktopEntryKeys(const QByteArray& text)
{
    QMap<QString, QString> keys;
    bool inMain = false;
    for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inMain = line == QLatin1String("[Desktop Entry]");
        else if (inMain && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

// Code page 1251 bytes of ASCII and Russian text.
inline QByteArray cp1251(const QString& s)
{
    QByteArray b;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u < 0x80)
            b += char(u);
        else if (u >= 0x0410 && u <= 0x044F)
            b += char(0xC0 + (u - 0x0410));
        else if (u == 0x0401)
            b += char(0xA8);
        else if (u == 0x0451)
            b += char(0xB8);
        else
            b += '?';
    }
    return b;
}
