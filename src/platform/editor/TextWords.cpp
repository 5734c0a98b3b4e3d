#include "TextWords.h"

#include <QChar>
#include <algorithm>

#include "CodePage.h"
#include "HtmlHighlighter.h"
#include "PhpHighlighter.h"
#include "XmlHighlighter.h"

namespace pw::spelling {

namespace {

// The state beyond the highlighter's: bits 32-39 the HTML state of PHP's
// inline text, bits 40-41 the code block the line is in, bits 42-43 the
// block whose start tag is being read; inside a line, bit 44: a '<' just
// before (always 0 at a line's start).
enum Block : unsigned { NoBlock = 0, ScriptBlock = 1, StyleBlock = 2, PhpBlock = 3 };
constexpr unsigned kInlineShift = 32, kBlockShift = 40, kPendingShift = 42, kAfterOpenShift = 44;

struct Scan {
    lex::State lexer = 0;
    lex::State inlineHtml = 0;
    Block block = NoBlock;
    Block pending = NoBlock;
    bool afterOpen = false;

    static Scan from(ScanState s)
    {
        Scan c;
        c.lexer = static_cast<lex::State>(s & 0xFFFFFFFFu);
        c.inlineHtml = static_cast<lex::State>((s >> kInlineShift) & 0xFFu);
        c.block = static_cast<Block>((s >> kBlockShift) & 0x3u);
        c.pending = static_cast<Block>((s >> kPendingShift) & 0x3u);
        if (c.pending == PhpBlock)
            c.pending = NoBlock;
        c.afterOpen = ((s >> kAfterOpenShift) & 0x1u) != 0;
        return c;
    }
    ScanState pack() const
    {
        return ScanState(lexer) | (ScanState(inlineHtml & 0xFFu) << kInlineShift) | (ScanState(block) << kBlockShift) |
               (ScanState(pending) << kPendingShift) | (ScanState(afterOpen ? 1 : 0) << kAfterOpenShift);
    }
};

const lex::HtmlHighlighter& inlineHtmlHighlighter()
{
    static const lex::HtmlHighlighter html;
    return html;
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (lower(a[i]) != b[i])
            return false;
    return i == a.size() && b[i] == '\0';
}

// Where the code block ends in `line` from `from` on: the offset of its end
// tag (script, style) or just after "?>" (PHP); npos when it goes on.
std::size_t blockEnd(std::string_view line, std::size_t from, Block block)
{
    if (block == PhpBlock) {
        const std::size_t e = line.find("?>", from);
        return e == std::string_view::npos ? e : e + 2;
    }
    const char* tag = block == ScriptBlock ? "</script" : "</style";
    const std::size_t len = block == ScriptBlock ? 8 : 7;
    for (std::size_t i = line.find('<', from); i != std::string_view::npos; i = line.find('<', i + 1)) {
        if (i + len > line.size())
            return std::string_view::npos;
        if (equalsNoCase(line.substr(i, len), tag)) {
            const char next = i + len < line.size() ? line[i + len] : ' ';
            if (next == '>' || next == '/' || next == ' ' || next == '\t')
                return i;
        }
    }
    return std::string_view::npos;
}

// Reads the tokens of one highlighter over a line, from its start or from a
// point inside it, keeping the code blocks.
class LineScan {
public:
    LineScan(std::string_view line, std::size_t from, Scan& st, std::vector<WordSpan>* words)
        : line_(line), st_(st), words_(words), afterOpen_(st.afterOpen)
    {
        if (st_.block != NoBlock)
            enterBlock(from);
    }

    void setWords(std::vector<WordSpan>* words) { words_ = words; }

