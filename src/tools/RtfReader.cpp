#include "RtfReader.h"

#include "CodePage.h"
#include "PwError.h"

#include <QByteArrayView>
#include <QSet>
#include <vector>

namespace {

constexpr int kMaxWordLength = 32;
constexpr int kMaxParamDigits = 10;

struct Group {
    bool skip = false;  // inside a destination whose text is not shown
    int uc = 1;         // fallback characters after \uN
};

// Destinations that hold no document text.
const QSet<QByteArray>& skippedDestinations()
{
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

class Reader {
public:
    explicit Reader(const QByteArray& rtf) : d_(rtf.constData()), n_(rtf.size()) {}

    QString run()
    {
        if (!looksLikeRtf(QByteArray::fromRawData(d_, int(n_))))
            fail(0, QStringLiteral("данные не начинаются с {\\rtf"));
        while (pos_ < n_) {
            const char c = d_[pos_];
            if (c == '{') {
                openGroup();
            } else if (c == '}') {
                closeGroup();
                if (groups_.empty()) {
                    ++pos_;
                    checkTail();
                    flushBytes();
                    return finish();
                }
            } else if (c == '\\') {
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
        Group g = groups_.empty() ? Group{} : top();
        groups_.push_back(g);
        pendingSkip_ = 0;
        starred_ = false;
        firstInGroup_ = true;
    }

    void closeGroup()
    {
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
        if (!top().skip)
            bytes_.append(byte);
    }

    void put(QStringView s)
    {
        if (top().skip)
            return;
        flushBytes();
        out_.append(s);
    }

    void flushBytes()
    {
        if (bytes_.isEmpty())
            return;
        out_ += cp866_ ? codepage::fromCp866(bytes_) : codepage::fromCp1251(bytes_);
        bytes_.clear();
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
        const bool wasStarred = starred_;
        const bool wasFirst = firstInGroup_;
        starred_ = false;
        firstInGroup_ = false;

        if (word == "bin") {
            if (!hasParam || param < 0)
                fail(start, QStringLiteral("у слова \\bin нет длины"));
            if (param > n_ - pos_)
                fail(start, QStringLiteral("документ оборван внутри двоичных данных \\bin"));
            pos_ += qsizetype(param);
            if (pendingSkip_ > 0)
                --pendingSkip_;
            return;
        }
        if (groups_.size() == 1 && wasFirst && start == 1) {
            if (word != "rtf")
                fail(start, QStringLiteral("данные не начинаются с {\\rtf"));
            return;
        }
        if ((wasStarred && wasFirst) || skippedDestinations().contains(word)) {
            top().skip = true;
            return;
        }
        if (swallowedAsFallback())
            return;

        if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row"
            || word == "nestrow") {
            put(u"\n");
        } else if (word == "tab" || word == "cell" || word == "nestcell") {
            put(u"\t");
        } else if (word == "u") {
            if (!hasParam)
                fail(start, QStringLiteral("у слова \\u нет числа"));
            unicode(param);
        } else if (word == "uc") {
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

    void unicode(long long n)
    {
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

    // Lone surrogates (from \uN) become U+FFFD.
    QString finish()
    {
        for (qsizetype i = 0; i < out_.size(); ++i) {
            const QChar ch = out_.at(i);
            if (ch.isHighSurrogate() && i + 1 < out_.size() && out_.at(i + 1).isLowSurrogate()) {
                ++i;
            } else if (ch.isSurrogate()) {
                out_[i] = QChar(0xFFFD);
            }
        }
        return out_;
    }

    const char* d_;
    qsizetype n_;
    qsizetype pos_ = 0;
    std::vector<Group> groups_;
    QString out_;
    QByteArray bytes_;
    int pendingSkip_ = 0;
    bool starred_ = false;
    bool firstInGroup_ = false;
    bool cp866_ = false;
};

} // namespace

bool looksLikeRtf(const QByteArray& bytes)
{
    return bytes.startsWith("{\\rtf");
}

QString rtfToPlainText(const QByteArray& rtf)
{
    return Reader(rtf).run();
}
