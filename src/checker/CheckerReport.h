#pragma once
// The checker's report: its first line and the problem rows of the list.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace pw {

// The four messages the toggles can hide, compared with the whole
// description field (which keeps the blank after the third colon).
inline const QString kFilterTextSimvol = QStringLiteral(" '<' + '/' + символ не должны быть здесь");
inline const QString kFilterTextScript = QStringLiteral(" <script> отсутствует атрибут \"type\"");
inline const QString kFilterTextTable = QStringLiteral(" <table> отсутствует атрибут \"summary\"");
inline const QString kFilterTextImage = QStringLiteral(" <img> отсутствует атрибут \"alt\"");
// The kind that gets the warning icon.
inline const QString kWarningKind = QStringLiteral("Предупреждение");

// The check marks of simvol, script, table and img.
struct CheckerFilters {
    bool simvol = false;
    bool script = false;
    bool table = false;
    bool img = false;
};

struct ProblemRow {
    int icon = 0;        // 1 (red cross) when the kind is exactly kWarningKind, else 0
    QString caption;     // field 3, the kind
    QString line;        // field 1
    QString column;      // field 2
    QString description; // field 4
};

struct CheckerReport {
    QString firstLine;       // for panel 1 of StatusBar2
    QVector<ProblemRow> rows;
};

// Report bytes in code page 866, converted to 1251 as one block, into lines
// (CR LF, LF or CR; a break at the very end adds no line).
QStringList reportLines(const QByteArray& oemBytes);

// The first line, then one row per problem line up to the first empty line;
// lines after it are ignored. Each line is split at ':' and fields 1 to 4
// are used, more are ignored. A line with fewer than four fields shows the
// fields it has; the missing ones are empty (so no filter matches it and its
// icon is 0).
CheckerReport parseCheckerReport(const QByteArray& oemBytes, const CheckerFilters& filters);

// Reads the report file; a file that cannot be opened raises PwError
// "Cannot open file "<path>". <reason>".
CheckerReport readCheckerReport(const QString& path, const CheckerFilters& filters);

// A whole number as the line field of a row holds it: optional sign, then
// decimal digits or "$" and hexadecimal digits; no blanks, 32-bit range
// ("$" values up to $FFFFFFFF wrap to negative).
bool parseLineNumber(const QString& text, int* out);
// "'<text>' is not a valid integer value".
QString invalidIntegerText(const QString& text);
// parseLineNumber, raising PwError(invalidIntegerText) for a non-number.
int lineNumberOrThrow(const QString& text);

} // namespace pw
