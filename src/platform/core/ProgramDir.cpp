/*
 * Decides whether data files sit beside the program or in the per-user directory, and seeds the
 * latter from the install folder. The answer is kept in one static record: settle() fills it, and
 * programDir() and programLayout() call settle() before reading it back. The first settling also
 * seeds; afterwards only prepareProgramDir() seeds again. The two test setters change the inputs
 * and clear the settled flag, so the next query works everything out afresh.
 */
#include "ProgramDir.h"

#include "FileWrite.h"
#include "PwError.h"
#include "SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pw {

namespace {

// layout and dataDir hold an answer only after settle() has run. testDir outranks testInstallDir.
struct Dirs {
    QString testDir;        // setProgramDir: everything there
    QString testInstallDir; // setProgramInstallDir
    bool settled = false;
    ProgramLayout layout = ProgramLayout::InPlace;
    QString dataDir;
};

Dirs& dirs()
{
    static Dirs d;
    return d;
}

// The program's own work files and markers: never seeded.
bool isWorkFile(const QString& name)
{
    return name == QLatin1String(kInstalledMarker) || name == QLatin1String("temp.htm")
        || name == QLatin1String("errors.txt") || name == QLatin1String("Screenshots")
        || name == QLatin1String("backup") || name.endsWith(QLatin1String(".lock"))
        || name.startsWith(QLatin1String("machine-registry"));
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Copies one folder level and recurses into subfolders. Whatever cannot be created or read is
// skipped, so one bad entry does not stop the rest.
void copyMissing(const QString& from, const QString& to, int depth)
{
    // Bounds the recursion, since isDir() follows symbolic links and a link to a parent folder
    // would otherwise never end. Files at depths 0 to 8 are copied; a folder found at depth 8 is
    // created but stays empty.
    if (depth > 8)
        return;
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        // Work-file names count only at the top level; a nested folder called "backup" is copied.
        if (depth == 0 && isWorkFile(name))
            continue;
        const QString dest = to + QLatin1Char('/') + name;
        struct stat existing {};
        // lstat does not follow links, so even a dangling link counts as present, and a link
        // standing where a folder is expected is left alone rather than filled through.
        const bool present = ::lstat(native(dest).constData(), &existing) == 0;
        if (e.isDir()) {
            if (present && !S_ISDIR(existing.st_mode))
                continue;
            if (!present && ::mkdir(native(dest).constData(), 0777) != 0)
                continue;
            copyMissing(e.absoluteFilePath(), dest, depth + 1);
            continue;
        }
        if (present || !e.isFile())
            continue;
        struct stat st {};
        if (::stat(native(e.absoluteFilePath()).constData(), &st) != 0)
            continue;
        // Any execute bit excludes a top-level file: 0755 is skipped, 0644 is copied. Deeper
        // executables are copied.
        if (depth == 0 && (st.st_mode & 0111))
            continue;    // the program file, the checker, other programs
        QFile in(e.absoluteFilePath());
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = in.readAll();
        // readAll returns what it got before an error. Writing that would leave a truncated file
        // which later runs take as present and never replace.
        if (in.error() != QFileDevice::NoError)
            continue;
        AtomicWriteOptions options;
        options.noReplace = true;    // a file the user made meanwhile wins
        try {
            writeFileAtomic(dest, bytes, options);
        } catch (const FileWriteError&) {
            // left out; the program reports the missing file where it needs it
        }
    }
}

QString realInstallDir()
{
    // applicationDirPath() needs the application object; before it exists the folder comes from
    // the process's own executable link.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

QString installDirNow()
{
    const Dirs& d = dirs();
    if (!d.testDir.isEmpty())
        return d.testDir;
    if (!d.testInstallDir.isEmpty())
        return d.testInstallDir;
    return realInstallDir();
}

// Settles layout and data folder; `prepare` seeds the per-user directory.
void settle(bool prepare, bool report)
{
    Dirs& d = dirs();
    if (!d.testDir.isEmpty()) {
        d.layout = ProgramLayout::InPlace;
        d.dataDir = d.testDir;
        return;
    }
    // The first call forces seeding, even from a plain programDir(). The flag is set before
    // seeding, so a failure does not undo the chosen layout.
    if (!d.settled) {
        const QString install = installDirNow();
        d.layout = layoutFor(install);
        d.dataDir = d.layout == ProgramLayout::InPlace ? install : userDataDir();
        d.settled = true;
        prepare = true;
    }
    if (!prepare || d.layout != ProgramLayout::PerUser)
        return;
    try {
        seedDataDir(installDirNow(), d.dataDir);
    } catch (const PwError&) {
        // In a quiet call dataDir is still returned although it could not be created; a later
        // prepareProgramDir() tries again and throws.
        if (report)
            throw;
    }
}

} // namespace

QString programInstallDir()
{
    return installDirNow();
}

QString checkerProgram()
{
    return QDir(programInstallDir()).filePath(QStringLiteral("tidy"));
}

QString programDir()
{
    settle(false, false);
    return dirs().dataDir;
}

QString programFile(const QString& name)
{
    // QDir::filePath returns an absolute name unchanged.
    return QDir(programDir()).filePath(name);
}

ProgramLayout programLayout()
{
    settle(false, false);
    return dirs().layout;
}

void prepareProgramDir()
{
    settle(true, true);
}

QString userDataDir()
{
    return QFile::decodeName(QByteArray::fromStdString(pw::fileio::userDataDirectory()));
}

ProgramLayout layoutFor(const QString& installDir)
{
    // The marker is tested first, so an installed copy stays per-user even for a user who may
    // write its folder.
    if (QFileInfo::exists(QDir(installDir).filePath(QLatin1String(kInstalledMarker))))
        return ProgramLayout::PerUser;
    // AT_EACCESS checks the effective user, the one file writes are judged by. A missing folder
    // fails here too and gives PerUser.
    if (::faccessat(AT_FDCWD, native(installDir).constData(), W_OK, AT_EACCESS) != 0)
        return ProgramLayout::PerUser;
    return ProgramLayout::InPlace;
}

void seedDataDir(const QString& installDir, const QString& dataDir)
{
    if (const int e = makePrivateDirs(dataDir))
        throw PwError(QStringLiteral("Cannot create directory \"%1\". %2")
                          .arg(QDir::toNativeSeparators(QFileInfo(dataDir).absoluteFilePath()), systemErrorText(e)));
    // Canonical paths are compared so that a folder reached through a link is not copied onto
    // itself.
    if (QFileInfo(installDir).canonicalFilePath() != QFileInfo(dataDir).canonicalFilePath())
        copyMissing(installDir, dataDir, 0);
    // copyMissing skips this name at the top level, so the folder has to be made here.
    const QString shots = dataDir + QStringLiteral("/Screenshots");
    if (!QFileInfo::exists(shots))
        ::mkdir(native(shots).constData(), 0777);
}

void setProgramDir(const QString& dir)
{
    dirs().testDir = dir;
    // Without this, clearing testDir could leave dataDir pointing at the former test folder.
    dirs().settled = false;
}

void setProgramInstallDir(const QString& dir)
{
    dirs().testInstallDir = dir;
    dirs().settled = false;
}

} // namespace pw
