/*
 * Turns the bytes of a checker report into lines and the lines into problem rows, and reads the
 * line number a row holds as text. parseCheckerReport works on the output of reportLines, so the
 * list and the full text are divided at the same breaks. The functions share no state, and only
 * readCheckerReport touches a file.
 */
#include "checker/CheckerReport.h"

#include "checker/FieldSplitter.h"
#include "platform/core/CodePage.h"
#include "platform/core/PwError.h"
#include "platform/core/TextFile.h"

#include <QFile>

namespace pw {

// "a", CR LF, "b", LF gives two lines, "a" and "b". Two breaks in a row give an empty line between
// them, which is kept because parseCheckerReport stops there.
QStringList reportLines(const QByteArray& oemBytes)
{
    const QString text = codepage::fromCp1251(codepage::oem866ToAnsi1251(oemBytes));
    QStringList lines;
    qsizetype start = 0;
    const qsizetype len = text.size();
    qsizetype i = 0;
    while (i < len) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // CR LF is one break. Counted as two it would put an empty line after each line, and
            // parsing would end before the first row.
            if (c == u'\r' && i + 1 < len && text.at(i + 1) == u'\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < len)
        lines.append(text.mid(start));
    return lines;
}

namespace {
bool hidden(const QString& description, const CheckerFilters& f)
{
    return (f.simvol && description == kFilterTextSimvol)
        || (f.script && description == kFilterTextScript)
        || (f.table && description == kFilterTextTable)
        || (f.img && description == kFilterTextImage);
}
}

CheckerReport parseCheckerReport(const QByteArray& oemBytes, const CheckerFilters& filters)
{
    CheckerReport report;
    const QStringList lines = reportLines(oemBytes);
    if (lines.isEmpty())
        return report;
    report.firstLine = lines.first();

    TSepRec rec;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty())
            break;
        splitFields(line, u':', rec);
        // rec is used again for each line, so Count decides which fields belong to this one.
        // "12:5:Kind: a:b" gives line "12", column "5", caption "Kind" and description " a"; the
        // "b" is a fifth field and is dropped.
        auto field = [&rec](int k) { return k <= rec.Count ? rec.Fields.at(k) : QString(); };
        ProblemRow row;
        row.line = field(1);
        row.column = field(2);
        row.caption = field(3);
        row.description = field(4);
        if (hidden(row.description, filters))
            continue;
        row.icon = row.caption == kWarningKind ? 1 : 0;
        report.rows.append(row);
    }
    return report;
}

CheckerReport readCheckerReport(const QString& path, const CheckerFilters& filters)
{
    return parseCheckerReport(readFileBytes(path), filters);
}

// Writes to out only on success, and out may be null when just the check is wanted. "-5" gives -5
// and "$1F" gives 31; an empty text, a lone sign or a lone "$" is refused.
bool parseLineNumber(const QString& text, int* out)
{
    qsizetype i = 0;
    const qsizetype len = text.size();
    bool negative = false;
    if (i < len && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i >= len)
        return false;

    qint64 value = 0;
    if (text.at(i) == u'$') {
        ++i;
        if (i >= len)
            return false;
        for (; i < len; ++i) {
            const char16_t c = text.at(i).unicode();
            int d;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            else
                return false;
            value = value * 16 + d;
            // Checking after each digit keeps value far below the 64-bit limit, however long the
            // text is.
            if (value > 0xFFFFFFFFLL)
                return false;
        }
        // Hexadecimal covers the whole 32 bits; the sign applies afterwards.
        qint32 v = qint32(quint32(value));
        // The sign is applied to the wrapped value: "$FFFFFFFF" is -1, so "-$FFFFFFFF" is 1.
        // Subtracting as unsigned avoids signed overflow for $80000000, which stays -2147483648.
        if (negative)
            v = qint32(0u - quint32(v));
        if (out)
            *out = v;
        return true;
    }

    for (; i < len; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
        // The bound is one more than the largest int so that "-2147483648" gets through; the check
        // after the loop refuses the same digits without the minus.
        if (value > 2147483648LL)
            return false;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL || value < -2147483648LL)
        return false;
    if (out)
        *out = int(value);
    return true;
}

QString invalidIntegerText(const QString& text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

int lineNumberOrThrow(const QString& text)
{
    int v = 0;
    if (!parseLineNumber(text, &v))
        throw PwError(invalidIntegerText(text));
    return v;
}

} // namespace pw
