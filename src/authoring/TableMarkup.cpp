/*
 * Turns the table wizard's field texts into the lines to append. tableLines builds the tag first,
 * then reads the row count and, only if there are rows, the column count; a failed read returns
 * the lines gathered so far with an error. The size check comes before the cells are built, so a
 * refused table uses no memory for them.
 */
#include "authoring/TableMarkup.h"

#include "authoring/WholeNumber.h"

#include <algorithm>
#include <optional>

namespace pw {

QString tableAlignPiece(int index)
{
    static const char* const kAlign[] = {" align = \"left\"", " align = \"center\"", " align = \"right\""};
    // The bounds test turns -1, the value for no selection, into an empty piece.
    return index >= 0 && index < 3 ? QString::fromLatin1(kAlign[index]) : QString();
}

QString tableTag(const TableFields& f)
{
    const QString percent = QStringLiteral("%");
    // Each piece brings its own leading blank, so an empty alignment piece leaves no gap. A width
    // of 100 with the percent flag set gives width = 100%.
    return QStringLiteral("<table") + f.alignPiece
        + QStringLiteral(" width = ") + f.width + (f.widthPercent ? percent : QString())
        + QStringLiteral(" height = ") + f.height + (f.heightPercent ? percent : QString())
        + QStringLiteral(" border = ") + f.border
        + QStringLiteral(" bordercolor = ") + f.borderColor
        + QStringLiteral(" bgcolor = ") + f.bgColor
        + QStringLiteral(" cellspacing = ") + f.spacing
        + QStringLiteral(" cellpadding = ") + f.padding + QStringLiteral(">");
}

WizardLines tableLines(const TableFields& f)
{
    WizardLines out;
    const QString tag = tableTag(f);
    const std::optional<int> rows = wholeNumber(f.rows);
    if (!rows) {
        out.lines << tag;
        out.error = notAnIntegerText(f.rows);
        return out;
    }
    const QString rowStart = QStringLiteral("<tr>");
    // Returns before the columns are read, so an invalid column text raises no error here.
    if (*rows <= 0) {
        out.lines << tag << QStringLiteral("</table>");
        return out;
    }
    // The column count does not change between rows, so one read serves all.
    const std::optional<int> columns = wholeNumber(f.columns);
    if (!columns) {
        out.lines << tag << rowStart;
        out.error = notAnIntegerText(f.columns);
        return out;
    }
    // A negative column count becomes 0, which gives rows without cells.
    const long long cells = std::max(*columns, 0);
    // Two table tags plus, for each row, its cells and two row tags: 3 rows of 4 cells give 2 + 3
    // * 6 = 20. Even two counts of the largest int fit in the wide type.
    const long long total = 2 + static_cast<long long>(*rows) * (cells + 2);
    if (total > kMaxWizardLines) {
        out.error = QStringLiteral("Слишком большая таблица: %1 строк по %2 ячеек. "
                                   "Мастер таблиц добавляет не больше %3 строк.")
                        .arg(*rows)
                        .arg(cells)
                        .arg(kMaxWizardLines);
        return out;
    }

    QStringList cellLines;
    cellLines.reserve(cells);
    for (long long n = 1; n <= cells; ++n)
        cellLines << QStringLiteral("<td>Ячейка ") + QString::number(n) + QStringLiteral("</td>");
    const QString rowEnd = QStringLiteral("</tr>");
    out.lines.reserve(total);
    out.lines << tag;
    for (int r = 0; r < *rows; ++r) {
        out.lines << rowStart;
        out.lines += cellLines; // shares the texts of the first row
        out.lines << rowEnd;
    }
    out.lines << QStringLiteral("</table>");
    return out;
}

} // namespace pw
