#pragma once
// Reading Rich Text Format: the plain text a rich-text box shows when it
// loads the file, or that text as runs with their character formatting.
#include <QByteArray>
#include <QList>
#include <QString>

namespace pw {

// Character formatting of a run. A field at its default leaves the look to
// the box that shows the text (its own font, size and colour).
struct RtfFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int halfPoints = 0;  // font size in half points; 0: the box's size
    int color = -1;      // 0xRRGGBB; -1: the box's colour
    QString font;        // font family; empty: the box's font

    bool isDefault() const { return *this == RtfFormat{}; }
    bool operator==(const RtfFormat& o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline
            && strikeOut == o.strikeOut && halfPoints == o.halfPoints && color == o.color
            && font == o.font;
    }
    bool operator!=(const RtfFormat& o) const { return !(*this == o); }
};

// Text in one format. "\n" ends a paragraph, U+2028 is a line break inside
// one, "\t" a tab.
struct RtfRun {
    QString text;
    RtfFormat format;
    bool operator==(const RtfRun& o) const { return text == o.text && format == o.format; }
};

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

// The same text as runs: \line becomes U+2028; bold, italic, underline
// (every \ul kind), strike-out, \fs, \cf (through the colour table), \f
// (through the font table; the \deff font counts as the box's font) and
// \plain are kept; adjacent runs of one format are merged. Throws as
// rtfToPlainText.
QList<RtfRun> rtfToRuns(const QByteArray& rtf);

// True when the bytes begin a Rich Text Format document ("{\rtf").
bool looksLikeRtf(const QByteArray& bytes);

// The font sizes a run may carry: 1 to 1638 points.
int clampRtfHalfPoints(long long halfPoints);

constexpr int kMaxRtfGroupDepth = 256;

} // namespace pw
