// Search and replace of the editor control, over the editor's own text.
//
// Positions in QScintilla are UTF-8 byte offsets. The plain engine searches
// those bytes directly. The regular-expression engine (PCRE2 through
// QRegularExpression) needs UTF-16: the text is converted once and kept,
// with a sparse index between the two kinds of offset; after edits only the
// range they changed is converted again. Every pattern runs under a match
// limit, and a whole operation under a time budget, so that no expression
// can hang the window: QRegularExpression checks and reports the pattern,
// and the matching calls PCRE2 itself, with a callout at every position a
// match is tried from that ends the call once the budget is spent (one
// call tries every position up to the end of the text, so a check between
// calls alone would not hold the budget).
#include "TSynEdit.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <optional>
#include <vector>
#include <iterator>
#include <memory>
#include <utility>

namespace {

using Sci = QsciScintillaBase;

// The limit PCRE2 puts on the backtracking of one match call; the same as
// its built-in default, stated so that it holds whatever that becomes.
constexpr int kMatchLimit = 10'000'000;
const QString kPatternPrefix = QStringLiteral("(*LIMIT_MATCH=%1)(*ANYCRLF)").arg(kMatchLimit);
// Backward regular-expression searches look at a window before the limit
// first and double it until something is found.
constexpr qsizetype kFirstBackWindow = 1024;

struct Span {
    long start = 0;
    long end = 0;
};

// ---- UTF-8 -------------------------------------------------------------------

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Decodes the character at p (p < end) and gives its length in bytes; a byte
// that starts no valid sequence decodes alone to U+FFFD.
int decodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& cp)
{
    const unsigned c = p[0];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    int n = 0;
    char32_t v = 0, min = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2, v = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, v = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, v = c & 0x07, min = 0x10000;
    } else {
        cp = 0xFFFD;
        return 1;
    }
    if (end - p < n) {
        cp = 0xFFFD;
        return 1;
    }
    for (int i = 1; i < n; ++i) {
        if (!isContinuation(p[i])) {
            cp = 0xFFFD;
            return 1;
        }
        v = (v << 6) | (p[i] & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
        cp = 0xFFFD;
        return 1;
    }
    cp = v;
    return n;
}

int utf16Units(char32_t cp)
{
    return cp >= 0x10000 ? 2 : 1;
}

