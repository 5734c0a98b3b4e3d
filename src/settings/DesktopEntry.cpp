/*
 * Makes the program known to the desktop's file managers by placing a desktop entry, an icon and
 * MIME types in the user's data folder, unless the desktop already reads the installation's own
 * entry. installDesktopEntry drives it all: it fills the built-in template with the escaped
 * program path and writes through a helper that leaves files with the right bytes untouched, so it
 * can run again and again. The paths follow from the program's location and the XDG variables,
 * read anew at each call. The desktop's database tools are started detached, and their outcome is
 * not looked at.
 */
#include "settings/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/core/FileWrite.h"
#include "platform/services/Services.h"

namespace pw {

namespace {

// A theme name without folder or suffix; it must stay the base name of `kScalableIcon`, or the
// desktop will not find the drawing.
const QString kIconName = QStringLiteral("pagewright");
// The installation's entry, and the one a copy without it writes for the user.
const QString kSystemEntry = QStringLiteral("applications/pagewright.desktop");
const QString kUserEntry = QStringLiteral("applications/pagewright-user.desktop");
// Below the installation's share folder and the user's data folder alike.
const QString kScalableIcon = QStringLiteral("icons/hicolor/scalable/apps/pagewright.svg");
const QString kMimePackage = QStringLiteral("mime/packages/pagewright.xml");

// Reads built-in resources and files on disk alike. A file that cannot be opened gives the same
// empty result as an empty one.
QByteArray resource(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    try {
        writeFileAtomic(path, bytes);
    } catch (const FileWriteError&) {
        return false;
    }
    return true;
}

// The prefix of the installation the program belongs to (prefix/lib/pagewright).
QString prefixOf(const QString& program)
{
    // Works on the text of the path and follows no links: /opt/pw/lib/pagewright/pagewright lies
    // in /opt/pw/lib/pagewright, and two levels up is /opt/pw.
    return QDir::cleanPath(QFileInfo(program).absolutePath() + QStringLiteral("/../.."));
}

// A file of the installation the program belongs to (prefix/share/...).
bool installed(const QString& program, const QString& shared)
{
    return QFileInfo::exists(prefixOf(program) + QStringLiteral("/share/") + shared);
}

// Whether the desktop reads the installation's share folder for entries.
bool desktopReads(const QString& share)
{
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    // Canonical paths make a folder match when it is listed through a link or with a trailing
    // slash. A missing folder gives an empty path; without the check below it would equal any
    // missing folder in the list.
    const QString wanted = QFileInfo(share).canonicalFilePath();
    if (wanted.isEmpty())
        return false;
    QStringList read = dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    read << userDataHome();
    for (const QString& d : read)
        if (QFileInfo(d).canonicalFilePath() == wanted)
            return true;
    return false;
}

// The value of the entry's Exec key.
QByteArray execOf(const QByteArray& entry)
{
    // The first Exec line of the file counts, whatever group it stands in; without one the result
    // is empty.
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith("Exec="))
            return line.mid(5).trimmed();
    return QByteArray();
}

// Already and Written are kept apart so that a caller can refresh a database only after a real
// change.
enum class Provided { Already, Written, Failed };

// Writes the file unless it holds the bytes already.
Provided provide(const QString& path, const QByteArray& bytes)
{
    // A missing or unreadable file counts as different and is written.
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return Provided::Already;
    return writeFile(path, bytes) ? Provided::Written : Provided::Failed;
}

void runTool(Launcher& launcher, const QString& name, const QString& folder)
{
    const QString tool = QStandardPaths::findExecutable(name);
    if (!tool.isEmpty())
        launcher.startDetached(tool, {folder});
}

} // namespace

QByteArray desktopEntryTemplate()
{
    return resource(QStringLiteral(":/packaging/pagewright.desktop.in"));
}

QByteArray programIconSvg()
{
    return resource(QStringLiteral(":/packaging/pagewright.svg"));
}

QByteArray pageMimeTypes()
{
    return resource(QStringLiteral(":/packaging/pagewright-mime.xml"));
}