    // One token of HTML (its own, or of PHP's inline text read as HTML).
    void html(const lex::Token& t)
    {
        const std::size_t start = t.start, end = std::size_t(t.start) + t.length;
        if (end <= skipTo_)
            return;
        using H = lex::HtmlHighlighter;
        const std::string_view bytes = line_.substr(start, t.length);
        // "<?" starts a block of code to "?>", whatever HTML makes of it.
        if (bytes[0] == '<' && start + 1 < line_.size() && line_[start + 1] == '?' && start >= skipTo_) {
            st_.block = PhpBlock;
            enterBlock(start + 2);
            return;
        }
        switch (t.attr) {
        case H::KeyAttri:
        case H::UndefKeyAttri:
            if (afterOpen_)
                st_.pending = equalsNoCase(bytes, "script") ? ScriptBlock
                              : equalsNoCase(bytes, "style") ? StyleBlock
                                                              : NoBlock;
            break;
        case H::SymbolAttri:
            if (bytes == ">" && st_.pending != NoBlock) {
                st_.block = st_.pending;
                st_.pending = NoBlock;
                enterBlock(end);
            } else if (bytes == "/>") {
                st_.pending = NoBlock;
            }
            break;
        case H::TextAttri:
            text(std::max(start, skipTo_), end);
            break;
        default:
            break;
        }
        afterOpen_ = t.attr == H::SymbolAttri && bytes == "<";
    }

    void text(std::size_t from, std::size_t to)
    {
        if (words_ && from < to && from >= skipTo_)
            textWords(line_, from, to, *words_);
    }

    bool skipped(const lex::Token& t) const { return std::size_t(t.start) + t.length <= skipTo_; }

    // Whether the scan can start again at `offset` (a token boundary reached
    // by now) from stateAt(): inside a block it finds the block's end again
    // from there, but for the '>' of "?>".
    bool resumableAt(std::size_t offset) const
    {
        return !(offset < skipTo_ && skipKind_ == PhpBlock && offset + 1 == skipTo_);
    }
    // The scan's state at a token boundary reached by now.
    Scan stateAt(std::size_t offset, lex::State lexer) const
    {
        Scan s = st_;
        s.lexer = lexer;
        s.block = offset < skipTo_ ? skipKind_ : NoBlock;
        s.afterOpen = afterOpen_;
        return s;
    }

private:
    // The block goes on from `from`: to its end in this line, or past it.
    void enterBlock(std::size_t from)
    {
        skipKind_ = st_.block;
        const std::size_t e = blockEnd(line_, from, st_.block);
        if (e == std::string_view::npos) {
            skipTo_ = line_.size();
            return;
        }
        skipTo_ = e;
        st_.block = NoBlock;
    }

    std::string_view line_;
    Scan& st_;
    std::vector<WordSpan>* words_;
    std::size_t skipTo_ = 0;
    Block skipKind_ = NoBlock;   // the block skipped up to skipTo_
    bool afterOpen_ = false;
};

// The tokens of a line read in order into a LineScan.
class TokenScan {
public:
    TokenScan(std::string_view line, std::size_t from, Scan& st, std::vector<WordSpan>* words)
        : line_(line), st_(st), scan_(line, from, st, words)
    {
    }

    void feed(const lex::Token& t)
    {
        if (t.length == 0 || scan_.skipped(t))
            return;
        switch (t.lexer) {
        case lex::LexerId::Html:
            scan_.html(t);
            break;
        case lex::LexerId::Xml:
            if (t.attr == lex::XmlHighlighter::TextAttri)
                scan_.text(t.start, std::size_t(t.start) + t.length);
            break;
        case lex::LexerId::Php:
            // The text around PHP code is HTML of its own.
            if (t.attr == lex::PhpHighlighter::TextAttri) {
                thread_local std::vector<lex::Token> inlineTokens;
                inlineTokens.clear();
                st_.inlineHtml = inlineHtmlHighlighter().lexSpan(line_.data(), t.start, std::size_t(t.start) + t.length,
                                                                 st_.inlineHtml, inlineTokens);
                for (const lex::Token& s : inlineTokens)
                    if (s.length > 0)
                        scan_.html(s);
            }
            break;
        default:
            break;
        }
    }