bool isWordChar(char32_t c)
{
    return c == '_' || QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// Whole words: an occurrence may not begin or end inside a word. `before` and
// `after` are the characters around it, `first` and `last` its own (0 where
// there is none).
bool wholeWordAt(char32_t before, char32_t first, char32_t last, char32_t after)
{
    if (first == 0)   // an empty occurrence
        return !(before && after && isWordChar(before) && isWordChar(after));
    return !(before && isWordChar(before) && isWordChar(first)) && !(after && isWordChar(last) && isWordChar(after));
}

// ---- the text as bytes ---------------------------------------------------------

struct Bytes {
    const char* data = nullptr;
    long size = 0;

    const unsigned char* u(long at) const { return reinterpret_cast<const unsigned char*>(data) + at; }
    char32_t charAt(long at, int* len = nullptr) const
    {
        char32_t cp = 0;
        const int n = decodeUtf8(u(at), u(size), cp);
        if (len)
            *len = n;
        return cp;
    }
    long charStartBefore(long at) const
    {
        long q = at - 1;
        for (int k = 0; k < 3 && q > 0 && isContinuation(*u(q)); ++k)
            --q;
        return q;
    }
    bool wholeWord(Span s) const
    {
        const char32_t before = s.start > 0 ? charAt(charStartBefore(s.start)) : 0;
        const char32_t after = s.end < size ? charAt(s.end) : 0;
        if (s.end == s.start)
            return wholeWordAt(before, 0, 0, after);
        return wholeWordAt(before, charAt(s.start), charAt(charStartBefore(s.end)), after);
    }
};

// ---- plain engine ----------------------------------------------------------------

// Letter case ignored: a character of the text matches a character of the
// search text when it is that character or its lower-, upper- or title-case
// form (or one of theirs).
std::vector<char32_t> caseVariants(char32_t c)
{
    std::vector<char32_t> v{c};
    const auto add = [&](char32_t x) {
        if (std::find(v.begin(), v.end(), x) == v.end())
            v.push_back(x);
    };
    for (size_t i = 0; i < v.size() && i < 8; ++i) {
        add(QChar::toLower(v[i]));
        add(QChar::toUpper(v[i]));
        add(QChar::toTitleCase(v[i]));
    }
    return v;
}

QByteArray utf8Of(char32_t c)
{
    return QString::fromUcs4(&c, 1).toUtf8();
}

class PlainSearch {
public:
    PlainSearch(Bytes text, const QString& needle, bool matchCase, bool wholeWord)
        : text_(text), needle_(needle.toUtf8()), matchCase_(matchCase), wholeWord_(wholeWord)
    {
        if (matchCase_)
            return;
        // When every form of every character has the length of the character
        // itself, the search can skip along the bytes (Horspool); otherwise
        // it looks at every start byte.
        fixedLength_ = true;
        for (char32_t c : needle.toUcs4()) {
            Char ch;
            ch.forms = caseVariants(c);
            for (char32_t f : ch.forms)
                ch.bytes.push_back(utf8Of(f));
            for (const QByteArray& b : ch.bytes)
                fixedLength_ = fixedLength_ && b.size() == ch.bytes.front().size();
            chars_.push_back(std::move(ch));
        }
        for (const QByteArray& b : chars_.front().bytes)
            firstByte_[static_cast<unsigned char>(b[0])] = true;
        if (!fixedLength_)
            return;
        // The bytes each position of the search text may hold, and the skips.
        for (const Char& ch : chars_) {
            const qsizetype len = ch.bytes.front().size();
            for (qsizetype k = 0; k < len; ++k) {
                std::array<bool, 256> set{};
                for (const QByteArray& b : ch.bytes)
                    set[static_cast<unsigned char>(b[k])] = true;
                sets_.push_back(set);
            }
        }
        const long m = static_cast<long>(sets_.size());
        std::fill(std::begin(skip_), std::end(skip_), m);
        std::fill(std::begin(skipBack_), std::end(skipBack_), m);
        for (long j = 0; j < m; ++j)
            for (int b = 0; b < 256; ++b) {
                if (!sets_[static_cast<size_t>(j)][static_cast<size_t>(b)])
                    continue;
                if (j < m - 1)
                    skip_[b] = std::min(skip_[b], m - 1 - j);
                if (j > 0)
                    skipBack_[b] = std::min(skipBack_[b], j);
            }
    }

    // The first occurrence in [from, to).
    std::optional<Span> next(long from, long to) const
    {
        for (long p = from; p < to;) {
            const std::optional<Span> s = matchCase_ ? nextExact(p, to) : fixedLength_ ? nextSkipping(p, to) : nextFolded(p, to);
            if (!s || !wholeWord_ || text_.wholeWord(*s))
                return s;
            p = s->start + 1;
        }
        return std::nullopt;
    }

    // The last occurrence in [from, to).
    std::optional<Span> previous(long from, long to) const
    {
        for (long last = to - 1; last >= from;) {
            const std::optional<Span> s = matchCase_ ? previousExact(from, last, to)
                : fixedLength_                       ? previousSkipping(from, last, to)
                                                     : previousFolded(from, last, to);
            if (!s || !wholeWord_ || text_.wholeWord(*s))
                return s;
            last = s->start - 1;
        }
        return std::nullopt;
    }

private:
    struct Char {
        std::vector<char32_t> forms;
        std::vector<QByteArray> bytes;
    };

    std::optional<Span> nextExact(long from, long to) const
    {
        const long n = needle_.size();
        if (to - from < n)
            return std::nullopt;
        const void* hit = memmem(text_.data + from, static_cast<size_t>(to - from), needle_.constData(),
                                 static_cast<size_t>(n));
        if (!hit)
            return std::nullopt;
        const long s = static_cast<const char*>(hit) - text_.data;
        return Span{s, s + n};
    }

    // Starting at or before `last`, ending by `to`.
    std::optional<Span> previousExact(long from, long last, long to) const
    {
        const long n = needle_.size();
        long hi = std::min(last, to - n);
        while (hi >= from) {
            const void* hit = memrchr(text_.data + from, needle_[0], static_cast<size_t>(hi - from + 1));
            if (!hit)
                return std::nullopt;
            const long s = static_cast<const char*>(hit) - text_.data;
            if (std::memcmp(text_.data + s, needle_.constData(), static_cast<size_t>(n)) == 0)
                return Span{s, s + n};
            hi = s - 1;
        }
        return std::nullopt;
    }

    // The end of an occurrence starting at p, letter case ignored.
    std::optional<long> foldedAt(long p, long to) const
    {
        long q = p;
        for (const Char& ch : chars_) {
            if (q >= to)
                return std::nullopt;
            int len = 0;
            const char32_t c = text_.charAt(q, &len);
            if (q + len > to || std::find(ch.forms.begin(), ch.forms.end(), c) == ch.forms.end())
                return std::nullopt;
            q += len;
        }
        return q;
    }

    // The same with every form as long as its character: bytes compared.
    bool fixedAt(long p) const
    {
        long q = p;
        for (const Char& ch : chars_) {
            const qsizetype len = ch.bytes.front().size();
            const bool any = std::any_of(ch.bytes.begin(), ch.bytes.end(), [&](const QByteArray& b) {
                return std::memcmp(text_.data + q, b.constData(), static_cast<size_t>(len)) == 0;
            });
            if (!any)
                return false;
            q += len;
        }
        return true;
    }

    std::optional<Span> nextSkipping(long from, long to) const
    {
        const long m = static_cast<long>(sets_.size());
        const unsigned char* t = text_.u(0);
        const auto& lastSet = sets_.back();
        for (long i = from; i + m <= to;) {
            const unsigned char b = t[i + m - 1];
            if (lastSet[b] && fixedAt(i))
                return Span{i, i + m};
            i += skip_[b];
        }
        return std::nullopt;
    }

    std::optional<Span> previousSkipping(long from, long last, long to) const
    {
        const long m = static_cast<long>(sets_.size());
        const unsigned char* t = text_.u(0);
        const auto& firstSet = sets_.front();
        for (long i = std::min(last, to - m); i >= from;) {
            const unsigned char b = t[i];
            if (firstSet[b] && fixedAt(i))
                return Span{i, i + m};
            i -= skipBack_[b];
        }
        return std::nullopt;
    }

    std::optional<Span> nextFolded(long from, long to) const
    {
        const unsigned char* t = text_.u(0);
        for (long p = from; p < to; ++p) {
            while (p < to && !firstByte_[t[p]])
                ++p;
            if (p >= to)
                break;
            if (const std::optional<long> e = foldedAt(p, to))
                return Span{p, *e};
        }
        return std::nullopt;
    }

    std::optional<Span> previousFolded(long from, long last, long to) const
    {
        const unsigned char* t = text_.u(0);
        for (long p = last; p >= from; --p) {
            while (p >= from && !firstByte_[t[p]])
                --p;
            if (p < from)
                break;
            if (const std::optional<long> e = foldedAt(p, to))
                return Span{p, *e};
        }
        return std::nullopt;
    }

    Bytes text_;
    QByteArray needle_;
    bool matchCase_;
    bool wholeWord_;
    std::vector<Char> chars_;
    bool firstByte_[256] = {};
    bool fixedLength_ = false;
    std::vector<std::array<bool, 256>> sets_;   // per byte of the search text
    long skip_[256] = {};
    long skipBack_[256] = {};
};

// ---- one match of the regular-expression engine ----------------------------------

// The groups of a match as offsets into the text searched.
class RegexMatch {
public:
    RegexMatch() = default;
    RegexMatch(QStringView subject, const PCRE2_SIZE* ovector, int pairs, const pcre2_code* code)
        : subject_(subject), offsets_(ovector, ovector + 2 * pairs), code_(code)
    {
    }
    bool hasMatch() const { return !offsets_.empty(); }
    qsizetype capturedStart(int n = 0) const { return set(n) ? qsizetype(offsets_[2 * n]) : -1; }
    qsizetype capturedEnd(int n = 0) const { return set(n) ? qsizetype(offsets_[2 * n + 1]) : -1; }
    // Empty for a group that took no part in the match, or none of that number.
    QStringView capturedView(int n) const
    {
        return set(n) ? subject_.sliced(capturedStart(n), capturedEnd(n) - capturedStart(n)) : QStringView();
    }
    QString captured(int n) const { return capturedView(n).toString(); }
    // The group of that name; empty when there is none (or several).
    QString captured(const QString& name) const
    {
        if (!code_)
            return QString();
        const int n = pcre2_substring_number_from_name(code_, reinterpret_cast<PCRE2_SPTR>(name.utf16()));
        return n > 0 ? captured(n) : QString();
    }

private:
    bool set(int n) const
    {
        return n >= 0 && size_t(2 * n + 1) < offsets_.size() && offsets_[2 * n] != PCRE2_UNSET;
    }
    QStringView subject_;
    std::vector<PCRE2_SIZE> offsets_;
    const pcre2_code* code_ = nullptr;
};

// ---- replacement texts of the regular-expression engine --------------------------

// $1 \1 ${1} ${name} $+{name} $& $0 \0, \n \t \r, \U \L \E \u \l, and any
// other character after a backslash stands for itself.
class ReplaceTemplate {
public:
    ReplaceTemplate(const QString& text, int groups, const QString& lineBreak)
    {
        QString literal;
        const auto flush = [&] {
            if (!literal.isEmpty())
                pieces_.push_back({Piece::Text, literal, 0});
            literal.clear();
        };
        const auto group = [&](int g) {
            flush();
            pieces_.push_back({Piece::Group, QString(), g});
        };
        // The longest run of digits at i that names an existing group.
        const auto digits = [&](qsizetype& i) -> std::optional<int> {
            int value = -1;
            qsizetype j = i, best = i;
            int n = 0;
            while (j < text.size() && text[j].isDigit() && text[j].unicode() < 128) {
                n = n * 10 + text[j].digitValue();
                if (n > groups)
                    break;
                ++j;
                value = n;
                best = j;
            }
            if (value < 0)
                return std::nullopt;
            i = best;
            return value;
        };
        for (qsizetype i = 0; i < text.size();) {
            const QChar c = text[i];
            if (c == QLatin1Char('$') && i + 1 < text.size()) {
                const QChar d = text[i + 1];
                qsizetype j = i + 1;
                if (d == QLatin1Char('&')) {
                    group(0);
                    i += 2;
                    continue;
                }
                if (const std::optional<int> g = digits(j)) {
                    group(*g);
                    i = j;
                    continue;
                }
                const bool plus = d == QLatin1Char('+') && i + 2 < text.size() && text[i + 2] == QLatin1Char('{');
                if (d == QLatin1Char('{') || plus) {
                    const qsizetype open = i + (plus ? 2 : 1);
                    const qsizetype close = text.indexOf(QLatin1Char('}'), open + 1);
                    if (close > open) {
                        const QString name = text.mid(open + 1, close - open - 1);
                        bool isNumber = false;
                        const int g = name.toInt(&isNumber);
                        flush();
                        if (isNumber)
                            pieces_.push_back({Piece::Group, QString(), g});
                        else
                            pieces_.push_back({Piece::Named, name, 0});
                        i = close + 1;
                        continue;
                    }
                }
                literal += c;
                ++i;
                continue;
            }
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                const QChar d = text[i + 1];
                qsizetype j = i + 1;
                if (d.isDigit() && d.unicode() < 128) {
                    if (const std::optional<int> g = digits(j)) {
                        group(*g);
                        i = j;
                        continue;
                    }
                }
                i += 2;
                switch (d.unicode()) {
                case 'n':
                case 'r':
                    // \r\n, \n and \r each give one line break of the document.
                    if (d == QLatin1Char('r') && i + 1 < text.size() && text[i] == QLatin1Char('\\')
                        && text[i + 1] == QLatin1Char('n'))
                        i += 2;
                    literal += lineBreak;
                    break;
                case 't': literal += QLatin1Char('\t'); break;
                case 'U': flush(); pieces_.push_back({Piece::Upper, QString(), 0}); break;
                case 'L': flush(); pieces_.push_back({Piece::Lower, QString(), 0}); break;
                case 'E': flush(); pieces_.push_back({Piece::EndCase, QString(), 0}); break;
                case 'u': flush(); pieces_.push_back({Piece::UpperNext, QString(), 0}); break;
                case 'l': flush(); pieces_.push_back({Piece::LowerNext, QString(), 0}); break;
                default: literal += d; break;
                }
                continue;
            }
            literal += c;
            ++i;
        }
        flush();
    }

    void appendTo(QString& out, const RegexMatch& m) const
    {
        enum class Case { None, Upper, Lower };
        Case mode = Case::None, next = Case::None;
        const auto put = [&](QString s) {
            if (s.isEmpty())
                return;
            if (mode == Case::Upper)
                s = s.toUpper();
            else if (mode == Case::Lower)
                s = s.toLower();
            if (next != Case::None) {
                s[0] = next == Case::Upper ? s[0].toUpper() : s[0].toLower();
                next = Case::None;
            }
            out += s;
        };
        for (const Piece& p : pieces_) {
            switch (p.kind) {
            case Piece::Text:
                if (mode == Case::None && next == Case::None)
                    out += p.text;
                else
                    put(p.text);
                break;
            case Piece::Group:
                if (mode == Case::None && next == Case::None)
                    out += m.capturedView(p.group);
                else
                    put(m.captured(p.group));
                break;
            case Piece::Named: put(m.captured(p.text)); break;
            case Piece::Upper: mode = Case::Upper; break;
            case Piece::Lower: mode = Case::Lower; break;
            case Piece::EndCase: mode = Case::None; break;
            case Piece::UpperNext: next = Case::Upper; break;
            case Piece::LowerNext: next = Case::Lower; break;
            }
        }
    }

private:
    struct Piece {
        enum Kind { Text, Group, Named, Upper, Lower, EndCase, UpperNext, LowerNext } kind;
        QString text;
        int group;
    };
    std::vector<Piece> pieces_;
};

