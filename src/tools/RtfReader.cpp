#include "tools/RtfReader.h"

#include "platform/core/CodePage.h"
#include "platform/core/PwError.h"

#include <QByteArrayView>
#include <algorithm>
#include <QHash>
#include <QSet>
#include <utility>
#include <vector>

namespace pw {

namespace {

constexpr int kMaxWordLength = 32;
// Keeps the number within long long; 9999999999 already exceeds an int.
constexpr int kMaxParamDigits = 10;

// Where the characters of a group go.
enum class Dest {
    Text,        // the document text
    Skip,        // a destination whose text is not shown
    FontTable,   // font names, each ended by ";"
    ColorTable,  // colours, each ended by ";"
};

// The state a brace saves. A new group starts as a copy of its parent, and its changes vanish when
// it closes.
struct Group {
    Dest dest = Dest::Text;
    int uc = 1;  // fallback characters after \uN
    RtfFormat format;
};

// Destinations that hold no document text.
const QSet<QByteArray>& skippedDestinations()
{
    // "fonttbl" and "colortbl" are listed too, but controlWord takes them first in document text,
    // so here they match only inside other destinations.
    static const QSet<QByteArray> set = {
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr",
        "headerf", "footer", "footerl", "footerr", "footerf", "listtable", "listoverridetable",
        "revtbl", "rsidtbl", "filetbl", "xmlnstbl", "fldinst", "object", "objdata", "themedata",
        "colorschememapping", "datastore", "latentstyles", "pn", "pntxta", "pntxtb", "footnote",
        "annotation", "atnid", "atnauthor", "bkmkstart", "bkmkend", "txe", "xe", "tc", "private",
        "shp", "shpinst", "sp", "sn", "sv", "nonshppict", "pgdsctbl", "generator", "mmathPr",
        "template", "userprops", "docvar", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc",
        "aftncn", "background", "formfield", "passwordhash", "wgrffmtfilter", "pnseclvl",
    };
    return set;
}

// Parses one document, once: run moves the runs out. It keeps a pointer to the caller's bytes
// without copying them, so they must outlive the reader.
class Reader {
public:
    // rich: \line gives U+2028 (a line break inside the paragraph) instead
    // of "\n".
    Reader(const QByteArray& rtf, bool rich) : d_(rtf.constData()), n_(rtf.size()), rich_(rich) {}

    QList<RtfRun> run()
    {
        // This also ensures that the first byte opens a group. As run returns when the stack
        // empties, top() has a group to refer to throughout.
        if (!looksLikeRtf(QByteArray::fromRawData(d_, int(n_))))
            fail(0, QStringLiteral("данные не начинаются с {\\rtf"));
        while (pos_ < n_) {
            const char c = d_[pos_];
            if (c == '{') {
                openGroup();
            } else if (c == '}') {
                closeGroup();
                if (groups_.empty()) {
                    // checkTail starts at pos_, so the last brace is passed first.
                    ++pos_;
                    checkTail();
                    return std::move(runs_);
                }
            } else if (c == '\\') {
                // control has already moved pos_ past the sequence, so the step at the loop's end
                // must be skipped.
                control();
                continue;
            } else if (c == '\r' || c == '\n') {
                // Line ends in the file are not text.
            } else if (uchar(c) < 0x20 && c != '\t') {
                fail(pos_, QStringLiteral("двоичные данные в тексте"));
            } else {
                text(c);
            }
            ++pos_;
        }
        // Reached when the bytes run out with groups still open.
        fail(n_, QStringLiteral("документ оборван: не хватает %1 закрывающих скобок")
                     .arg(groups_.size()));
    }

private:
    [[noreturn]] void fail(qsizetype at, const QString& what) const
    {
        throw PwError(QStringLiteral("Неверный документ RTF (байт %1): %2.").arg(at).arg(what));
    }

    Group& top() { return groups_.back(); }

