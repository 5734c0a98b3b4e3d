#include "tools/RtfWriter.h"

#include "platform/core/CodePage.h"

#include <QStringList>

namespace pw {

namespace {

// Trimming comes last, so blanks laid bare by a dropped character go too: "; Arial" gives "Arial".
// Default and run fonts both pass through here, which makes them comparable.
QString cleanFontName(const QString& name)
{
    QString out;
    for (const QChar c : name)
        if (c != QLatin1Char(';') && c != QLatin1Char('{') && c != QLatin1Char('}')
            && c != QLatin1Char('\\') && c.unicode() >= 0x20)
            out += c;
    return out.trimmed();
}

QString cleanText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r') {
            out += QLatin1Char('\n');
            // The LF of a pair is consumed with its CR, so "a\r\n\r\nb" keeps two breaks rather
            // than four.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == 0x2029) {
            out += QLatin1Char('\n');
        } else if (c == u'\n' || c == u'\t' || (c >= 0x20 && c != 0x7F && c != 0xFFFC)) {
            out += QChar(c);
        }
    }
    return out;
}

// High digit first: 0xCF becomes \'cf.
void appendHex(QByteArray& out, uchar b)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\'";
    out += digits[b >> 4];
    out += digits[b & 0xF];
}

// Text of a run or a font name, escaped.
void appendText(QByteArray& out, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case u'\\':
            out += "\\\\";
            continue;
        case u'{':
            out += "\\{";
            continue;
        case u'}':
            out += "\\}";
            continue;
        case u'\n':
            out += "\\par\r\n";
            continue;
        case u'\t':
            out += "\\tab ";
            continue;
        case 0x2028:
            out += "\\line ";
            continue;
        default:
            break;
        }
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            continue;
        }
        const int b = QChar::isSurrogate(c) ? -1 : codepage::cp1251ByteFor(char32_t(c));
        if (b >= 0x80) {
            // The document's code page byte itself: one byte a letter, as
            // RTF readers take 8-bit text in an \ansicpg1251 document.
            out += char(b);
        } else if (b >= 0) {
            appendHex(out, uchar(b));
        } else {
            // \u takes a signed 16-bit number; a surrogate pair is two of them.
            out += "\\u" + QByteArray::number(int(qint16(c))) + '?';
        }
    }
}

} // namespace

QList<RtfRun> normalizedRtfRuns(const QList<RtfRun>& runs, const QString& defaultFont)
{
    const QString baseFont = cleanFontName(defaultFont);
    QList<RtfRun> out;
    for (const RtfRun& r : runs) {
        RtfRun n{cleanText(r.text), r.format};
        // Tested after cleaning, so a run made only of dropped characters disappears and its
        // neighbours can merge.
        if (n.text.isEmpty())
            continue;
        n.format.font = cleanFontName(n.format.font);
        // Case is ignored only against the default font; two spellings of another font stay
        // different formats.
        if (n.format.font.compare(baseFont, Qt::CaseInsensitive) == 0)
            n.format.font.clear();
        n.format.halfPoints = n.format.halfPoints > 0 ? clampRtfHalfPoints(n.format.halfPoints) : 0;
        if (n.format.color >= 0)
            n.format.color &= 0xFFFFFF;
        else
            n.format.color = -1;
        // Compared after the format is cleaned: colours 0x1FF0000 and 0xFF0000 are equal by now
        // and do not split the text.
        if (!out.isEmpty() && out.last().format == n.format)
            out.last().text += n.text;
        else
            out.append(n);
    }
    return out;
}

QByteArray runsToRtf(const QList<RtfRun>& input, const QString& defaultFont)
{
    const QList<RtfRun> runs = normalizedRtfRuns(input, defaultFont);

    // Index 0 is the default font that \deff0 names. Runs in that font had it cleared, so the
    // fonts added below start at 1.
    QStringList fonts{cleanFontName(defaultFont)};
    QList<int> colors;
    for (const RtfRun& r : runs) {
        if (!r.format.font.isEmpty() && !fonts.contains(r.format.font))
            fonts.append(r.format.font);
        if (r.format.color >= 0 && !colors.contains(r.format.color))
            colors.append(r.format.color);
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset204 ";
        appendText(out, fonts.at(i));
        out += ";}";
    }
    out += "}\r\n";
    if (!colors.isEmpty()) {
        // The leading ";" is entry 0, the automatic colour. The first colour in the list is
        // therefore \cf1, hence the + 1 where a run looks its colour up.
        out += "{\\colortbl ;";
        // 0xFF8000 is written \red255\green128\blue0.
        for (const int c : colors)
            out += "\\red" + QByteArray::number(c >> 16 & 0xFF) + "\\green"
                + QByteArray::number(c >> 8 & 0xFF) + "\\blue" + QByteArray::number(c & 0xFF) + ';';
        out += "}\r\n";
    }
    out += "\\viewkind4\\uc1\\pard ";

    for (const RtfRun& r : runs) {
        const RtfFormat& f = r.format;
        if (f.isDefault()) {
            appendText(out, r.text);
            continue;
        }
        // The closing brace restores the earlier formatting, so no words are needed to switch
        // anything off.
        out += '{';
        if (f.bold)
            out += "\\b";
        if (f.italic)
            out += "\\i";
        if (f.underline)
            out += "\\ul";
        if (f.strikeOut)
            out += "\\strike";
        if (f.halfPoints > 0)
            out += "\\fs" + QByteArray::number(f.halfPoints);
        if (f.color >= 0)
            out += "\\cf" + QByteArray::number(colors.indexOf(f.color) + 1);
        if (!f.font.isEmpty())
            out += "\\f" + QByteArray::number(fonts.indexOf(f.font));
        // Ends the last formatting word. Without it the text "5" after \fs24 would read as \fs245.
        out += ' ';
        appendText(out, r.text);
        out += '}';
    }
    out += "}\r\n";
    return out;
}

} // namespace pw
