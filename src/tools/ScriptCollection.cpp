#include "ScriptCollection.h"

#include "CodePage.h"
#include "ProgramDir.h"
#include "PwError.h"
#include "RtfReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray readAll(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(full).isDir())
        throw PwError(ScriptCollection::openError(QDir::toNativeSeparators(full),
                                                  QStringLiteral("Is a directory")));
    QFile f(full);
    if (!f.open(QIODevice::ReadOnly))
        throw PwError(ScriptCollection::openError(QDir::toNativeSeparators(full), f.errorString()));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw PwError(ScriptCollection::openError(QDir::toNativeSeparators(full), f.errorString()));
    return bytes;
}

// CR LF, LF and lone CR all become "\n".
QString normalizeBreaks(QString text)
{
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

QString ScriptCollection::openError(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

QStringList ScriptCollection::readNames(const QString& path)
{
    const QString text = normalizeBreaks(codepage::fromCp1251(readAll(path)));
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

QString ScriptCollection::loadText(const QString& path)
{
    const QByteArray bytes = readAll(path);
    if (!looksLikeRtf(bytes))
        return normalizeBreaks(codepage::fromCp1251(bytes));
    try {
        return normalizeBreaks(rtfToPlainText(bytes));
    } catch (const PwError& e) {
        throw PwError(openError(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                                e.message()));
    }
}