    LineScan& scan() { return scan_; }

private:
    std::string_view line_;
    Scan& st_;
    LineScan scan_;
};

// Hands the highlighter's points that are sure to a PointSink: a point is
// taken when it is wanted, and sure once the next token emitted starts at
// it (the highlighter joins a token to the one before when their classes
// agree, and a point inside a token is none). The tokens before a sure
// point are read when it is.
class PointFeed final : public lex::ResumeSink {
public:
    PointFeed(std::string_view line, std::size_t from, Scan& st, PointSink& sink, std::vector<lex::Token>& tokens)
        : sink_(sink), tokens_(tokens), scan_(line, from, st, sink.words())
    {
        wantFrom = sink_.wantFrom();
    }

    bool note(std::size_t offset, lex::State state) override
    {
        if (taken_ && !settle())
            return false;
        if (offset < sink_.wantFrom()) {
            wantFrom = sink_.wantFrom();
            return true;
        }
        taken_ = true;
        takenAt_ = offset;
        takenState_ = state;
        takenToken_ = tokens_.size();
        wantFrom = offset + 1;
        return true;
    }

    // The lexing ran to the line's end: every token is final.
    bool finish()
    {
        if (taken_ && !settle())
            return false;
        feedTo(tokens_.size());
        return true;
    }

private:
    // The point taken last, now that a token was emitted after it; false
    // when the sink stops there.
    bool settle()
    {
        taken_ = false;
        if (takenToken_ >= tokens_.size() || tokens_[takenToken_].start != takenAt_)
            return true;
        feedTo(takenToken_);
        if (!scan_.scan().resumableAt(takenAt_))
            return true;
        if (!sink_.point(takenAt_, scan_.scan().stateAt(takenAt_, takenState_).pack()))
            return false;
        scan_.scan().setWords(sink_.words());
        return true;
    }
    void feedTo(std::size_t end)
    {
        for (; fed_ < end; ++fed_)
            scan_.feed(tokens_[fed_]);
    }

    PointSink& sink_;
    std::vector<lex::Token>& tokens_;
    TokenScan scan_;
    std::size_t fed_ = 0;
    bool taken_ = false;
    std::size_t takenAt_ = 0;
    lex::State takenState_ = 0;
    std::size_t takenToken_ = 0;
};

bool isLetter(char32_t c)
{
    return QChar::isLetter(c) || QChar::category(c) == QChar::Mark_NonSpacing ||
           QChar::category(c) == QChar::Mark_SpacingCombining;
}

bool isBlank(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0xA0 || QChar::isSpace(c);
}

struct Char {
    char32_t c;
    std::uint32_t at;
    std::uint32_t len;
};

// The characters of [from, to), invalid bytes as U+FFFD one by one.
void decode(std::string_view line, std::size_t from, std::size_t to, std::vector<Char>& out)
{
    out.clear();
    const QByteArrayView bytes(line.data(), qsizetype(line.size()));
    for (std::size_t i = from; i < to;) {
        char32_t c = 0;
        int n = codepage::decodeUtf8At(bytes, qsizetype(i), &c);
        if (n <= 0 || i + std::size_t(n) > to) {
            c = 0xFFFD;
            n = 1;
        }
        out.push_back({c, std::uint32_t(i), std::uint32_t(n)});
        i += std::size_t(n);
    }
}

bool joins(char32_t c)
{
    return c == '\'' || c == 0x2019 || c == '-';
}

bool isDigitLike(char32_t c)
{
    return c == '_' || QChar::isDigit(c) || QChar::isNumber(c);
}

// A piece of text without blanks that names an address, a mail address or
// a file rather than words: "://", '@', or '.', '/', '\\' between two
// letters or digits.
bool looksLikeName(const std::vector<Char>& cs, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        const char32_t c = cs[i].c;
        if (c == '@')
            return true;
        if (c == ':' && i + 2 < to && cs[i + 1].c == '/' && cs[i + 2].c == '/')
            return true;
        if ((c == '.' || c == '/' || c == '\\') && i > from && i + 1 < to) {
            const char32_t a = cs[i - 1].c, b = cs[i + 1].c;
            if ((isLetter(a) || isDigitLike(a)) && (isLetter(b) || isDigitLike(b)))
                return true;
        }
    }
    return false;
}

// A word of capitals, or one with a capital after a small letter.
bool notAWordToCheck(const std::vector<Char>& cs, std::size_t from, std::size_t to)
{
    int letters = 0, upper = 0;
    bool smallBefore = false, innerCapital = false;
    for (std::size_t i = from; i < to; ++i) {
        const char32_t c = cs[i].c;
        if (!QChar::isLetter(c)) {
            smallBefore = false;
            continue;
        }
        ++letters;
        if (QChar::isUpper(c)) {
            ++upper;
            if (smallBefore)
                innerCapital = true;
        }
        smallBefore = QChar::isLower(c);
    }
    return letters < 2 || upper == letters || innerCapital;
}

} // namespace