// PCRE2's messages for the mistakes made most often, in Russian.
QString patternErrorText(const QString& pcre)
{
    static const struct {
        const char* pcre;
        const char* text;
    } known[] = {
        {"missing closing parenthesis", "не хватает закрывающей скобки"},
        {"unmatched closing parenthesis", "лишняя закрывающая скобка"},
        {"quantifier does not follow a repeatable item", "знаку повторения не предшествует то, что можно повторить"},
        {"missing terminating ] for character class", "не закрыт набор символов (нет \"]\")"},
        {"\\ at end of pattern", "обратная косая черта в конце выражения"},
        {"range out of order in character class", "диапазон в наборе символов задан в обратном порядке"},
        {"invalid range in character class", "неверный диапазон в наборе символов"},
        {"reference to non-existent subpattern", "ссылка на несуществующую группу"},
        {"lookbehind assertion is not fixed length", "условие перед позицией должно иметь постоянную длину"},
        {"numbers out of order in {} quantifier", "числа в повторении {} заданы в обратном порядке"},
        {"number too big in {} quantifier", "слишком большое число в повторении {}"},
        {"unrecognized character after (? or (?-", "неизвестный знак после \"(?\""},
        {"(*VERB) not recognized or malformed", "неизвестная конструкция \"(*...)\""},
        {"missing ) after (?# comment", "не закрыт комментарий \"(?#\""},
        {"unknown POSIX class name", "неизвестное имя класса POSIX"},
    };
    for (const auto& k : known)
        if (pcre == QLatin1String(k.pcre))
            return QString::fromUtf8(k.text);
    return pcre;
}

} // namespace

// ---- the text as UTF-16, for the regular-expression engine -------------------------

namespace {

constexpr long kBlock = 4096;   // bytes between two entries of the index

// The room kept on each side of a copy of `units`.
qsizetype roomFor(qsizetype units)
{
    return units / 128 + 2048;
}

// Decodes from p, a character start, while p < stop, passing stop by one
// character at most. With Write the units go to o; without, `units` counts
// them.
template <bool Write>
inline void decodeRun(const unsigned char*& p, const unsigned char* stop, const unsigned char* end, char16_t*& o,
                      qsizetype& units)
{
    while (p < stop) {
        const unsigned c = *p;
        if (c < 0x80) {
            if (stop - p >= 8) {
                std::uint64_t w;
                std::memcpy(&w, p, 8);
                if ((w & 0x8080808080808080ULL) == 0) {
                    if constexpr (Write) {
                        for (int i = 0; i < 8; ++i)
                            o[i] = p[i];
                        o += 8;
                    } else {
                        units += 8;
                    }
                    p += 8;
                    continue;
                }
            }
            if constexpr (Write)
                *o++ = static_cast<char16_t>(c);
            else
                ++units;
            ++p;
            continue;
        }
        if (c >= 0xC2 && c < 0xE0 && end - p >= 2 && isContinuation(p[1])) {   // Cyrillic and the like
            if constexpr (Write)
                *o++ = static_cast<char16_t>(((c & 0x1F) << 6) | (p[1] & 0x3F));
            else
                ++units;
            p += 2;
            continue;
        }
        char32_t cp = 0;
        p += decodeUtf8(p, end, cp);
        if constexpr (Write) {
            if (cp >= 0x10000) {
                *o++ = QChar::highSurrogate(cp);
                *o++ = QChar::lowSurrogate(cp);
            } else {
                *o++ = static_cast<char16_t>(cp);
            }
        } else {
            units += utf16Units(cp);
        }
    }
}

} // namespace