QString desktopExecProgram(const QString& program)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString arg = program;
    // A single '%' would start a field code such as %f. It is not among the reserved characters,
    // so it causes no quoting by itself.
    arg.replace(QLatin1Char('%'), QLatin1String("%%"));
    bool quote = false;
    for (const QChar c : arg)
        quote = quote || reserved.contains(c);
    if (quote) {
        QString inner;
        for (const QChar c : arg) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                inner += QLatin1Char('\\');
            inner += c;
        }
        arg = QLatin1Char('"') + inner + QLatin1Char('"');
    }
    // The second layer runs over the finished argument, so it also doubles the backslashes the
    // quoting added. For /a$b the first layer gives "/a\$b" and this one "/a\\$b", quotes
    // included.
    QString value;
    for (const QChar c : arg) {
        if (c == QLatin1Char('\\'))
            value += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            value += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            value += QLatin1String("\\r");
        else
            value += c;
    }
    return value;
}

// The program path is escaped here, but the icon goes in as it stands, so it must be a name that
// needs no escaping.
QByteArray fillDesktopEntry(const QByteArray& entryTemplate, const QString& program, const QString& icon)
{
    QByteArray entry = entryTemplate;
    entry.replace("@PW_EXEC@", desktopExecProgram(program).toUtf8());
    entry.replace("@PW_ICON@", icon.toUtf8());
    return entry;
}

QString userDataHome()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative path is ignored, as the XDG rules ask.
    if (!data.isEmpty() && QDir::isAbsolutePath(data))
        return data;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString userDesktopEntryFile()
{
    return userDataHome() + QLatin1Char('/') + kUserEntry;
}

bool installDesktopEntry(Launcher& launcher, const QString& program)
{
    const QByteArray entryTemplate = desktopEntryTemplate();
    if (entryTemplate.isEmpty())
        return false;
    const QString data = userDataHome();
    const QString applications = data + QStringLiteral("/applications");

    // What an earlier version wrote for this program under the system's name.
    const QString hiding = data + QLatin1Char('/') + kSystemEntry;
    const QByteArray hidingExec = execOf(resource(hiding));
    const QByteArray ownExec = desktopExecProgram(program).toUtf8();
    // The file is removed only if its Exec starts this very program with %f or %F; an entry for
    // another copy stays. `retired` is true only when the removal worked. A missing file gives an
    // empty Exec, which cannot match.
    const bool retired = (hidingExec == ownExec + " %f" || hidingExec == ownExec + " %F") && QFile::remove(hiding);

    const QString prefix = prefixOf(program);
    // Being installed is not enough: under a prefix such as /opt/pw the desktop may not look into
    // share, and then the user still needs an entry.
    if (installed(program, kSystemEntry) && desktopReads(prefix + QStringLiteral("/share"))) {
        if (retired)
            runTool(launcher, QStringLiteral("update-desktop-database"), applications);
        return true;
    }

    // A copy without an installation around it brings its icon and the page
    // types the shared MIME database lacks for the user.
    if (!installed(program, kScalableIcon))
        provide(data + QLatin1Char('/') + kScalableIcon, programIconSvg());
    // Only a real write starts the MIME refresh. A failure here or with the icon does not stop the
    // entry from being written.
    if (!installed(program, kMimePackage)
        && provide(data + QLatin1Char('/') + kMimePackage, pageMimeTypes()) == Provided::Written)
        runTool(launcher, QStringLiteral("update-mime-database"), data + QStringLiteral("/mime"));
    const QString installedLauncher = prefix + QStringLiteral("/bin/pagewright");
    const QString starts = installed(program, kSystemEntry) && QFileInfo(installedLauncher).isExecutable()
        ? installedLauncher
        : program;
    if (provide(userDesktopEntryFile(), fillDesktopEntry(entryTemplate, starts, kIconName)) == Provided::Failed)
        return false;
    // One refresh covers both the entry provided here and one removed above.
    runTool(launcher, QStringLiteral("update-desktop-database"), applications);
    return true;
}

} // namespace pw
