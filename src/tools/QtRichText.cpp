/*
 * Translates between the reader's text runs and a QTextDocument. charFormatOf and rtfFormatOf
 * convert one character format each way, and documentRuns and setDocumentRuns apply them to a
 * whole document. Values a run leaves unset (size 0, colour -1, empty font) set no property, so
 * the document's defaults show through.
 */
#include "tools/QtRichText.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

using namespace pw;

QTextCharFormat charFormatOf(const RtfFormat& f)
{
    QTextCharFormat c;
    if (f.bold)
        c.setFontWeight(QFont::Bold);
    if (f.italic)
        c.setFontItalic(true);
    if (f.underline)
        c.setFontUnderline(true);
    if (f.strikeOut)
        c.setFontStrikeOut(true);
    if (f.halfPoints > 0)
        c.setFontPointSize(f.halfPoints / 2.0);
    // The stored colour is 0xRRGGBB without alpha, so full opacity is added.
    if (f.color >= 0)
        c.setForeground(QColor::fromRgb(QRgb(0xFF000000u | uint(f.color))));
    if (!f.font.isEmpty())
        c.setFontFamilies(QStringList{f.font});
    return c;
}

RtfFormat rtfFormatOf(const QTextCharFormat& c)
{
    RtfFormat f;
    f.bold = c.fontWeight() >= QFont::DemiBold;
    f.italic = c.fontItalic();
    f.underline = c.fontUnderline();
    f.strikeOut = c.fontStrikeOut();
    // Sizes are kept in half-points: 10.5 pt gives 21, and 16 px gives 16 * 1.5 = 24, which is 12
    // pt.
    if (c.hasProperty(QTextFormat::FontPointSize) && c.fontPointSize() > 0)
        f.halfPoints = clampRtfHalfPoints(std::lround(c.fontPointSize() * 2));
    else if (c.hasProperty(QTextFormat::FontPixelSize) && c.intProperty(QTextFormat::FontPixelSize) > 0)
        f.halfPoints = clampRtfHalfPoints(std::lround(c.intProperty(QTextFormat::FontPixelSize) * 1.5));
    if (c.hasProperty(QTextFormat::ForegroundBrush) && c.foreground().style() != Qt::NoBrush)
        f.color = int(c.foreground().color().rgb() & 0xFFFFFF);
    if (c.hasProperty(QTextFormat::FontFamilies))
        f.font = c.property(QTextFormat::FontFamilies).toStringList().value(0);
    else if (c.hasProperty(QTextFormat::FontFamily))
        f.font = c.stringProperty(QTextFormat::FontFamily);
    return f;
}

QList<RtfRun> documentRuns(const QTextDocument& document)
{
    QList<RtfRun> runs;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        // An empty paragraph has no fragments. If the document opens with one, there is no run yet
        // to take the break, so a plain run is made for it.
        if (b != document.begin()) {
            // The paragraph break goes with the text before it.
            if (runs.isEmpty())
                runs.append(RtfRun{QStringLiteral("\n"), RtfFormat{}});
            else
                runs.last().text += QLatin1Char('\n');
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                runs.append(RtfRun{fragment.text(), rtfFormatOf(fragment.charFormat())});
        }
    }
    return runs;
}

void setDocumentRuns(QTextDocument& document, const QList<RtfRun>& runs)
{
    QTextCursor c(&document);
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    // Removing the text leaves one block with its old formats, which the new text would otherwise
    // take over.
    c.setBlockFormat(QTextBlockFormat());
    c.setCharFormat(QTextCharFormat());
    // insertText starts a new paragraph at "\n" and keeps U+2028 as a line break inside one.
    for (const RtfRun& r : runs)
        c.insertText(r.text, charFormatOf(r.format));
    c.endEditBlock();
}
