/*
 * Turns the facts about a file or folder into label and value pairs, in the order they are to be
 * shown.
 */
#include "platform/services/FileProperties.h"

namespace pw {

QString byteCountText(qint64 bytes)
{
    QString digits = QString::number(bytes);
    // Going from right to left keeps the remaining positions valid: 1234567 gets a no-break space
    // at 4, then at 1.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QChar(0x00A0));
    const qint64 last2 = bytes % 100;
    const qint64 last = bytes % 10;
    // The endings 12 to 14 are exceptions to 2 to 4: 22 and 102 take "байта", 12 and 112 take
    // "байт".
    const bool few = last >= 2 && last <= 4 && (last2 < 12 || last2 > 14);
    return digits + (few ? QStringLiteral(" байта") : QStringLiteral(" байт"));
}

QList<QPair<QString, QString>> propertyRows(const FileFacts& f)
{
    QList<QPair<QString, QString>> rows = {{QStringLiteral("Имя:"), f.name},
                                           {QStringLiteral("Папка:"), f.folder}};
    if (!f.isFolder)
        rows.append({QStringLiteral("Размер:"), byteCountText(f.size)});
    rows.append({QStringLiteral("Изменён:"), f.modified.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))});
    if (f.pixels.isValid())
        rows.append({QStringLiteral("Размер изображения:"),
                     QStringLiteral("%1 × %2 точек").arg(f.pixels.width()).arg(f.pixels.height())});
    return rows;
}

} // namespace pw
