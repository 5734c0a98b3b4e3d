#pragma once
// Writing Rich Text Format from formatted runs, the form the To-Do list
// keeps its file in. rtfToRuns reads it back.
#include "tools/RtfReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace pw {

// The document: code page 1251 header (\ansicpg1251, Russian as the default
// language), a font table whose first font, also the default (\deff0), is
// defaultFont, a colour table of the colours used, then the runs. A run in
// the default format is written as it stands, any other as a group carrying
// its formatting words. "\n" becomes \par, U+2028 \line, a tab \tab; a
// character that code page 1251 holds above ASCII (Cyrillic, typographic
// signs) is written as its byte, 8-bit, one byte a character; any other as
// \uN with "?" as its fallback. Lines end in CR LF.
//
// The runs are normalised first (normalizedRtfRuns), so writing, reading
// back and writing again gives the same bytes.
QByteArray runsToRtf(const QList<RtfRun>& runs, const QString& defaultFont);

// What runsToRtf writes: CR LF and a lone CR become "\n", U+2029 "\n";
// other control characters and U+FFFC (an embedded object) are dropped; the
// default font counts as no font; font names lose the characters the font
// table cannot hold (";", braces, backslashes, control characters); sizes
// are clamped as the reader clamps them; colours keep their low 24 bits
// (any negative colour is none); empty runs go and adjacent runs of one
// format are merged.
QList<RtfRun> normalizedRtfRuns(const QList<RtfRun>& runs, const QString& defaultFont);

} // namespace pw
