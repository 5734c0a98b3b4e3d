/*
 * Decides where the program's files are read and written, and keeps the answer in one process-wide
 * Dirs that settle() fills. The lookups of data files settle first: in place, one folder serves
 * everything, while the per-user layout tries the user's file before the shipped one. The first
 * settling of a per-user layout also creates the data directory and removes copies whose SHA-256
 * matches a known shipped version. Both test setters clear the settled flag, so the next lookup
 * resolves the folders again.
 */
#include "ProgramDir.h"

#include "FileWrite.h"
#include "PwError.h"
#include "SystemError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pw {

namespace {

// While testDir is set it overrides everything else; without it, layout, dataDir and shippedDir
// hold valid values only once settled is true.
struct Dirs {
    QString testDir;        // setProgramDir: everything there
    QString testInstallDir; // setProgramInstallDir
    bool settled = false;
    ProgramLayout layout = ProgramLayout::InPlace;
    QString dataDir;        // where the program writes
    QString shippedDir;     // the installation's data
};

Dirs& dirs()
{
    static Dirs d;
    return d;
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// The name is a path relative to the data folder, and several rows may share one. The hash has to
// be lower-case hex, because it is compared byte for byte with what toHex() returns.
struct EarlierSeed {
    const char* name;
    const char* sha256;
};

constexpr EarlierSeed kEarlierSeeds[] = {
#include "EarlierSeeds.inc"
};

// Files the program ships beside the data that earlier versions copied too,
// and that the user never edits.
constexpr const char* kCopiedPrograms[] = {"libpagewright-web.so", "Pagewright.chm"};

// Larger files are nobody's copy of a shipped one.
constexpr qint64 kMaxShippedSize = 64 << 20;

// lstat() does not follow links, so a symbolic link in the user's folder counts as not regular and
// is neither hashed nor removed.
bool isRegularFile(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The SHA-256 of a regular file's contents, hex; empty when it cannot be read.
QByteArray sha256Of(const QString& path)
{
    QFile f(path);
    // A file above 67,108,864 bytes (64 << 20) gives the same empty result as an unreadable one,
    // and retireIfKnown() leaves such a file alone.
    if (!isRegularFile(path) || !f.open(QIODevice::ReadOnly) || f.size() > kMaxShippedSize)
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f) || f.error() != QFileDevice::NoError)
        return QByteArray();
    return hash.result().toHex();
}

// Removes `path` if it still holds one of `known`: it is moved aside first,
// so that a write of the user's that lands meanwhile is never the one removed.
void retireIfKnown(const QString& path, const QSet<QByteArray>& known)
{
    const QByteArray hash = sha256Of(path);
    if (hash.isEmpty() || !known.contains(hash))
        return;
    const QByteArray from = native(path);
    // The process id keeps two running copies of the program from moving files to the same aside
    // name.
    const QByteArray aside = from + ".retired-" + QByteArray::number(::getpid());
    if (::rename(from.constData(), aside.constData()) != 0)
        return;
    if (known.contains(sha256Of(QFile::decodeName(aside)))) {
        ::unlink(aside.constData());
        return;
    }
    // Changed just now: back under its name, unless a newer file took it.
    if (::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, from.constData(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EEXIST)
        ::unlink(aside.constData());
    else
        ::rename(aside.constData(), from.constData());
}

QString realInstallDir()
{
    // applicationDirPath() needs an application object; before there is one, the folder comes from
    // the /proc/self/exe link.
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

void prepareUserDir(const QString& shippedDir, const QString& dataDir)
{
    if (const int e = makePrivateDirs(dataDir))
        throw PwError(QStringLiteral("Cannot create directory \"%1\". %2")
                          .arg(QDir::toNativeSeparators(QFileInfo(dataDir).absoluteFilePath()), systemErrorText(e)));
    // Both paths may lead to one folder, for example through a link. Without this return the
    // shipped files would match their own hashes and be deleted as copies.
    if (QFileInfo(shippedDir).canonicalFilePath() == QFileInfo(dataDir).canonicalFilePath())
        return;
    retireUntouchedCopies(shippedDir, dataDir);
    const QString shots = dataDir + QStringLiteral("/Screenshots");
    if (!QFileInfo::exists(shots))
        ::mkdir(native(shots).constData(), 0777);
}

// Settles layout and folders; `prepare` prepares the per-user directory.
void settle(bool prepare, bool report)
{
    Dirs& d = dirs();
    if (!d.testDir.isEmpty()) {
        d.layout = ProgramLayout::InPlace;
        d.dataDir = d.shippedDir = d.testDir;
        return;
    }
    if (!d.settled) {
        const QString install = installDirNow();
        d.layout = layoutFor(install);
        d.dataDir = d.layout == ProgramLayout::InPlace ? install : userDataDir();
        d.shippedDir = d.layout == ProgramLayout::InPlace ? install : shippedDataDirOf(install);
        d.settled = true;
        // The first settling prepares the directory even for a plain lookup. As settled is already
        // true by then, later lookups do not repeat a failed preparation; prepareProgramDir()
        // does.
        prepare = true;
    }
    if (!prepare || d.layout != ProgramLayout::PerUser)
        return;
    try {
        prepareUserDir(d.shippedDir, d.dataDir);
    } catch (const PwError&) {
        // Lookups pass report as false, so they still return a path when the directory could not
        // be made.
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
    settle(false, false);
    const QString own = userFile(name);
    // In place, the user's and the shipped path are the same, so a second check would tell nothing
    // new.
    if (dirs().layout == ProgramLayout::InPlace || QFileInfo::exists(own))
        return own;
    const QString shipped = shippedFile(name);
    return QFileInfo::exists(shipped) ? shipped : own;
}

QString userFile(const QString& name)
{
    return QDir(programDir()).filePath(name);
}

QString shippedFile(const QString& name)
{
    settle(false, false);
    return QDir(dirs().shippedDir).filePath(name);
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
    // The marker is tested before write access, so an installed copy stays per-user even for an
    // account that may write the folder, such as root.
    if (QFileInfo::exists(QDir(installDir).filePath(QLatin1String(kInstalledMarker))))
        return ProgramLayout::PerUser;
    // AT_EACCESS tests the effective user and group instead of the real ones. A folder that does
    // not exist fails here too and gives PerUser.
    if (::faccessat(AT_FDCWD, native(installDir).constData(), W_OK, AT_EACCESS) != 0)
        return ProgramLayout::PerUser;
    return ProgramLayout::InPlace;
}

QString shippedDataDirOf(const QString& installDir)
{
    QFile marker(QDir(installDir).filePath(QLatin1String(kInstalledMarker)));
    if (!marker.open(QIODevice::ReadOnly))
        return installDir;
    for (const QByteArray& line : marker.read(1 << 16).split('\n')) {
        if (!line.startsWith("data="))
            continue;
        // With installDir "/opt/pw/bin", the line "data=../share" gives "/opt/pw/share". Trimming
        // also drops the carriage return of a CR LF line end.
        const QString relative = QString::fromUtf8(line.mid(5)).trimmed();
        const QString dir = QDir::cleanPath(QDir(installDir).filePath(relative));
        // An empty value or one that names no folder does not end the search; a later "data=" line
        // may still supply it.
        if (!relative.isEmpty() && QFileInfo(dir).isDir())
            return dir;
    }
    return installDir;
}

void retireUntouchedCopies(const QString& shippedDir, const QString& dataDir)
{
    // What each name held in some version: an earlier build's contents and
    // the installation's; only names the user's folder holds are looked at.
    QHash<QString, QSet<QByteArray>> known;
    for (const EarlierSeed& s : kEarlierSeeds)
        known[QString::fromUtf8(s.name)].insert(QByteArray(s.sha256));
    QDirIterator it(shippedDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // operator[] adds an empty set for a name without earlier hashes, so the loop below visits it
    // too. Shipped files are hashed there, and only when the user's folder has a regular file of
    // that name.
    while (it.hasNext())
        known[QDir(shippedDir).relativeFilePath(it.next())];
    QSet<QString> folders;
    for (auto k = known.begin(); k != known.end(); ++k) {
        const QString copy = dataDir + QLatin1Char('/') + k.key();
        if (!isRegularFile(copy))
            continue;
        const QByteArray shipped = sha256Of(shippedDir + QLatin1Char('/') + k.key());
        if (!shipped.isEmpty())
            k.value().insert(shipped);
        retireIfKnown(copy, k.value());
        // The folder is noted even if the copy stayed, because rmdir() refuses a folder that still
        // holds something.
        folders.insert(QFileInfo(copy).absolutePath());
    }
    for (const char* name : kCopiedPrograms) {
        const QString copy = dataDir + QLatin1Char('/') + QLatin1String(name);
        if (isRegularFile(copy))
            ::unlink(native(copy).constData());
    }
    // Folders the retired copies leave empty (styles, scripts) go too.
    for (const QString& folder : folders)
        if (folder != QFileInfo(dataDir).absoluteFilePath())
            ::rmdir(native(folder).constData());
}

void setProgramDir(const QString& dir)
{
    dirs().testDir = dir;
    dirs().settled = false;
}

void setProgramInstallDir(const QString& dir)
{
    dirs().testInstallDir = dir;
    // This changes no folder while testDir is set, since installDirNow() and settle() both look at
    // that first.
    dirs().settled = false;
}

} // namespace pw