void textWords(std::string_view line, std::size_t from, std::size_t to, std::vector<WordSpan>& out)
{
    to = std::min(to, line.size());
    if (from >= to)
        return;
    thread_local std::vector<Char> cs;
    decode(line, from, to, cs);
    const std::size_t n = cs.size();
    std::size_t i = 0;
    while (i < n) {
        // A piece without blanks.
        while (i < n && isBlank(cs[i].c))
            ++i;
        const std::size_t pieceStart = i;
        while (i < n && !isBlank(cs[i].c))
            ++i;
        const std::size_t pieceEnd = i;
        if (pieceStart == pieceEnd || looksLikeName(cs, pieceStart, pieceEnd))
            continue;
        for (std::size_t k = pieceStart; k < pieceEnd;) {
            if (!isLetter(cs[k].c)) {
                ++k;
                continue;
            }
            const std::size_t w = k;
            while (k < pieceEnd) {
                if (isLetter(cs[k].c))
                    ++k;
                else if (joins(cs[k].c) && k + 1 < pieceEnd && isLetter(cs[k + 1].c) && k > w)
                    ++k;
                else
                    break;
            }
            const bool besideDigit = (w > pieceStart && isDigitLike(cs[w - 1].c)) || (k < pieceEnd && isDigitLike(cs[k].c));
            if (besideDigit || notAWordToCheck(cs, w, k))
                continue;
            const std::uint32_t start = cs[w].at;
            const std::uint32_t end = cs[k - 1].at + cs[k - 1].len;
            out.push_back({start, end - start});
        }
    }
}

ScanState scanLine(const lex::Highlighter& h, std::string_view line, ScanState in, std::vector<WordSpan>* words,
                   std::vector<lex::Token>& tokens)
{
    Scan st = Scan::from(in);
    st.afterOpen = false;
    tokens.clear();
    const lex::State end = h.lexLine(line.data(), line.size(), st.lexer, tokens);
    TokenScan scan(line, 0, st, words);
    for (const lex::Token& t : tokens)
        scan.feed(t);
    st.lexer = end;
    st.afterOpen = false;
    return st.pack();
}

bool scanFrom(const lex::Highlighter& h, std::string_view line, std::size_t from, ScanState state, PointSink& sink,
              std::vector<lex::Token>& tokens, ScanState& end)
{
    Scan st = Scan::from(state);
    tokens.clear();
    PointFeed feed(line, from, st, sink, tokens);
    const lex::State last = h.lexSpan(line.data(), from, line.size(), st.lexer, tokens, &feed);
    if (feed.stopped || !feed.finish())
        return false;
    st.lexer = last;
    st.afterOpen = false;
    end = st.pack();
    return true;
}

} // namespace pw::spelling