    void openGroup()
    {
        if (int(groups_.size()) >= kMaxRtfGroupDepth)
            fail(pos_, QStringLiteral("группы вложены глубже %1 уровней").arg(kMaxRtfGroupDepth));
        // Text before the brace belongs to the outer group: in "a{\b b}" the "a" goes out plain
        // before the new group can turn bold.
        flushBytes();
        Group g = groups_.empty() ? Group{} : top();
        groups_.push_back(g);
        pendingSkip_ = 0;
        starred_ = false;
        firstInGroup_ = true;
    }

    void closeGroup()
    {
        // Flushed while the group is still on the stack, since append takes the format from the
        // top.
        flushBytes();
        // Stores a last font entry that has no ";". After a ";" nothing is pending and this has no
        // effect.
        if (top().dest == Dest::FontTable)
            commitFont();
        groups_.pop_back();
        pendingSkip_ = 0;
        starred_ = false;
        firstInGroup_ = false;
    }

    // One character of document text (a literal byte or \'hh).
    void text(char byte)
    {
        firstInGroup_ = false;
        starred_ = false;
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        switch (top().dest) {
        case Dest::Text:
            bytes_.append(byte);
            break;
        case Dest::FontTable:
            if (byte == ';')
                commitFont();
            else
                fontBytes_.append(byte);
            break;
        case Dest::ColorTable:
            // The colour values come from control words; of the characters only ";" matters.
            if (byte == ';')
                commitColor();
            break;
        case Dest::Skip:
            break;
        }
    }

    // Adds text that is already Unicode. Waiting bytes are decoded first, so the order of
    // characters is kept.
    void put(QStringView s)
    {
        if (top().dest == Dest::FontTable) {
            flushFontBytes();
            fontName_.append(s);
            return;
        }
        if (top().dest != Dest::Text)
            return;
        flushBytes();
        append(s.toString());
    }

    QString decode(const QByteArray& bytes) const
    {
        // Bytes are read as CP1251 unless \ansicpg866 was seen.
        return cp866_ ? codepage::fromCp866(bytes) : codepage::fromCp1251(bytes);
    }

    // Text bytes gathered since the last format change go out in the
    // current group's format.
    void flushBytes()
    {
        if (bytes_.isEmpty())
            return;
        append(decode(bytes_));
        bytes_.clear();
    }

    void append(const QString& text)
    {
        const RtfFormat& f = top().format;
        // Neighbouring text of equal format is joined, so "{\b a}{\b b}" gives one bold run.
        if (!runs_.isEmpty() && runs_.last().format == f)
            runs_.last().text += text;
        else
            runs_.append(RtfRun{text, f});
    }

    void flushFontBytes()
    {
        if (fontBytes_.isEmpty())
            return;
        fontName_ += decode(fontBytes_);
        fontBytes_.clear();
    }

    void commitFont()
    {
        flushFontBytes();
        const QString name = fontName_.trimmed();
        // An entry needs both a number and a name; a repeated number replaces the earlier font.
        if (fontNumber_ >= 0 && !name.isEmpty())
            fonts_.insert(fontNumber_, name);
        fontName_.clear();
        fontNumber_ = -1;
    }

    void commitColor()
    {
        // An entry without components becomes -1, no colour. "\colortbl;\red255;" gives -1 at
        // index 0 and 0xFF0000 at index 1, which \cf1 then picks.
        colors_.append(colorGiven_ ? (red_ << 16 | green_ << 8 | blue_) : -1);
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
    }

