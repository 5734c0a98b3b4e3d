#pragma once
// The table wizard's lines: the table tag with its eight attributes, the
// rows of numbered cells and the closing tag.
#include "authoring/WizardLines.h"

namespace pw {

struct TableFields {
    QString rows;        // Edit1
    QString columns;     // Edit2
    QString alignPiece;  // tableAlignPiece() of the selected item
    QString width;       // Edit3
    bool widthPercent = false;  // CheckBox1
    QString height;      // Edit4
    bool heightPercent = false; // CheckBox2
    QString border;      // Edit5
    QString borderColor; // Edit6
    QString bgColor;     // Edit7
    QString spacing;     // Edit8
    QString padding;     // Edit9
};

// " align = "left"", " align = "center"" or " align = "right"" for the items
// of alignmentItems(); empty for any other index.
QString tableAlignPiece(int index);

// <table + the eight pieces + ">"; only the alignment value is quoted.
QString tableTag(const TableFields& f);

// The table tag; the row count R and the column count K read as whole
// numbers; R times "<tr>", the cells "<td>Ячейка 1</td>" ... K, "</tr>";
// "</table>". The column count is read only when there is a row. A count
// that is not a whole number ends the lines where it is read (after the
// table tag for R, after the first "<tr>" for K), with the conversion
// error; counts too large to build leave no line at all.
WizardLines tableLines(const TableFields& f);

} // namespace pw
