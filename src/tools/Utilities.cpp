/*
 * Keeps the utilities in two places tied together by the entry name: an ordered list file, and a
 * settings section per entry that holds the program's path. utilityEntryName derives the name from
 * a path, and checkStorableProgramPath tells beforehand whether the path would survive storing.
 * The store, read and forget functions open the settings file anew at each call, so no state is
 * held here.
 */
#include "tools/Utilities.h"

#include "platform/core/CodePage.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "platform/core/TextFile.h"
#include "tools/ToolFiles.h"

#include <QFileInfo>

#include <algorithm>

namespace pw {

namespace {
// Shared by storing, reading and deleting, which must agree on the key.
const QString kExeKey = QStringLiteral("exe");
}

QString utilityEntryName(const QString& programPath)
{
    // Both separators: a path chosen on this system or typed in the other form.
    const qsizetype slash = std::max(programPath.lastIndexOf(QLatin1Char('/')),
                                     programPath.lastIndexOf(QLatin1Char('\\')));
    // Without a separator slash is -1, so the whole text is taken. "setup.exe" gives dot 5 and the
    // name "setup"; a name that begins with a dot gives an empty entry name.
    const QString fileName = programPath.mid(slash + 1);
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

void checkStorableProgramPath(const QString& programPath)
{
    for (const QChar c : programPath)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw PwError(QStringLiteral("Программу \"%1\" нельзя добавить: в её пути есть "
                                         "управляющий знак (например, перевод строки).")
                              .arg(programPath));
    qsizetype bad = -1;
    // bad stays -1 when every character fits; otherwise it is the position of one that does not.
    // The length test further down counts these encoded bytes, one per character in this code
    // page.
    const QByteArray stored = codepage::toCp1251(programPath, &bad);
    // A character outside the basic plane takes two UTF-16 units, so both are cut out for the
    // message to show it whole.
    if (bad >= 0)
        throw PwError(QStringLiteral("Программу \"%1\" нельзя добавить: знак \"%2\" в её пути "
                                     "нельзя записать в кодовой странице 1251.")
                          .arg(programPath, programPath.mid(bad, programPath.at(bad).isHighSurrogate() ? 2 : 1)));
    // The settings file gives back at most this much of a value: a longer
    // path would come back cut and start another program.
    if (stored.size() > IniFile::kMaxValueLength)
        throw PwError(QStringLiteral("Программу \"%1\" нельзя добавить: её путь длиннее %2 знаков, "
                                     "а список утилит хранит пути не длиннее.")
                          .arg(programPath.left(60) + QStringLiteral("…") + programPath.right(60))
                          .arg(IniFile::kMaxValueLength));
}

QString utilityListPath()
{
    return programFile(QStringLiteral("plugins.dat"));
}

QString utilityListSavePath()
{
    return userFile(QStringLiteral("plugins.dat"));
}

QString utilitySettingsPath()
{
    return userFile(QStringLiteral("Pagewrite.ini"));
}

QStringList readUtilityList(const QString& path)
{
    return readCp1251Lines(path);
}

void writeUtilityList(const QString& path, const QStringList& entries)
{
    QByteArray bytes;
    // Every entry gets its line break, the last one too, which keeps trailing empty entries: "a"
    // and "" become "a\r\n\r\n" and read back as two entries. An empty list gives an empty file.
    for (const QString& e : entries)
        bytes += codepage::toCp1251(e) + "\r\n";
    writeWholeFile(path, bytes);
}

void saveUtilityList(const QStringList& entries)
{
    const QString path = utilityListPath();
    try {
        // Order counts in the comparison, so a list that was only rearranged is written.
        if (QFileInfo::exists(path) && readUtilityList(path) == entries)
            return;
    } catch (const PwError&) {
        // unreadable: written anew
    }
    writeUtilityList(utilityListSavePath(), entries);
}

void storeUtilityProgram(const QString& settingsPath, const QString& entry, const QString& programPath)
{
    // A value loses its outer blanks and one pair of enclosing quotes when
    // it is read; in quotes the path comes back as it was chosen.
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // A single quote mark alone is not a pair, hence the minimum length of 2.
    const bool quoted = programPath.size() >= 2 && (programPath.front() == u'"' || programPath.front() == u'\'')
        && programPath.back() == programPath.front();
    // The empty test must come first, since front() and back() need at least one character. A path
    // such as 'x' with its quotes is stored as "'x'"; reading strips the outer pair and returns
    // 'x'. Blanks inside the path need no quoting.
    const bool keepAsIs = programPath.isEmpty() || (!blank(programPath.front()) && !blank(programPath.back()) && !quoted);
    IniFile(settingsPath).writeString(entry, kExeKey, keepAsIs ? programPath : QLatin1Char('"') + programPath + QLatin1Char('"'));
}

void forgetUtilityProgram(const QString& settingsPath, const QString& entry)
{
    IniFile(settingsPath).deleteKey(entry, kExeKey);
}

QString utilityProgram(const QString& settingsPath, const QString& entry)
{
    return IniFile(settingsPath).readString(entry, kExeKey, QString());
}

} // namespace pw