    // A fallback character after \uN swallows a control word or symbol too.
    bool swallowedAsFallback()
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return true;
        }
        return false;
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // pos_ at the backslash; leaves pos_ after the control word or symbol.
    void control()
    {
        // Kept so that errors point at the backslash and not at the place where parsing stopped.
        const qsizetype start = pos_;
        ++pos_;
        if (pos_ >= n_)
            fail(start, QStringLiteral("документ оборван после обратной косой черты"));
        const char c = d_[pos_];
        if (!isLetter(c)) {
            ++pos_;
            symbol(start, c);
            return;
        }
        const qsizetype wordStart = pos_;
        while (pos_ < n_ && isLetter(d_[pos_])) {
            // 32 letters pass; the 33rd fails.
            if (pos_ - wordStart >= kMaxWordLength)
                fail(start, QStringLiteral("слишком длинное управляющее слово"));
            ++pos_;
        }
        const QByteArray word(d_ + wordStart, int(pos_ - wordStart));
        bool hasParam = false;
        long long param = 0;
        bool negative = false;
        if (pos_ < n_ && d_[pos_] == '-') {
            negative = true;
            ++pos_;
            if (pos_ >= n_ || !isDigit(d_[pos_]))
                fail(start, QStringLiteral("у слова \\%1 нет числа после знака минус")
                                .arg(QString::fromLatin1(word)));
        }
        const qsizetype digitsStart = pos_;
        while (pos_ < n_ && isDigit(d_[pos_])) {
            if (pos_ - digitsStart >= kMaxParamDigits)
                fail(start, QStringLiteral("слишком длинное число у слова \\%1")
                                .arg(QString::fromLatin1(word)));
            param = param * 10 + (d_[pos_] - '0');
            hasParam = true;
            ++pos_;
        }
        if (negative)
            param = -param;
        // One space ends the word and is not text; a second space would be.
        if (pos_ < n_ && d_[pos_] == ' ')
            ++pos_;
        controlWord(start, word, hasParam, param);
    }

    void symbol(qsizetype start, char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            // Escaped characters go the way of ordinary bytes, so they count as fallback
            // characters too.
            text(c);
            return;
        case '\'': {
            if (pos_ + 2 > n_)
                fail(start, QStringLiteral("документ оборван внутри \\'hh"));
            const int hi = hexValue(d_[pos_]);
            const int lo = hexValue(d_[pos_ + 1]);
            if (hi < 0 || lo < 0)
                fail(start, QStringLiteral("после \\' нет двух шестнадцатеричных цифр"));
            pos_ += 2;
            text(char(hi * 16 + lo));
            return;
        }
        case '*':
            // firstInGroup_ stays set, so the word after \* still counts as the group's first.
            starred_ = true;
            return;
        default:
            break;
        }
        firstInGroup_ = false;
        starred_ = false;
        if (swallowedAsFallback())
            return;
        switch (c) {
        case '~':
            put(u"\u00A0");
            break;
        case '_':
            put(u"-");
            break;
        case '\r':
        case '\n':
            // For a backslash before CR LF, the CR gives the break and run then ignores the LF, so
            // only one break results.
            put(u"\n");
            break;
        case '\t':
            put(u"\t");
            break;
        default:
            if (uchar(c) < 0x20)
                fail(start, QStringLiteral("двоичные данные в тексте"));
            // \- (optional hyphen), \: and \| show nothing.
            break;
        }
    }