namespace {

// The buffer is mapped apart from the heap. Kept in the heap, it changed
// where the allocator put the other large blocks of a replace-all (the new
// text, the editor's own), and they came back as fresh pages every time.
char16_t* mapUnits(qsizetype units)
{
    void* p = mmap(nullptr, sizeof(char16_t) * static_cast<size_t>(units), PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char16_t*>(p);
}

void unmapUnits(char16_t* buf, qsizetype units)
{
    if (buf)
        munmap(buf, sizeof(char16_t) * static_cast<size_t>(units));
}

char16_t* remapUnits(char16_t* buf, qsizetype units, qsizetype newUnits)
{
#ifdef MREMAP_MAYMOVE
    void* p = mremap(buf, sizeof(char16_t) * static_cast<size_t>(units), sizeof(char16_t) * static_cast<size_t>(newUnits),
                     MREMAP_MAYMOVE);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char16_t*>(p);
#else
    char16_t* moved = mapUnits(newUnits);
    std::memcpy(moved, buf, sizeof(char16_t) * static_cast<size_t>(std::min(units, newUnits)));
    unmapUnits(buf, units);
    return moved;
#endif
}

} // namespace

Utf16TextCopy::~Utf16TextCopy()
{
    QObject::disconnect(connection_);
    unmapUnits(buf_, cap_);
}

void Utf16TextCopy::follow(QsciScintillaBase* editor)
{
    QObject::disconnect(connection_);
    connection_ = QObject::connect(editor, &QsciScintillaBase::SCN_MODIFIED,
                                   [this](int position, int type, const char*, int length) {
                                       if (type & Sci::SC_MOD_BEFOREINSERT)
                                           inserting(position, length);
                                       else if (type & Sci::SC_MOD_BEFOREDELETE)
                                           deleting(position, length);
                                   });
}

// The change grows to take in the edit; what lies before and after both
// stays as it was in the text converted last.
void Utf16TextCopy::inserting(long position, long length)
{
    if (takesIn(position, length)) {
        changeEnd_ = std::max(changeEnd_, position) + length;
        delta_ += length;
    }
}

void Utf16TextCopy::deleting(long position, long length)
{
    if (takesIn(position, length)) {
        changeEnd_ = std::max(position, changeEnd_ - length);
        delta_ -= length;
    }
}

// Whether an edit at `position` is to be noted; the change then starts there
// at the latest.
bool Utf16TextCopy::takesIn(long position, long length)
{
    if (!converted_ || length <= 0)
        return false;
    if (!changed_) {
        changed_ = true;
        changeStart_ = changeEnd_ = position;
    }
    changeStart_ = std::min(changeStart_, position);
    return true;
}

void Utf16TextCopy::update(const char* data, long size)
{
    lastConverted_ = 0;
    if (converted_ && !changed_ && size == size_)
        return;
    const auto* begin = reinterpret_cast<const unsigned char*>(data);
    // A change that does not add up with the text (a notice missed), or that
    // covers most of it, is converted whole.
    const bool fits = converted_ && changed_ && size == size_ + delta_ && changeStart_ >= 0
        && changeStart_ <= changeEnd_ && changeEnd_ <= size && changeStart_ <= changeEnd_ - delta_
        && changeEnd_ - delta_ <= size_;
    if (!fits || changeEnd_ - changeStart_ > size / 2 || tooLarge(size) || !convertChange(begin, size))
        convertAll(begin, size);
    converted_ = true;
    changed_ = false;
    delta_ = 0;
    size_ = size;
}

// Much more room than a text of `size` bytes needs: the buffer is made anew.
bool Utf16TextCopy::tooLarge(long size) const
{
    return cap_ > 2 * (size + 2 * roomFor(size)) + (1 << 20);
}

void Utf16TextCopy::convertAll(const unsigned char* begin, long size)
{
    converted_ = false;
    blocks_.clear();
    const qsizetype room = roomFor(size);
    const qsizetype want = size + 2 * room;   // a byte gives at most one unit
    off_ = len_ = 0;
    if (!buf_ || cap_ < want || tooLarge(size)) {
        unmapUnits(buf_, cap_);
        buf_ = nullptr;
        cap_ = 0;
        buf_ = mapUnits(want);
        cap_ = want;
    }
    off_ = room;
    len_ = convert(begin, begin + size, 0, size, buf_ + off_, 0, blocks_, 0);
    if (blocks_.empty())
        blocks_.push_back({0, 0});
    lastConverted_ = size;
}

// Converts again from a character start before the change to one after it
// where an entry of the old index stands; false when the buffer would hold
// far more room than the copy needs.
bool Utf16TextCopy::convertChange(const unsigned char* begin, long size)
{
    const unsigned char* const end = begin + size;
    // The start: a character is decoded from 4 bytes at most (its own, or the
    // end of the text close behind it), so every character that starts 4
    // bytes or more before the change decodes as before.
    auto it = std::upper_bound(blocks_.begin(), blocks_.end(), changeStart_ - 4,
                               [](long v, const Block& k) { return v < k.byte; });
    Block from = it == blocks_.begin() ? Block{0, 0} : *std::prev(it);
    while (from.byte + 4 <= changeStart_) {
        char32_t cp = 0;
        const int n = decodeUtf8(begin + from.byte, end, cp);
        from.unit += utf16Units(cp);
        from.byte += n;
    }
    // The end: the first entry of the old index at or after the change that
    // the new decoding steps on, as from there on both read the same bytes;
    // at the latest the end of the text.
    auto stopAt = std::lower_bound(blocks_.begin(), blocks_.end(), changeEnd_ - delta_,
                                   [](const Block& k, long v) { return k.byte < v; });
    const unsigned char* p = begin + from.byte;
    char16_t* none = nullptr;
    qsizetype newMiddle = 0;
    long stop = 0;
    for (;;) {
        stop = stopAt != blocks_.end() ? stopAt->byte + delta_ : size;
        decodeRun<false>(p, begin + stop, end, none, newMiddle);
        if (p == begin + stop)
            break;
        while (stopAt != blocks_.end() && stopAt->byte + delta_ < p - begin)
            ++stopAt;
    }
    const qsizetype oldMiddle = (stopAt != blocks_.end() ? stopAt->unit : len_) - from.unit;
    const qsizetype unitDelta = newMiddle - oldMiddle;
    if (cap_ > 2 * (len_ + unitDelta + 2 * roomFor(len_ + unitDelta)) + (1 << 20))
        return false;

    place(from.unit, oldMiddle, newMiddle);
    const auto kept = std::upper_bound(blocks_.begin(), blocks_.end(), from.byte,
                                       [](long v, const Block& k) { return v < k.byte; });
    std::vector<Block> tail(stopAt, blocks_.end());
    for (Block& k : tail) {
        k.byte += delta_;
        k.unit += unitDelta;
    }
    const long nextBlock = kept == blocks_.begin() ? 0 : std::prev(kept)->byte + kBlock;
    blocks_.erase(kept, blocks_.end());
    convert(begin, end, from.byte, stop, buf_ + off_ + from.unit, from.unit, blocks_, nextBlock);
    // An insertion where an entry stands keeps that entry and shifts it too.
    auto first = tail.begin();
    if (first != tail.end() && !blocks_.empty() && first->byte <= blocks_.back().byte)
        ++first;
    blocks_.insert(blocks_.end(), first, tail.end());
    if (blocks_.empty() || blocks_.front().byte != 0)
        blocks_.insert(blocks_.begin(), Block{0, 0});
    lastConverted_ = stop - from.byte;
    return true;
}

// Converts the bytes [from, stop) of the text [begin, end) to `out`, where
// `from` and `stop` are character starts (or the end), and notes an entry of
// the index every kBlock bytes from `nextBlock` on. Gives the units written.
qsizetype Utf16TextCopy::convert(const unsigned char* begin, const unsigned char* end, long from, long stop,
                                 char16_t* out, qsizetype unitBase, std::vector<Block>& blocks, long nextBlock)
{
    const unsigned char* p = begin + from;
    const unsigned char* const last = begin + stop;
    char16_t* o = out;
    qsizetype unused = 0;
    while (p < last) {
        const long at = static_cast<long>(p - begin);
        if (at >= nextBlock) {
            blocks.push_back({at, unitBase + (o - out)});
            nextBlock = at + kBlock;
        }
        decodeRun<true>(p, std::min(last, begin + nextBlock), end, o, unused);
    }
    return o - out;
}

// Makes the room for a middle part of the copy that changes its length:
// the copy keeps its first `prefix` units and the ones after `oldMiddle`
// more, between them `newMiddle` units are to be written. The shorter of
// the two parts moves where the room on its side allows; otherwise the copy
// is centred in the buffer, made larger if need be.
void Utf16TextCopy::place(qsizetype prefix, qsizetype oldMiddle, qsizetype newMiddle)
{
    const qsizetype grow = newMiddle - oldMiddle;
    if (grow == 0)
        return;
    const qsizetype suffix = len_ - prefix - oldMiddle;
    const qsizetype newLen = len_ + grow;
    qsizetype to = off_;   // where the copy is to start
    if (suffix <= prefix && off_ + newLen <= cap_) {
        to = off_;
    } else if (suffix > prefix && off_ - grow >= 0) {
        to = off_ - grow;
    } else {
        const qsizetype want = newLen + 2 * roomFor(newLen);
        if (cap_ < want) {
            buf_ = remapUnits(buf_, cap_, want);
            cap_ = want;
        }
        to = (cap_ - newLen) / 2;
    }
    char16_t* const src = buf_ + off_;
    char16_t* const dst = buf_ + to;
    const auto moveStart = [&] {
        if (to != off_)
            std::memmove(dst, src, sizeof(char16_t) * static_cast<size_t>(prefix));
    };
    const auto moveEnd = [&] {
        if (to + grow != off_)
            std::memmove(dst + prefix + newMiddle, src + prefix + oldMiddle, sizeof(char16_t) * static_cast<size_t>(suffix));
    };
    // The part that moves towards the other goes second, so that neither
    // overwrites the other before it moved.
    if (to + grow > off_) {
        moveEnd();
        moveStart();
    } else {
        moveStart();
        moveEnd();
    }
    off_ = to;
    len_ = newLen;
}

qsizetype Utf16TextCopy::toUnits(const char* data, long size, long byte) const
{
    return walk(data, size, &Block::byte, byte).unit;
}

long Utf16TextCopy::toBytes(const char* data, long size, qsizetype unit) const
{
    return walk(data, size, &Block::unit, unit).byte;
}

// From the last entry of the index before `target` on, character by character.
template <typename T>
Utf16TextCopy::Block Utf16TextCopy::walk(const char* data, long size, T Block::*key, T target) const
{
    auto it = std::upper_bound(blocks_.begin(), blocks_.end(), target,
                               [key](T v, const Block& k) { return v < k.*key; });
    Block at = it == blocks_.begin() ? Block{0, 0} : *std::prev(it);
    const Bytes b{data, size};
    while (at.*key < target && at.byte < size) {
        int len = 0;
        at.unit += utf16Units(b.charAt(at.byte, &len));
        at.byte += len;
    }
    return at;
}

namespace {

// ---- the expression as PCRE2 runs it ------------------------------------------------

// The limits of one try from one position: PCRE2's own backtracking steps
// (as above), the depth and heap of its interpreter, the JIT's stack.
constexpr uint32_t kDepthLimit = 1'000'000;
constexpr uint32_t kHeapLimitKiB = 256 * 1024;
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMax = 1024 * 1024;

// When the search must end, for the callout.
struct Deadline {
    std::chrono::steady_clock::time_point at;
    unsigned calls = 0;
};

// Called by PCRE2 at every position a match is tried from (and at callouts
// of the pattern's own): ends the match call once the budget is spent. The
// clock is read every few calls; one try costs at most the match limit.
int watchBudget(pcre2_callout_block*, void* data)
{
    auto* d = static_cast<Deadline*>(data);
    if (++d->calls % 8 == 0 && std::chrono::steady_clock::now() >= d->at)
        return PCRE2_ERROR_CALLOUT;
    return 0;
}

// The settings only the very start of a pattern may hold.
bool isStartSetting(QStringView name)
{
    static const char* const kNames[] = {"UTF", "UCP", "NOTEMPTY", "NOTEMPTY_ATSTART", "NO_AUTO_POSSESS",
                                         "NO_DOTSTAR_ANCHOR", "NO_JIT", "NO_START_OPT", "CR", "LF", "CRLF",
                                         "ANYCRLF", "ANY", "NUL", "BSR_ANYCRLF", "BSR_UNICODE"};
    static const char* const kLimits[] = {"LIMIT_HEAP=", "LIMIT_MATCH=", "LIMIT_DEPTH=", "LIMIT_RECURSION="};
    for (const char* n : kNames)
        if (name == QLatin1String(n))
            return true;
    for (const char* l : kLimits) {
        const QLatin1String limit(l);
        if (name.startsWith(limit) && name.size() > limit.size()
            && std::all_of(name.begin() + limit.size(), name.end(), [](QChar c) { return c.isDigit(); }))
            return true;
    }
    return false;
}

// The pattern for PCRE2: its own start settings first, then a callout that
// runs at every position a match is tried from, then the pattern in a group
// (\E closes a \Q the pattern leaves open).
QString watchedPattern(const QString& pattern)
{
    qsizetype rest = 0;
    while (pattern.sliced(rest).startsWith(QLatin1String("(*"))) {
        const qsizetype close = pattern.indexOf(QLatin1Char(')'), rest);
        if (close < 0 || !isStartSetting(QStringView(pattern).sliced(rest + 2, close - rest - 2)))
            break;
        rest = close + 1;
    }
    return kPatternPrefix + pattern.left(rest) + QStringLiteral("(?C)(?:") + pattern.sliced(rest)
        + QStringLiteral("\\E)");
}

PCRE2_SPTR units(QStringView text)
{
    return reinterpret_cast<PCRE2_SPTR>(text.utf16());
}

// One compiled form of the expression with its match data and context.
struct Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;

