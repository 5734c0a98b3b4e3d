#pragma once
// The plain text of a Rich Text Format document: what a rich-text box shows
// when it loads the file, without any formatting.
#include <QByteArray>
#include <QString>

// Paragraph and line breaks (\par, \line, \sect, \page, \row) become "\n",
// \tab and \cell a tab. \'hh is decoded in code page 1251, or 866 when the
// header says \ansicpg866; \uN gives the character N and skips the \ucN
// fallback characters after it. Destinations that hold no text (font, colour
// and style tables, document information, pictures, headers, footers, list
// tables, anything marked \*) are skipped.
//
// Input that is not well-formed RTF (not starting with "{\rtf", unbalanced
// braces, truncated, binary bytes, groups nested deeper than
// kMaxRtfGroupDepth) throws PwError with a message that names the fault.
QString rtfToPlainText(const QByteArray& rtf);

// True when the bytes begin a Rich Text Format document ("{\rtf").
bool looksLikeRtf(const QByteArray& bytes);

constexpr int kMaxRtfGroupDepth = 256;