    void controlWord(qsizetype start, const QByteArray& word, bool hasParam, long long param)
    {
        // The flags describe what came before this word, so they are saved and then cleared for
        // the next one.
        const bool wasStarred = starred_;
        const bool wasFirst = firstInGroup_;
        starred_ = false;
        firstInGroup_ = false;
        flushBytes();

        // Handled before all else, even in skipped groups: the raw bytes may hold braces and
        // backslashes that must not be parsed.
        if (word == "bin") {
            if (!hasParam || param < 0)
                fail(start, QStringLiteral("у слова \\bin нет длины"));
            // Compared with what is left before moving, so pos_ cannot pass the end.
            if (param > n_ - pos_)
                fail(start, QStringLiteral("документ оборван внутри двоичных данных \\bin"));
            pos_ += qsizetype(param);
            // The whole block counts as one fallback character.
            if (pendingSkip_ > 0)
                --pendingSkip_;
            return;
        }
        // The prefix test also accepts longer words such as "{\rtfx"; here the first word must be
        // exactly "rtf".
        if (groups_.size() == 1 && wasFirst && start == 1) {
            if (word != "rtf")
                fail(start, QStringLiteral("данные не начинаются с {\\rtf"));
            return;
        }
        // Only from document text, so a table inside a skipped group stays skipped.
        if (top().dest == Dest::Text && (word == "fonttbl" || word == "colortbl")) {
            top().dest = word == "fonttbl" ? Dest::FontTable : Dest::ColorTable;
            return;
        }
        // A group opening with \* is hidden whatever its word, except the two tables above.
        // Skipping lasts until the group closes, and inner groups inherit it.
        if ((wasStarred && wasFirst) || skippedDestinations().contains(word)) {
            top().dest = Dest::Skip;
            return;
        }
        // Stands after the destination tests, so a destination word still takes effect when
        // fallback characters are due.
        if (swallowedAsFallback())
            return;
        if (tableWord(word, hasParam, param) || formatWord(word, hasParam, param))
            return;

        if (word == "line") {
            put(rich_ ? u"\u2028" : u"\n");
        } else if (word == "par" || word == "sect" || word == "page" || word == "row"
                   || word == "nestrow") {
            // Table rows become lines and cells end in tabs: "a\cell b\cell\row" gives "a", tab,
            // "b", tab, line break.
            put(u"\n");
        } else if (word == "tab" || word == "cell" || word == "nestcell") {
            put(u"\t");
        } else if (word == "u") {
            if (!hasParam)
                fail(start, QStringLiteral("у слова \\u нет числа"));
            unicode(param);
        } else if (word == "uc") {
            // A missing, zero or negative count means no fallback characters; larger counts are
            // capped at 16. The setting ends with its group.
            top().uc = hasParam && param > 0 ? int(qMin<long long>(param, 16)) : 0;
        } else if (word == "ansicpg") {
            flushBytes();
            cp866_ = hasParam && param == 866;
        } else if (word == "emdash") {
            put(u"\u2014");
        } else if (word == "endash") {
            put(u"\u2013");
        } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
            put(u" ");
        } else if (word == "bullet") {
            put(u"\u2022");
        } else if (word == "lquote") {
            put(u"\u2018");
        } else if (word == "rquote") {
            put(u"\u2019");
        } else if (word == "ldblquote") {
            put(u"\u201C");
        } else if (word == "rdblquote") {
            put(u"\u201D");
        }
        // Every other word is formatting and shows nothing.
    }

    // Words of the font and colour tables.
    bool tableWord(const QByteArray& word, bool hasParam, long long param)
    {
        const Dest dest = top().dest;
        if (dest == Dest::FontTable && word == "f") {
            // A new \f also ends an earlier entry that had no ";", so the old number is used
            // before it is replaced.
            commitFont();
            fontNumber_ = hasParam ? int(param) : -1;
            return true;
        }
        if (dest == Dest::ColorTable && (word == "red" || word == "green" || word == "blue")) {
            // Clamped to one byte, so the components cannot overlap when commitColor shifts them
            // together.
            const int v = int(std::clamp<long long>(hasParam ? param : 0, 0, 255));
            (word == "red" ? red_ : word == "green" ? green_ : blue_) = v;
            colorGiven_ = true;
            return true;
        }
        if (word == "deff") {
            defaultFont_ = hasParam ? int(param) : -1;
            return true;
        }
        // Other words of a table entry (\fnil, \fcharset, ...) describe it;
        // only \u gives a character of a font name.
        return (dest == Dest::FontTable || dest == Dest::ColorTable) && word != "u";
    }

    // Character formatting words; a parameter of 0 switches a toggle off.
    bool formatWord(const QByteArray& word, bool hasParam, long long param)
    {
        RtfFormat& f = top().format;
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParam || param != 0;
        if (word == "b") {
            f.bold = on;
        } else if (word == "i") {
            f.italic = on;
        } else if (word == "strike") {
            f.strikeOut = on;
        } else if (word == "ulnone") {
            // Must come before the "ul" prefix test, which would match this word and switch
            // underlining on.
            f.underline = false;
        } else if (word.startsWith("ul") && word != "ulc") {
            f.underline = on;  // \ul, \uld, \uldb, \ulw, \ulwave, ...
        } else if (word == "fs") {
            // The number is in half-points: \fs24 is 12 pt. Zero or no number leaves the size
            // unset.
            f.halfPoints = hasParam && param > 0 ? clampRtfHalfPoints(param) : 0;
        } else if (word == "cf") {
            // Index 0 and numbers beyond the table mean no colour of its own.
            f.color = hasParam && param > 0 && param < colors_.size() ? colors_.at(int(param)) : -1;
        } else if (word == "f") {
            // The document's default font is left empty like an unknown number, so the run names
            // no font.
            f.font = hasParam && param != defaultFont_ ? fonts_.value(int(param)) : QString();
        } else if (word == "plain") {
            f = RtfFormat{};
        } else {
            return false;
        }
        return true;
    }

    void unicode(long long n)
    {
        // Numbers above 32767 are written as negative 16-bit values: -4051 stands for 61485.
        if (n < 0)
            n += 65536;
        if (n >= 0 && n <= 0xFFFF) {
            const char16_t unit = char16_t(n);
            put(QStringView(&unit, 1));
        } else if (n > 0xFFFF && n <= 0x10FFFF) {
            const char32_t cp = char32_t(n);
            put(QString::fromUcs4(&cp, 1));
        } else {
            put(u"\uFFFD");
        }
        // Set after the character is added, and it replaces any older count.
        pendingSkip_ = top().uc;
    }

    // After the last brace: only blanks, line ends and NUL padding.
    void checkTail() const
    {
        for (qsizetype i = pos_; i < n_; ++i) {
            const char c = d_[i];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0')
                fail(i, QStringLiteral("после конца документа есть лишние данные"));
        }
    }

    const char* d_;
    qsizetype n_;
    qsizetype pos_ = 0;
    const bool rich_;
    std::vector<Group> groups_;
    QList<RtfRun> runs_;
    // Undecoded document text, all in the format of the top group.
    QByteArray bytes_;
    // Font and colour tables.
    QHash<int, QString> fonts_;
    // -1 while no font entry is open.
    int fontNumber_ = -1;
    QString fontName_;
    QByteArray fontBytes_;
    int defaultFont_ = -1;
    // In table order, so the position is the number that \cf uses; -1 marks an entry without a
    // colour.
    QList<int> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorGiven_ = false;
    int pendingSkip_ = 0;
    bool starred_ = false;
    // Set by an opening brace and cleared by the first text or control word; \* and raw line ends
    // leave it set.
    bool firstInGroup_ = false;
    bool cp866_ = false;
};

} // namespace

bool looksLikeRtf(const QByteArray& bytes)
{
    return bytes.startsWith("{\\rtf");
}

namespace {
// Lone surrogates (from \uN) become U+FFFD.
void repairSurrogates(QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // A proper pair is stepped over as a whole, so its second half is not taken for a lone
        // one.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (ch.isSurrogate())
            text[i] = QChar(0xFFFD);
    }
}
} // namespace

QString rtfToPlainText(const QByteArray& rtf)
{
    QString text;
    for (const RtfRun& r : Reader(rtf, false).run())
        text += r.text;
    // Runs on the joined text, so a pair whose halves came from two runs stays whole.
    repairSurrogates(text);
    return text;
}

QList<RtfRun> rtfToRuns(const QByteArray& rtf)
{
    QList<RtfRun> runs = Reader(rtf, true).run();
    for (RtfRun& r : runs)
        repairSurrogates(r.text);
    return runs;
}

int clampRtfHalfPoints(long long halfPoints)
{
    // The range is 1 to 1638 points. The value is clamped as long long before narrowing, so a
    // ten-digit \fs number gives 3276 and does not wrap.
    return int(std::clamp<long long>(halfPoints, 2, 3276));
}

} // namespace pw
