/*
 * Looks for a fixed-width family in Qt's font database, querying it anew on each call.
 */
#include "FixedFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace pw {

QString fixedPitchFamily(const QStringList& preferred)
{
    const QStringList families = QFontDatabase::families();
    // Case is ignored; the caller's spelling is returned, not the database's.
    for (const QString& f : preferred)
        if (families.contains(f, Qt::CaseInsensitive))
            return f;
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(system).fixedPitch())
        return system.family();
    for (const QString& f : families)
        if (!QFontDatabase::isPrivateFamily(f) && QFontDatabase::isFixedPitch(f) && QFontInfo(QFont(f)).fixedPitch())
            return f;
    // Last resort: this family did not resolve to a fixed-pitch font.
    return system.family();
}

} // namespace pw
