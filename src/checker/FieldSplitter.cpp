#include "checker/FieldSplitter.h"

#include <QVector>

namespace pw {

void splitFields(const QString& s, QChar delimiter, TSepRec& r)
{
    r.Count = -1;

    // Cut positions counted from 1, as the characters are; 0 and L + 1 bound
    // the first and the last field.
    QVector<qsizetype> cuts{0};
    bool inQuotes = false;
    const qsizetype len = s.size();
    for (qsizetype p = 1; p <= len; ++p) {
        const QChar c = s.at(p - 1);
        if (c == u'"')
            inQuotes = !inQuotes;
        if (c == delimiter && !inQuotes)
            cuts.append(p);
    }
    cuts.append(len + 1);

    const qsizetype n = cuts.size() - 1;
    r.Count = qint32(n);
    r.Fields.resize(n + 1);
    r.Fields[0] = QString::number(n);
    for (qsizetype k = 1; k <= n; ++k) {
        // Characters cuts[k-1]+1 .. cuts[k]-1 (1-based) = index cuts[k-1] (0-based).
        r.Fields[k] = s.mid(cuts[k - 1], cuts[k] - cuts[k - 1] - 1);
    }
}

} // namespace pw