    bool valid() const { return code && data && context; }
    int captureCount() const
    {
        uint32_t n = 0;
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &n);
        return int(n);
    }
    bool make(const QString& pattern, uint32_t flags, int captures, uint32_t matchLimit, pcre2_jit_stack* stack)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(units(pattern), PCRE2_SIZE(pattern.size()), flags, &error, &offset, nullptr);
        if (!code || captureCount() != captures) {
            clear();
            return false;
        }
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);    // without it the interpreter runs, as slowly as ever
        data = pcre2_match_data_create_from_pattern(code, nullptr);
        context = pcre2_match_context_create(nullptr);
        if (!data || !context) {
            clear();
            return false;
        }
        pcre2_set_match_limit(context, matchLimit);
        pcre2_set_depth_limit(context, kDepthLimit);
        pcre2_set_heap_limit(context, kHeapLimitKiB);
        if (stack)
            pcre2_jit_stack_assign(context, nullptr, stack);
        return true;
    }
    int match(QStringView subject, qsizetype pos, RegexMatch* m)
    {
        const int rc = pcre2_match(code, units(subject), PCRE2_SIZE(subject.size()), PCRE2_SIZE(pos),
                                   PCRE2_NO_UTF_CHECK, data, context);
        if (rc > 0)
            *m = RegexMatch(subject, pcre2_get_ovector_pointer(data), rc, code);
        return rc == 0 ? PCRE2_ERROR_NOMEMORY : rc;
    }
    void clear()
    {
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
        context = nullptr;
        data = nullptr;
        code = nullptr;
    }
};

