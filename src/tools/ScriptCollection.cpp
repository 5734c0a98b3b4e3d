/*
 * Finds and reads script files, giving their text with uniform line breaks. The leading bytes, not
 * the file name, decide whether a script is parsed as RTF or decoded as plain text.
 */
#include "tools/ScriptCollection.h"

#include "platform/core/CodePage.h"
#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "platform/core/TextFile.h"
#include "tools/RtfReader.h"

namespace pw {

namespace {

// CR LF, LF and lone CR all become "\n".
QString normalizeBreaks(QString text)
{
    // Pairs go first; otherwise the CR of each CR LF would become a second break.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QString ScriptCollection::listPath()
{
    return programFile(QStringLiteral("scripts/scripts.dat"));
}

QString ScriptCollection::scriptPath(const QString& name)
{
    return programFile(QStringLiteral("scripts/") + name + QStringLiteral(".jsl"));
}

QStringList ScriptCollection::readNames(const QString& path)
{
    return readCp1251Lines(path);
}

QString ScriptCollection::loadText(const QString& path)
{
    const QByteArray bytes = readFileBytes(path, kMaxDataFileSize);
    if (!pw::looksLikeRtf(bytes))
        return normalizeBreaks(codepage::fromCp1251(bytes));
    // Parser errors lack the file's path, so it is added here. The read stays outside the try.
    try {
        return normalizeBreaks(pw::rtfToPlainText(bytes));
    } catch (const PwError& e) {
        throw PwError(fileOpenError(path, e.message()));
    }
}

} // namespace pw
