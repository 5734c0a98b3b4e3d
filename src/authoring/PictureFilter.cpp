/*
 * Turns a list of image format names into one filter string for a file dialog. A single pass over
 * the formats collects the patterns twice, once for the entry covering all images and once grouped
 * by canonical name, and the entries are then joined with the double semicolon that Qt expects
 * between filters.
 */
#include "authoring/PictureFilter.h"

#include <QStringList>

namespace pw {

namespace {
// The name an alias is listed under.
QString canonical(const QString& format)
{
    if (format == QLatin1String("jpg"))
        return QStringLiteral("jpeg");
    if (format == QLatin1String("tif"))
        return QStringLiteral("tiff");
    return format;
}
} // namespace

QString pictureFilter(const QList<QByteArray>& formats)
{
    // names and patterns run in parallel: patterns[i] belongs to names[i], so both must grow
    // together.
    QStringList names;                // canonical names in first-seen order
    QList<QStringList> patterns;      // their patterns
    QStringList all;
    for (const QByteArray& f : formats) {
        const QString format = QString::fromLatin1(f).toLower();
        if (format.isEmpty())
            continue;
        const QString pattern = QStringLiteral("*.") + format;
        // Lower-casing comes first, so "PNG" and "png" count as one duplicate.
        if (all.contains(pattern))
            continue;
        all << pattern;
        // For jpg, bmp, jpeg the names become jpeg and bmp, and the JPEG entry lists *.jpg *.jpeg.
        const QString name = canonical(format);
        qsizetype i = names.indexOf(name);
        if (i < 0) {
            names << name;
            patterns << QStringList();
            i = names.size() - 1;
        }
        patterns[i] << pattern;
    }
    QStringList entries;
    entries << QStringLiteral("Все изображения (%1)").arg(all.join(QLatin1Char(' ')));
    for (qsizetype i = 0; i < names.size(); ++i)
        entries << QStringLiteral("Изображения %1 (%2)").arg(names[i].toUpper(), patterns[i].join(QLatin1Char(' ')));
    return entries.join(QStringLiteral(";;"));
}

} // namespace pw