// The expression compiled for PCRE2's 16-bit library, twice. The quick form
// tries the positions of one stretch of the text at a time (an offset limit)
// under a small match limit, so that one call costs little whatever the
// pattern; where one position needs more, the watched form takes over: the
// full match limit, and the callout at every position tried, which ends the
// call once the budget is spent. Common patterns thus run without the
// callout's cost, and none runs past its budget.
class BoundedPattern {
public:
    BoundedPattern() = default;
    ~BoundedPattern() { clear(); }
    BoundedPattern(const BoundedPattern&) = delete;
    BoundedPattern& operator=(const BoundedPattern&) = delete;

    // The pattern, already found valid by QRegularExpression with these
    // options and `captures` groups.
    void compile(const QString& pattern, QRegularExpression::PatternOptions options, int captures)
    {
        clear();
        uint32_t flags = PCRE2_UTF;
        if (options.testFlag(QRegularExpression::MultilineOption))
            flags |= PCRE2_MULTILINE;
        if (options.testFlag(QRegularExpression::CaseInsensitiveOption))
            flags |= PCRE2_CASELESS;
        if (options.testFlag(QRegularExpression::UseUnicodePropertiesOption))
            flags |= PCRE2_UCP;
        stack_ = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
        // Wrapped with one callout where that keeps its groups, otherwise
        // with a callout before every item.
        if (!watched_.make(watchedPattern(pattern), flags, captures, kMatchLimit, stack_))
            watched_.make(kPatternPrefix + pattern, flags | PCRE2_AUTO_CALLOUT, captures, kMatchLimit, stack_);
        // \G asserts the position a call starts from, which stretches move.
        if (!pattern.contains(QLatin1String("\\G")))
            quick_.make(kPatternPrefix + pattern, flags | PCRE2_USE_OFFSET_LIMIT, captures, kQuickMatchLimit, stack_);
    }
    bool valid() const { return watched_.valid(); }
    // A new search: the quick form is tried again.
    void startSearch() { costly_ = !quick_.valid(); }

    // The first match that starts at `pos` or after; PCRE2_ERROR_NOMATCH;
    // PCRE2_ERROR_CALLOUT once the deadline has passed; or the error of a
    // limit.
    int match(QStringView subject, qsizetype pos, Deadline& deadline, RegexMatch* m)
    {
        while (!costly_) {
            const qsizetype last = std::min<qsizetype>(subject.size(), pos + kStretch);
            pcre2_set_offset_limit(quick_.context, PCRE2_SIZE(last));
            const int rc = quick_.match(subject, pos, m);
            if (rc != PCRE2_ERROR_NOMATCH && rc != PCRE2_ERROR_MATCHLIMIT && rc != PCRE2_ERROR_JIT_STACKLIMIT
                && rc != PCRE2_ERROR_DEPTHLIMIT && rc != PCRE2_ERROR_HEAPLIMIT)
                return rc;
            if (rc != PCRE2_ERROR_NOMATCH) {
                costly_ = true;    // too much for the quick form: watched from here on
                break;
            }
            if (last >= subject.size())
                return rc;
            if (std::chrono::steady_clock::now() >= deadline.at)
                return PCRE2_ERROR_CALLOUT;
            pos = last + 1;
        }
        pcre2_set_callout(watched_.context, watchBudget, &deadline);
        return watched_.match(subject, pos, m);
    }

private:
    // The positions one quick call tries, and the steps it may take at each.
    static constexpr qsizetype kStretch = 16 * 1024;
    static constexpr uint32_t kQuickMatchLimit = 1000;

    void clear()
    {
        quick_.clear();
        watched_.clear();
        pcre2_jit_stack_free(stack_);
        stack_ = nullptr;
    }

    Compiled quick_, watched_;
    pcre2_jit_stack* stack_ = nullptr;
    bool costly_ = false;
};

} // namespace

// The copy of the text and the compiled expression, kept between searches.
class TextSearchCache {
public:
    Utf16TextCopy copy;

    // The compiled expression, kept while pattern and options stay:
    // QRegularExpression's for checking and reporting it, PCRE2's own for
    // the matching.
    const QRegularExpression& expression(const QString& pattern, QRegularExpression::PatternOptions options)
    {
        if (!compiled_ || pattern_ != pattern || options_ != options) {
            pattern_ = pattern;
            options_ = options;
            re_ = QRegularExpression(kPatternPrefix + pattern, options);
            if (re_.isValid())
                bounded_.compile(pattern, options, re_.captureCount());
            compiled_ = true;
        }
        return re_;
    }
    BoundedPattern& bounded() { return bounded_; }

private:
    bool compiled_ = false;
    QString pattern_;
    QRegularExpression::PatternOptions options_;
    QRegularExpression re_;
    BoundedPattern bounded_;
};

namespace {

// ---- regular-expression engine -------------------------------------------------------

class RegexSearch {
public:
    RegexSearch(TextSearchCache& cache, Bytes bytes, const QString& pattern, bool matchCase, bool wholeWord,
                int budgetMs)
        : cache_(cache), bytes_(bytes), pattern_(pattern), wholeWord_(wholeWord), budgetMs_(budgetMs)
    {
        QRegularExpression::PatternOptions options =
            QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
        if (!matchCase)
            options |= QRegularExpression::CaseInsensitiveOption;
        re_ = &cache_.expression(pattern, options);
        if (!re_->isValid()) {
            const qsizetype at = re_->patternErrorOffset() - kPatternPrefix.size();
            const QString where = at >= pattern.size()
                ? QStringLiteral("в конце выражения")
                : QStringLiteral("в позиции %1").arg(std::max<qsizetype>(at, 0) + 1);
            throw SearchError(QStringLiteral("Ошибка в регулярном выражении \"%1\": %2 (%3).")
                                  .arg(pattern, patternErrorText(re_->errorString()), where),
                              SearchError::Reason::InvalidPattern);
        }
        cache_.copy.update(bytes_.data, bytes_.size);
        cache_.bounded().startSearch();
        clock_.start();
        deadline_.at = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs_);
    }

