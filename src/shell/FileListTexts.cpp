/*
 * Gives a file's size, type and change time as Russian column texts. The three public functions
 * are independent of each other; size and time share one fixed Russian locale, built on first use.
 */
#include "shell/FileListTexts.h"

#include <QLocale>
#include <QRegularExpression>

namespace pw {

namespace {

const QLocale& russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

// 1, 21 байт; 2–4, 22–24 байта; 5–20, 25–30 байт.
QString bytesWord(qint64 n)
{
    // The last two digits decide first: 112 gives 12 here and takes "байт", although its last
    // digit 2 alone would give "байта".
    const qint64 tens = n % 100;
    const qint64 ones = n % 10;
    if (tens >= 11 && tens <= 14)
        return QStringLiteral("байт");
    if (ones >= 2 && ones <= 4)
        return QStringLiteral("байта");
    return QStringLiteral("байт");
}

} // namespace

QString fileSizeText(qint64 bytes)
{
    if (bytes < 0)
        return QString();
    if (bytes < 1024)
        return russian().toString(bytes) + QLatin1Char(' ') + bytesWord(bytes);
    return russian().formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
}

QString fileTypeText(bool isFolder, bool isRoot, const QString& shown)
{
    // The root test comes first, so a root that is also flagged as a folder reads "Диск".
    if (isRoot)
        return QStringLiteral("Диск");
    if (isFolder)
        return QStringLiteral("Папка");
    if (shown == QLatin1String("File"))
        return QStringLiteral("Файл");
    // The pattern needs text and a space before "File", so the bare word is handled above; "htm
    // File" captures "htm".
    static const QRegularExpression suffixFile(QStringLiteral("^(.+) File$"));
    const QRegularExpressionMatch m = suffixFile.match(shown);
    if (m.hasMatch())
        return QStringLiteral("Файл %1").arg(m.captured(1));
    return shown;
}

QString fileTimeText(const QDateTime& time)
{
    if (!time.isValid())
        return QString();
    return russian().toString(time, QStringLiteral("dd.MM.yyyy HH:mm"));
}

} // namespace pw
