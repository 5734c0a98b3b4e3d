#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CodePage.h"
#include "PwError.h"

namespace {

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString fileOpenError(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(shownPath(path), reason);
}

QString fileCreateError(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(shownPath(path), reason);
}

QByteArray readFileBytes(const QString& path)
{
    if (QFileInfo(path).isDir())
        throw PwError(fileOpenError(path, QStringLiteral("Is a directory")));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw PwError(fileOpenError(path, f.errorString()));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw PwError(fileOpenError(path, f.errorString()));
    return bytes;
}

QStringList readCp1251Lines(const QString& path)
{
    QString text = codepage::fromCp1251(readFileBytes(path));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}