    int captureCount() const { return re_->captureCount(); }
    const RegexMatch& lastMatch() const { return last_; }

    qsizetype units(long byte) const { return cache_.copy.toUnits(bytes_.data, bytes_.size, byte); }
    long bytes(qsizetype unit) const { return cache_.copy.toBytes(bytes_.data, bytes_.size, unit); }

    // The first occurrence in [from, to) (units); an empty one at `from`
    // does not count when skipEmptyAtFrom.
    std::optional<Span> next(qsizetype from, qsizetype to, bool skipEmptyAtFrom)
    {
        std::optional<Span> found;
        scan(viewTo(to), from, to, skipEmptyAtFrom ? from : -1, [&](const RegexMatch& m, Span s) {
            found = s;
            last_ = m;
            return false;
        });
        return found;
    }

    // The last occurrence in [from, to), as a forward search finds them from
    // the start of a line; an empty one at `to` does not count when
    // skipEmptyAtTo. Windows before `to` grow until one holds an occurrence.
    std::optional<Span> previous(qsizetype from, qsizetype to, bool skipEmptyAtTo)
    {
        const QStringView view = viewTo(to);
        qsizetype scanned = -1;
        for (qsizetype window = kFirstBackWindow;; window *= 2) {
            const qsizetype start = std::max(from, lineStart(std::max(from, to - window)));
            if (start == scanned) {
                if (start == from)
                    return std::nullopt;
                continue;   // the line is longer than the window
            }
            scanned = start;
            std::optional<Span> best;
            scan(view, start, to, skipEmptyAtTo ? to : -1, [&](const RegexMatch& m, Span s) {
                best = s;
                last_ = m;
                return true;
            });
            if (best || start == from)
                return best;
        }
    }

    // Every occurrence in [from, to), replaced; `span` is the part of the text
    // that `out` replaces, from the first occurrence's start to the last one's end.
    int replaceAll(qsizetype from, qsizetype to, const ReplaceTemplate& tpl, QString& out, Span& span)
    {
        const QStringView text = cache_.copy.text();
        int count = 0;
        scan(viewTo(to), from, to, -1, [&](const RegexMatch& m, Span s) {
            if (count++ == 0)
                span = Span{s.start, s.start};
            out += text.mid(span.end, s.start - span.end);
            tpl.appendTo(out, m);
            span.end = s.end;
            return true;
        });
        return count;
    }

private:
    // The occurrences in [from, to) one after the other, each looked for
    // after the one before (an empty one at `skipEmptyAt` does not count),
    // while `take` returns true.
    template <typename Take> void scan(QStringView view, qsizetype from, qsizetype to, qsizetype skipEmptyAt, Take take)
    {
        for (qsizetype pos = from; pos <= to;) {
            const RegexMatch m = match(view, pos);
            if (!m.hasMatch())
                return;
            const qsizetype s = m.capturedStart(), e = m.capturedEnd();
            if (s > to)
                return;
            if (e <= to && !(s == e && s == skipEmptyAt) && acceptable(s, e)) {
                if (!take(m, Span{static_cast<long>(s), static_cast<long>(e)}))
                    return;
                pos = e > s ? e : e + charUnits(e);
            } else {
                pos = s + charUnits(s);
            }
        }
    }

    // The text up to the end of the line holding `to`, so that $ matches only
    // where a line ends.
    QStringView viewTo(qsizetype to) const
    {
        const QStringView text = cache_.copy.text();
        qsizetype end = to;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        return text.first(end);
    }

    SearchError timeBudgetSpent() const
    {
        return SearchError(QStringLiteral("Поиск по регулярному выражению \"%1\" прерван: он длится дольше %2 с.")
                               .arg(pattern_)
                               .arg(budgetMs_ / 1000.0, 0, 'g', 3),
                           SearchError::Reason::TimeBudget);
    }

    RegexMatch match(QStringView view, qsizetype pos)
    {
        if (clock_.elapsed() > budgetMs_)
            throw timeBudgetSpent();
        RegexMatch m;
        const int rc = cache_.bounded().valid() ? cache_.bounded().match(view, pos, deadline_, &m) : PCRE2_ERROR_NOMEMORY;
        if (rc == PCRE2_ERROR_CALLOUT)
            throw timeBudgetSpent();
        if (rc < 0 && rc != PCRE2_ERROR_NOMATCH)
            throw SearchError(QStringLiteral("Поиск по регулярному выражению \"%1\" прерван: выражение слишком сложно "
                                             "для этого текста (превышен предел перебора вариантов). Упростите его, "
                                             "например уберите вложенные повторения вида (a+)+.")
                                  .arg(pattern_),
                              SearchError::Reason::MatchLimit);
        return m;
    }

    qsizetype lineStart(qsizetype at) const
    {
        const QStringView text = cache_.copy.text();
        while (at > 0 && text[at - 1] != QLatin1Char('\n') && text[at - 1] != QLatin1Char('\r'))
            --at;
        return at;
    }

    // The units of the character at `at`; a CR LF pair counts as one, so
    // that no empty match falls between its two.
    int charUnits(qsizetype at) const
    {
        const QStringView text = cache_.copy.text();
        if (at + 1 >= text.size())
            return 1;
        const QChar c = text[at];
        return (c.isHighSurrogate() && text[at + 1].isLowSurrogate())
                || (c == QLatin1Char('\r') && text[at + 1] == QLatin1Char('\n'))
            ? 2
            : 1;
    }

    char32_t codePointAt(qsizetype at) const
    {
        const QStringView text = cache_.copy.text();
        if (charUnits(at) == 2)
            return QChar::surrogateToUcs4(text[at], text[at + 1]);
        return text[at].unicode();
    }

    char32_t codePointBefore(qsizetype at) const
    {
        const QStringView text = cache_.copy.text();
        if (at >= 2 && text[at - 1].isLowSurrogate() && text[at - 2].isHighSurrogate())
            return QChar::surrogateToUcs4(text[at - 2], text[at - 1]);
        return text[at - 1].unicode();
    }

    // An occurrence that counts: whole words if asked for, and no empty one
    // after the text's final line break, which ends the last line and opens
    // none of its own.
    bool acceptable(qsizetype s, qsizetype e) const
    {
        const QStringView text = cache_.copy.text();
        if (s == e && s == text.size() && s > 0
            && (text[s - 1] == QLatin1Char('\n') || text[s - 1] == QLatin1Char('\r')))
            return false;
        return !wholeWord_ || wholeWord(s, e);
    }

    bool wholeWord(qsizetype s, qsizetype e) const
    {
        const qsizetype n = cache_.copy.text().size();
        const char32_t before = s > 0 ? codePointBefore(s) : 0;
        const char32_t after = e < n ? codePointAt(e) : 0;
        if (s == e)
            return wholeWordAt(before, 0, 0, after);
        return wholeWordAt(before, codePointAt(s), codePointBefore(e), after);
    }

    TextSearchCache& cache_;
    Bytes bytes_;
    QString pattern_;
    bool wholeWord_;
    int budgetMs_;
    const QRegularExpression* re_ = nullptr;
    RegexMatch last_;
    QElapsedTimer clock_;
    Deadline deadline_;
};

} // namespace

// ---- the editor's operations ---------------------------------------------------------

TextSearchCache& TSynEdit::searchCache()
{
    if (!searchCache_) {
        searchCache_ = std::make_shared<TextSearchCache>();
        searchCache_->copy.follow(this);
    }
    return *searchCache_;
}

int TSynEdit::searchReplace(const QString& search, const QString& replace, SearchOptions options)
{
    if (search.isEmpty())
        return 0;
    const bool replacing = options.testFlag(SearchOption::Replace);
    if (replacing && isReadOnly())
        return 0;
    const bool backwards = options.testFlag(SearchOption::Backwards);
    const bool fromCaret = !options.testFlag(SearchOption::EntireScope);
    const bool matchCase = options.testFlag(SearchOption::MatchCase);
    const bool wholeWord = options.testFlag(SearchOption::WholeWord);

    const Bytes text{reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER)), SendScintilla(SCI_GETLENGTH)};
    const long selA = SendScintilla(SCI_GETSELECTIONSTART);
    const long selB = SendScintilla(SCI_GETSELECTIONEND);
    const bool inSelection = options.testFlag(SearchOption::SelectedOnly) && selA != selB;
    const long scopeStart = inSelection ? selA : 0;
    const long scopeEnd = inSelection ? selB : text.size;
    // From the caret: within the selection that is the scope, the caret
    // itself; otherwise the search goes on after a selection (before it when
    // backwards), so that the occurrence found last is not found again.
    const long caret = std::clamp(static_cast<long>(SendScintilla(SCI_GETCURRENTPOS)), scopeStart, scopeEnd);
    const long forwardStart = inSelection ? caret : selB;
    const long backwardStart = inSelection ? caret : selA;
    const long from = fromCaret && !backwards ? forwardStart : scopeStart;
    const long to = fromCaret && backwards ? backwardStart : scopeEnd;
    const QByteArray lineBreak(lineBreakBytes(lineBreak_));

    // One occurrence found or replaced, in bytes, with its replacement.
    std::optional<Span> found;
    QByteArray replacement;
    // Replace-all: the part of the text replaced, and what replaces it.
    Span span;
    QByteArray spanBytes;
    int count = 0;

    if (searchEngine_ == SearchEngine::Regex) {
        RegexSearch rx(searchCache(), text, search, matchCase, wholeWord, searchBudgetMs_);
        const qsizetype from16 = rx.units(from), to16 = rx.units(to);
        if (replacing && options.testFlag(SearchOption::ReplaceAll)) {
            const ReplaceTemplate tpl(replace, rx.captureCount(), QString::fromLatin1(lineBreak));
            QString out;
            Span span16;
            count = rx.replaceAll(from16, to16, tpl, out, span16);
            if (count > 0) {
                span = Span{rx.bytes(span16.start), rx.bytes(span16.end)};
                spanBytes = out.toUtf8();
            }
        } else {
            const std::optional<Span> f16 = backwards ? rx.previous(from16, to16, fromCaret)
                                                      : rx.next(from16, to16, fromCaret);
            if (f16) {
                found = Span{rx.bytes(f16->start), rx.bytes(f16->end)};
                if (replacing) {
                    const ReplaceTemplate tpl(replace, rx.captureCount(), QString::fromLatin1(lineBreak));
                    QString out;
                    tpl.appendTo(out, rx.lastMatch());
                    replacement = out.toUtf8();
                }
            }
        }
    } else {
        const PlainSearch plain(text, search, matchCase, wholeWord);
        const QByteArray with = toDocumentBreaks(replace);
        if (replacing && options.testFlag(SearchOption::ReplaceAll)) {
            for (long p = from; p < to;) {
                const std::optional<Span> s = plain.next(p, to);
                if (!s)
                    break;
                if (count++ == 0)
                    span.start = s->start;
                else
                    spanBytes.append(text.data + span.end, s->start - span.end);
                spanBytes += with;
                span.end = s->end;
                p = s->end;
            }
        } else {
            found = backwards ? plain.previous(from, to) : plain.next(from, to);
            replacement = with;
        }
    }

    if (count > 0) {
        runEdit([&] {
            SendScintilla(SCI_BEGINUNDOACTION);
            SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(span.start), span.end);
            SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(spanBytes.size()), spanBytes.constData());
            const long delta = static_cast<long>(spanBytes.size()) - (span.end - span.start);
            if (inSelection)
                SendScintilla(SCI_SETSEL, static_cast<unsigned long>(scopeStart), scopeEnd + delta);
            else
                SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(backwards ? span.start : span.end + delta));
            SendScintilla(SCI_ENDUNDOACTION);
            SendScintilla(SCI_CHOOSECARETX);
            SendScintilla(SCI_SCROLLCARET);
        });
        return count;
    }
    if (!found)
        return 0;
    if (!replacing) {
        showFound(backwards ? found->end : found->start, backwards ? found->start : found->end);
        return 1;
    }
    runEdit([&] {
        SendScintilla(SCI_BEGINUNDOACTION);
        SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(found->start), found->end);
        SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(replacement.size()), replacement.constData());
        SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(backwards ? found->start : found->start + replacement.size()));
        SendScintilla(SCI_ENDUNDOACTION);
        SendScintilla(SCI_CHOOSECARETX);
        SendScintilla(SCI_SCROLLCARET);
    });
    return 1;
}

void TSynEdit::showFound(long anchor, long caret)
{
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    SendScintilla(SCI_SCROLLRANGE, static_cast<unsigned long>(anchor), caret);
    SendScintilla(SCI_CHOOSECARETX);
    checkStatus();
}

// ---- selection ends and caret as columns and lines ---------------------------------

CaretPos TSynEdit::caretPosAt(long pos) const
{
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long chars = charsFrom(start, pos);
    return CaretPos{static_cast<int>(chars) + 1, static_cast<int>(line) + 1};
}

long TSynEdit::positionOf(CaretPos p) const
{
    return positionAt(std::clamp(p.y, 1, sciLineCount()) - 1, p.x);
}

CaretPos TSynEdit::selStart() const
{
    return caretPosAt(SendScintilla(SCI_GETSELECTIONSTART));
}

CaretPos TSynEdit::selEnd() const
{
    return caretPosAt(SendScintilla(SCI_GETSELECTIONEND));
}

CaretPos TSynEdit::caretXY() const
{
    return caretPosAt(SendScintilla(SCI_GETCURRENTPOS));
}

void TSynEdit::setSelStart(CaretPos p)
{
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(positionOf(p)));
    SendScintilla(SCI_CHOOSECARETX);
    checkStatus();
}

void TSynEdit::setSelEnd(CaretPos p)
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), positionOf(p));
    SendScintilla(SCI_CHOOSECARETX);
    checkStatus();
}

void TSynEdit::setCaretXY(CaretPos p)
{
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(positionOf(p)));
    SendScintilla(SCI_CHOOSECARETX);
    checkStatus();
}
