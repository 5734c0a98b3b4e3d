#include "SynLexerAdapter.h"

#include <QApplication>
#include <QPalette>
#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <climits>
#include <utility>

namespace {

using Sci = QsciScintillaBase;

// The pass gets the text in chunks of about this many bytes, two at a time.
constexpr long kChunkBytes = 1L << 20;
constexpr int kChunksInFlight = 2;
// When the first unstyled byte is this far above the shown lines, only the
// shown lines are coloured.
constexpr long kShownOnlyFrom = 64 * 1024;
// After an edit leaves states unknown, the pass starts once typing pauses.
constexpr int kPassDelayAfterEditMs = 100;
// The text above shown lines is styled once the window has been idle this
// long, so many bytes at a time.
constexpr int kCatchUpDelayMs = 200;
constexpr long kCatchUpBytes = 256 * 1024;

// Scintilla's predefined styles (default, line numbers, braces, control
// characters, indent guides, call tips, fold text).
bool reservedStyle(int s)
{
    return s >= 32 && s <= 39;
}

QColor systemColor(int index, const QPalette& pal)
{
    switch (index) {
    case 0: return pal.color(QPalette::Button);                          // scroll bar
    case 1: return pal.color(QPalette::Dark);                            // desktop
    case 2: case 13: case 27: case 29:                                   // captions, highlight
        return pal.color(QPalette::Active, QPalette::Highlight);
    case 3: case 28: return pal.color(QPalette::Inactive, QPalette::Highlight);
    case 4: case 10: case 11: case 30: return pal.color(QPalette::Window);
    case 5: return pal.color(QPalette::Base);
    case 6: case 21: return pal.color(QPalette::Shadow);
    case 7: return pal.color(QPalette::WindowText);
    case 8: return pal.color(QPalette::Text);
    case 9: case 14: return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 12: return pal.color(QPalette::Mid);
    case 15: return pal.color(QPalette::Button);
    case 16: return pal.color(QPalette::Dark);
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return pal.color(QPalette::ButtonText);
    case 19: return pal.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return pal.color(QPalette::Light);
    case 22: return pal.color(QPalette::Midlight);
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    case 26: return pal.color(QPalette::Link);
    default: return QColor(Qt::black);
    }
}

} // namespace

QColor colorFromSetting(lex::Color c, const QColor& none)
{
    return colorFromSetting(c, none, QApplication::palette());
}

QColor colorFromSetting(lex::Color c, const QColor& none, const QPalette& palette)
{
    if (c == lex::kColorNone)
        return none;
    const auto u = static_cast<std::uint32_t>(c);
    if ((u & 0xFF000000u) == 0xFF000000u)
        return systemColor(static_cast<int>(u & 0xFFu), palette);
    if ((u & 0xFF000000u) != 0)
        return none;   // clDefault and other special values
    return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF),
                  static_cast<int>((u >> 16) & 0xFF));
}

SynLexerAdapter::SynLexerAdapter(QObject* parent) : QsciLexerCustom(parent), palette_(QApplication::palette())
{
    rebuildStyles();
    passTimer_ = new QTimer(this);
    passTimer_->setSingleShot(true);
    connect(passTimer_, &QTimer::timeout, this, &SynLexerAdapter::startPass);
    catchUpTimer_ = new QTimer(this);
    catchUpTimer_->setSingleShot(true);
    connect(catchUpTimer_, &QTimer::timeout, this, &SynLexerAdapter::catchUp);
}

SynLexerAdapter::~SynLexerAdapter()
{
    pass_.reset(); // stops its thread before anything it reports to goes
}

void SynLexerAdapter::setHighlighter(const lex::Highlighter* h)
{
    highlighter_ = h;
    guard_ = h ? h->useGuard() : nullptr;
    rebuildStyles();
    applyStyles();
    restart();
}

void SynLexerAdapter::setSystemPalette(const QPalette& palette)
{
    palette_ = palette;
    setDefaultColor(ink());
    setDefaultPaper(paper());
    rebuildStyles();
    applyStyles();
    // The text area beyond the lines' ends and below the last line.
    setColor(ink(), QsciScintillaBase::STYLE_DEFAULT);
    setPaper(paper(), QsciScintillaBase::STYLE_DEFAULT);
    if (QsciScintilla* ed = editor())
        ed->viewport()->update();
}

QColor SynLexerAdapter::ink() const
{
    return palette_.color(QPalette::Active, QPalette::Text);
}

QColor SynLexerAdapter::paper() const
{
    return palette_.color(QPalette::Active, QPalette::Base);
}

void SynLexerAdapter::setBaseFont(const QFont& font)
{
    baseFont_ = font;
    setDefaultFont(font);
    applyStyles();
}

bool SynLexerAdapter::painting() const
{
    return usable() && styles_.enabled(highlighter_->id());
}

void SynLexerAdapter::setStyles(const lex::StyleTable& styles)
{
    const bool wasPainting = painting();
    styles_ = styles;
    rebuildStyles();
    applyStyles();
    if (painting() != wasPainting)
        restyle();
}

void SynLexerAdapter::setStyle(lex::LexerId lexer, int attr, const lex::Style& style)
{
    styles_.setStyle(lexer, attr, style);
    const int s = styleFor(lexer, attr);
    if (s == 0)
        return;   // not shown by the highlighter in use
    styleDefs_[static_cast<std::size_t>(s)] = styleDef(style);
    applyStyle(s);
}

void SynLexerAdapter::setEnabled(lex::LexerId lexer, bool on)
{
    const bool wasPainting = painting();
    styles_.setEnabled(lexer, on);
    if (painting() != wasPainting)
        restyle();
}

SynLexerAdapter::StyleDef SynLexerAdapter::styleDef(const lex::Style& a) const
{
    StyleDef d;
    d.fore = colorFromSetting(a.foreground, ink(), palette_);
    d.back = colorFromSetting(a.background, paper(), palette_);
    d.bold = a.bold;
    d.italic = a.italic;
    d.underline = a.underline;
    return d;
}

int SynLexerAdapter::styleFor(lex::LexerId lexer, int attr) const
{
    const int id = static_cast<int>(lexer);
    if (id < 0 || id >= static_cast<int>(lex::LexerId::Count) || attr < 0 || attr >= kMaxAttrs)
        return 0;
    return styleOf_[id][attr];
}

void SynLexerAdapter::rebuildStyles()
{
    for (auto& row : styleOf_)
        row.fill(0);
    for (auto& s : styleDefs_)
        s = StyleDef{ink(), paper(), false, false, false};
    if (!usable())
        return;
    int next = 1;
    for (int id = 0; id < static_cast<int>(lex::LexerId::Count); ++id) {
        const lex::Highlighter* r = highlighter_->resolve(static_cast<lex::LexerId>(id));
        if (!r)
            continue;
        const int n = std::min<int>(static_cast<int>(r->attributes().size()), kMaxAttrs);
        for (int i = 0; i < n; ++i) {
            if (reservedStyle(next))
                next = 40;
            if (next > 255)
                return;   // out of styles: the rest paints in the default style
            styleDefs_[static_cast<std::size_t>(next)] = styleDef(styles_.style(static_cast<lex::LexerId>(id), i));
            styleOf_[id][i] = static_cast<std::uint8_t>(next);
            ++next;
        }
    }
}

void SynLexerAdapter::applyStyles()
{
    for (int s = 0; s < 256; ++s)
        if (!reservedStyle(s))
            applyStyle(s);
}

void SynLexerAdapter::applyStyle(int s)
{
    setColor(defaultColor(s), s);
    setPaper(defaultPaper(s), s);
    setFont(defaultFont(s), s);
    setEolFill(false, s);
}

void SynLexerAdapter::refresh()
{
    rebuildStyles();
    applyStyles();
    restyle();
}

void SynLexerAdapter::markWrong(int from, int to)
{
    to = std::min(to, std::max(styled_, islandTo_));
    if (from >= to)
        return;
    if (wrongFrom_ >= wrongTo_) {
        wrongFrom_ = from;
        wrongTo_ = to;
    } else {
        wrongFrom_ = std::min(wrongFrom_, from);
        wrongTo_ = std::max(wrongTo_, to);
    }
}

void SynLexerAdapter::restyle()
{
    shownPlain_ = false;
    shownOnly_ = false;
    longLine_ = LongLine{};
    if (catchUpTimer_)
        catchUpTimer_->stop();
    styled_ = islandFrom_ = islandTo_ = wrongFrom_ = wrongTo_ = 0;
    if (QsciScintilla* ed = editor()) {
        ed->SendScintilla(Sci::SCI_STARTSTYLING, 0UL, 0L);
        ed->viewport()->update();
    }
    if (painting())
        schedulePass(0);
    else
        stopPass();
}

void SynLexerAdapter::restart()
{
    stopPass();
    valid_ = stale_ = edited_ = 0;
    pendingLine_ = -1;
    restyle();
}

QString SynLexerAdapter::description(int style) const
{
    if (style < 0 || style > 255 || reservedStyle(style))
        return QString();
    return style == 0 ? QStringLiteral("Default") : QStringLiteral("Style %1").arg(style);
}

QColor SynLexerAdapter::defaultColor(int style) const
{
    if (style < 0 || style > 255)
        return ink();
    return styleDefs_[static_cast<std::size_t>(style)].fore;
}

QColor SynLexerAdapter::defaultPaper(int style) const
{
    if (style < 0 || style > 255)
        return paper();
    return styleDefs_[static_cast<std::size_t>(style)].back;
}

QFont SynLexerAdapter::defaultFont(int style) const
{
    QFont f = baseFont_;
    if (style >= 0 && style <= 255) {
        const StyleDef& d = styleDefs_[static_cast<std::size_t>(style)];
        f.setBold(d.bold);
        f.setItalic(d.italic);
        f.setUnderline(d.underline);
    }
    return f;
}

bool SynLexerAdapter::defaultEolFill(int) const
{
    return false;
}

// --- line states -----------------------------------------------------------

int SynLexerAdapter::lineCount() const
{
    return static_cast<int>(editor()->SendScintilla(Sci::SCI_GETLINECOUNT));
}

long SynLexerAdapter::lineStart(int line) const
{
    return editor()->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
}

lex::State SynLexerAdapter::storedState(int line) const
{
    if (line <= 0)
        return 0;
    return static_cast<lex::State>(editor()->SendScintilla(Sci::SCI_GETLINESTATE, static_cast<unsigned long>(line)));
}

bool SynLexerAdapter::learn(int line, lex::State state, bool styledNext)
{
    const lex::State stored = storedState(line);
    if (line <= stale_ && line >= edited_ && stored == state) {
        // From here on the text is as it was when the stored states were
        // lexed, and so are the states.
        valid_ = stale_;
        return true;
    }
    if (stored != state && !styledNext)
        markWrong(line, line + 1);   // its styles were made from the state it had
    editor()->SendScintilla(Sci::SCI_SETLINESTATE, static_cast<unsigned long>(line), static_cast<long>(state));
    valid_ = line;
    stale_ = std::max(stale_, valid_);
    // The state after it is still the old one, lexed from another state:
    // the old states can agree again from the line after on at the earliest.
    edited_ = std::max(edited_, line + 1);
    return false;
}

void SynLexerAdapter::textModified(int position, int length, bool insertion, const char* text)
{
    QsciScintilla* ed = editor();
    if (!ed)
        return;
    longLineEdited(position, length, insertion, text);
    if (!usable())
        return;
    applyPendingEdit();   // the edit announced before is done by now
    pendingLine_ = static_cast<int>(ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    pendingLineCount_ = lineCount();
    if (catchUpTimer_->isActive())
        catchUpTimer_->start(kCatchUpDelayMs);   // not while typing
    if (passActive_ || (passTimer_->isActive() && passTimer_->interval() > 0))
        schedulePass(kPassDelayAfterEditMs);   // the pass waits for a pause in typing
}

void SynLexerAdapter::applyPendingEdit()
{
    const int line = pendingLine_;
    if (line < 0 || !editor())
        return;
    pendingLine_ = -1;
    const int delta = lineCount() - pendingLineCount_;
    if (passActive_)
        passEdited(line, delta);
    // The lines the edit changed: its own, those it added, and one more (a
    // line break split, as CR from LF, or joined changes the line after).
    const int changedEnd = line + std::max(0, delta) + 2;
    if (line < std::max(styled_, islandTo_)) {
        const auto shift = [&](int x) { return x > line ? std::max(line, x + delta) : x; };
        styled_ = shift(styled_);
        islandFrom_ = shift(islandFrom_);
        islandTo_ = shift(islandTo_);
        wrongFrom_ = shift(wrongFrom_);
        wrongTo_ = shift(wrongTo_);
        markWrong(line, changedEnd);
    }
    // The states up to the line before stay right. The edit's own line keeps
    // its start state, but not always its stored one: when a deletion brings
    // an LF next to the CR that ended the line before, Scintilla drops the
    // stored state of the edit's line rather than of a later one.
    const int keep = std::max(0, line - 1);
    if (keep >= stale_)
        return;   // nothing stored after it
    int edited = changedEnd;
    if (stale_ > valid_ && edited_ > line)
        edited = std::max(edited, std::max(line, edited_ + delta));
    stale_ = std::max(line, stale_ + delta);
    valid_ = std::min(valid_, keep);
    stale_ = std::max(stale_, valid_);
    edited_ = edited;
}

void SynLexerAdapter::lexLines(int from, int to, bool style)
{
    QsciScintilla* ed = editor();
    const int lines = lineCount();
    const long docLen = ed->SendScintilla(Sci::SCI_GETLENGTH);
    long pos = lineStart(from);
    lex::State state = storedState(from);
    // The first byte not styled (a long line is lexed again from near it).
    const long endStyled = ed->SendScintilla(Sci::SCI_GETENDSTYLED);
    if (style)
        ed->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(pos), 0L);
    static const char kEmpty[1] = {0};
    for (int line = from; line <= to && line < lines; ++line) {
        const long lineEnd = ed->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        const long next = line + 1 < lines ? lineStart(line + 1) : docLen;
        const std::size_t n = static_cast<std::size_t>(std::max(0L, lineEnd - pos));
        lex::State out = state;
        if (style && n >= kLongLine) {
            out = lexLongLine(pos, n, next, state, endStyled);
        } else {
            const char* p = kEmpty;
            if (n > 0)
                p = reinterpret_cast<const char*>(ed->SendScintilla(Sci::SCI_GETRANGEPOINTER,
                                                                    static_cast<unsigned long>(pos), static_cast<long>(n)));
            tokens_.clear();
            out = p ? highlighter_->lexLine(p, n, state, tokens_) : state;
            if (style) {
                styleBuf_.assign(static_cast<std::size_t>(next - pos), 0);
                for (const lex::Token& t : tokens_) {
                    if (t.start >= n)
                        continue;
                    const std::size_t len = std::min<std::size_t>(t.length, n - t.start);
                    const char st = static_cast<char>(styleFor(t.lexer, t.attr));
                    std::fill_n(styleBuf_.begin() + static_cast<std::ptrdiff_t>(t.start), len, st);
                }
                if (!styleBuf_.empty())
                    ed->SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<unsigned long>(styleBuf_.size()),
                                      styleBuf_.data());
            }
        }
        if (style) {
            if (line == styled_)
                styled_ = line + 1;
            if (line == wrongFrom_ && wrongFrom_ < wrongTo_)
                ++wrongFrom_;
        }
        const int nextLine = line + 1;
        const bool agreed = nextLine < lines && nextLine > valid_ && learn(nextLine, out, style && line < to);
        if (agreed && style && (wrongFrom_ >= wrongTo_ || wrongTo_ <= nextLine) && nextLine >= islandFrom_ &&
            nextLine < islandTo_ && islandTo_ > to)
            return;   // the rest asked for is styled as it should be
        if (agreed && style && (wrongFrom_ >= wrongTo_ || wrongTo_ <= nextLine) && nextLine < styled_) {
            // The lines after are styled as they should be: go on after them.
            const int resume = std::min(styled_, valid_);
            if (resume >= lines) {
                ed->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(docLen), 0L);
                return;
            }
            line = resume - 1;
            pos = lineStart(resume);
            state = storedState(resume);
            ed->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(pos), 0L);
            continue;
        }
        state = out;
        pos = next;
    }
}

// --- long lines ---------------------------------------------------------------

namespace {

// Lexing starts again at least this far before the first edited byte (the
// end of a construct before a point may depend on a few bytes after it).
constexpr long kRestartBefore = 256;

// Collects the points a highlighter offers while it lexes a long line, and
// stops it where its state agrees with that of an earlier lexing at an
// offset after the edited text: the text after that point and so its
// tokens are as they were.
class LongLinePoints final : public lex::ResumeSink {
public:
    LongLinePoints(const std::vector<SynLexerAdapter::ResumePoint>* old, std::size_t agreeFrom, std::size_t from,
                   std::size_t spacing)
        : old_(old), agreeFrom_(agreeFrom), spacing_(spacing), nextFresh_(from + spacing)
    {
        if (old_) {
            while (oldAt_ < old_->size() && (*old_)[oldAt_].offset < agreeFrom_)
                ++oldAt_;
        }
        wantFrom = wanted();
    }

    bool note(std::size_t offset, lex::State state) override
    {
        if (old_) {
            while (oldAt_ < old_->size() && (*old_)[oldAt_].offset < offset)
                ++oldAt_;
            if (oldAt_ < old_->size() && (*old_)[oldAt_].offset == offset) {
                if ((*old_)[oldAt_].state == state) {
                    agreedAt = offset;
                    return false;
                }
                ++oldAt_;
            }
        }
        if (offset >= nextFresh_) {
            fresh.push_back({offset, state});
            nextFresh_ = offset + spacing_;
        }
        wantFrom = wanted();
        return true;
    }

    std::vector<SynLexerAdapter::ResumePoint> fresh;
    std::size_t agreedAt = 0;

private:
    std::size_t wanted() const
    {
        std::size_t w = nextFresh_;
        if (old_ && oldAt_ < old_->size())
            w = std::min(w, (*old_)[oldAt_].offset);
        return w;
    }

    const std::vector<SynLexerAdapter::ResumePoint>* old_;
    std::size_t agreeFrom_;
    std::size_t spacing_;
    std::size_t nextFresh_;
    std::size_t oldAt_ = 0;
};

} // namespace

void SynLexerAdapter::longLineEdited(long position, long length, bool insertion, const char* text)
{
    LongLine& l = longLine_;
    if (l.start < 0 || length <= 0)
        return;
    QsciScintilla* ed = editor();
    if (position + (insertion ? 0 : length) <= l.start) {
        if (!insertion || position < l.start)
            l.start += insertion ? length : -length;
        else if (text && std::find_if(text, text + length, [](char c) { return c == '\r' || c == '\n'; }) != text + length)
            l = LongLine{};   // a line break inserted at its start: it starts later
        return;
    }
    if (position < l.start) {
        l = LongLine{};   // its line break before it goes
        return;
    }
    const int line = static_cast<int>(ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(l.start)));
    const long lineEnd = ed->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    if (position > lineEnd)
        return;   // after it
    const bool breaks = insertion ? (text && std::find_if(text, text + length, [](char c) { return c == '\r' || c == '\n'; }) != text + length)
                                  : position + length > lineEnd;
    if (breaks) {
        l = LongLine{};   // the line splits or joins the next
        return;
    }
    const long q = position - l.start;
    std::vector<ResumePoint>& pts = l.points;
    if (insertion) {
        for (ResumePoint& pt : pts)
            if (static_cast<long>(pt.offset) > q)
                pt.offset += static_cast<std::size_t>(length);
        if (l.editedTo > q)
            l.editedTo += length;
        l.editedTo = std::max(l.editedTo, q + length);
    } else {
        pts.erase(std::remove_if(pts.begin(), pts.end(),
                                 [&](const ResumePoint& pt) {
                                     return static_cast<long>(pt.offset) > q && static_cast<long>(pt.offset) <= q + length;
                                 }),
                  pts.end());
        for (ResumePoint& pt : pts)
            if (static_cast<long>(pt.offset) > q + length)
                pt.offset -= static_cast<std::size_t>(length);
        if (l.editedTo > q + length)
            l.editedTo -= length;
        else if (l.editedTo > q)
            l.editedTo = q;
        l.editedTo = std::max(l.editedTo, q);
    }
    l.editedFrom = std::min(l.editedFrom, q);
}

lex::State SynLexerAdapter::lexLongLine(long pos, std::size_t n, long next, lex::State state, long endStyled)
{
    QsciScintilla* ed = editor();
    LongLine& l = longLine_;
    if (l.start != pos || l.startState != state) {
        l = LongLine{};
        l.start = pos;
        l.startState = state;
    }
    // From the last point well before the first byte to colour and the
    // first edited one.
    const long unstyled = std::clamp(endStyled - pos, 0L, static_cast<long>(n));
    const long limit = std::min(unstyled, l.editedFrom) - kRestartBefore;
    std::size_t from = 0;
    lex::State fromState = state;
    auto keepEnd = l.points.begin();
    if (limit > 0) {
        keepEnd = std::upper_bound(l.points.begin(), l.points.end(), static_cast<std::size_t>(limit),
                                   [](std::size_t v, const ResumePoint& pt) { return v < pt.offset; });
        if (keepEnd != l.points.begin()) {
            from = (keepEnd - 1)->offset;
            fromState = (keepEnd - 1)->state;
        }
    }
    // Where the states may agree again: after the edited text, if the line
    // was styled whole before.
    const std::size_t agreeFrom = static_cast<std::size_t>(std::max({l.editedTo, static_cast<long>(from) + 1, 0L}));
    LongLinePoints points(l.styled ? &l.points : nullptr, agreeFrom, from, resumeSpacing_);

    const char* p = reinterpret_cast<const char*>(ed->SendScintilla(
        Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(pos + static_cast<long>(from)), static_cast<long>(n - from)));
    tokens_.clear();
    lex::State out = state;
    if (p)
        out = highlighter_->lexSpan(p - from, from, n, fromState, tokens_, &points);
    const bool agreed = points.stopped;
    const std::size_t styledEnd = agreed ? points.agreedAt : static_cast<std::size_t>(next - pos);

    styleBuf_.assign(styledEnd - from, 0);
    for (const lex::Token& t : tokens_) {
        if (t.start >= std::min(n, styledEnd) || t.start < from)
            continue;
        const std::size_t len = std::min<std::size_t>(t.length, std::min(n, styledEnd) - t.start);
        std::fill_n(styleBuf_.begin() + static_cast<std::ptrdiff_t>(t.start - from), len,
                    static_cast<char>(styleFor(t.lexer, t.attr)));
    }
    ed->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(pos + static_cast<long>(from)), 0L);
    if (!styleBuf_.empty())
        ed->SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<unsigned long>(styleBuf_.size()), styleBuf_.data());
    ed->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(next), 0L);

    // The points: those before where lexing started, those it offered, and
    // where it stopped, the old ones after.
    std::vector<ResumePoint> kept(l.points.begin(), keepEnd);
    kept.insert(kept.end(), points.fresh.begin(), points.fresh.end());
    if (agreed) {
        for (const ResumePoint& pt : l.points)
            if (pt.offset >= points.agreedAt)
                kept.push_back(pt);
        out = l.endState;
    } else {
        l.endState = out;
    }
    l.points = std::move(kept);
    l.styled = true;
    l.editedFrom = LONG_MAX;
    l.editedTo = -1;
    return out;
}

bool SynLexerAdapter::reachAtOnce(int line)
{
    if (line <= valid_)
        return true;
    if (static_cast<std::size_t>(lineStart(line) - lineStart(valid_)) > backgroundFrom_)
        return false;
    lexLines(valid_, line - 1, false);
    return line <= valid_;
}

void SynLexerAdapter::styleText(int start, int end)
{
    QsciScintilla* ed = editor();
    if (!ed || end <= start)
        return;
    applyPendingEdit();
    if (!painting()) {
        ed->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(start), 0L);
        ed->SendScintilla(Sci::SCI_SETSTYLING, static_cast<unsigned long>(end - start), 0L);
        longLine_ = LongLine{};
        return;
    }
    const int lines = lineCount();
    const int first = static_cast<int>(ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start)));
    const int last = std::min(lines - 1, static_cast<int>(ed->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                                                              static_cast<unsigned long>(end - 1))));
    {
        // Scintilla asks for styles up to the end of what it shows (when it
        // paints, or scrolls there); other callers may ask for any range.
        const int top = static_cast<int>(ed->SendScintilla(
            Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(ed->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE))));
        const int bottom = top + static_cast<int>(ed->SendScintilla(Sci::SCI_LINESONSCREEN)) + 2;
        const long shownEnd = bottom < lines ? lineStart(bottom) : ed->SendScintilla(Sci::SCI_GETLENGTH);
        if (top > first && top <= last && end <= shownEnd && lineStart(top) - start > kShownOnlyFrom) {
            // Colour the shown lines only; Scintilla asks for the text above
            // them again when it is shown. Of them, those styled as they
            // should be stay as they are.
            int from = top;
            while (from <= last && styledRight(from))
                ++from;
            if (from > last) {
                // all shown as they should be
            } else if (reachAtOnce(from)) {
                lexLines(from, last, true);
                if (islandFrom_ < islandTo_ && top <= islandTo_ && last + 1 >= islandFrom_) {
                    islandFrom_ = std::min(islandFrom_, top);
                    islandTo_ = std::max(islandTo_, last + 1);
                } else {
                    islandFrom_ = top;
                    islandTo_ = last + 1;
                }
            } else {
                const long from = lineStart(top);
                ed->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(from), 0L);
                ed->SendScintilla(Sci::SCI_SETSTYLING, static_cast<unsigned long>(end - from), 0L);
                markWrong(top, last + 1);
                shownPlain_ = true;   // coloured when the pass has come this far
                longLine_.styled = longLine_.styled && longLine_.start < from;
                if (!passActive_)
                    schedulePass(0);
            }
            ed->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(start), 0L);
            shownOnly_ = true;
            scheduleCatchUp();
            return;
        }
    }
    if (first > valid_)
        lexLines(valid_, first - 1, false);
    lexLines(first, last, true);
    if (valid_ < lines - 1 && !passActive_ && !passTimer_->isActive())
        schedulePass(kPassDelayAfterEditMs);
}

// --- background pass ---------------------------------------------------------

void SynLexerAdapter::scheduleCatchUp()
{
    if (!catchUpTimer_->isActive())
        catchUpTimer_->start(kCatchUpDelayMs);
}

void SynLexerAdapter::catchUp()
{
    QsciScintilla* ed = editor();
    if (!ed || !painting())
        return;
    applyPendingEdit();
    const int lines = lineCount();
    if (valid_ < lines - 1 || passActive_)
        return;   // the pass schedules this when it is done
    const long docLen = ed->SendScintilla(Sci::SCI_GETLENGTH);
    const long endStyled = ed->SendScintilla(Sci::SCI_GETENDSTYLED);
    if (endStyled >= docLen) {
        shownOnly_ = false;
        return;
    }
    const int first = static_cast<int>(ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(endStyled)));
    const int last = static_cast<int>(ed->SendScintilla(
        Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(std::min(docLen, lineStart(first) + kCatchUpBytes))));
    lexLines(first, last, true);
    catchUpTimer_->start(0);   // the next slice at the next turn of the event loop
}

bool SynLexerAdapter::passRunning() const
{
    return passActive_ || passTimer_->isActive();
}

void SynLexerAdapter::schedulePass(int delayMs)
{
    // A start delayed for typing is put off by more typing; one due at once
    // stays so.
    const bool dueAtOnce = passTimer_->isActive() && passTimer_->interval() == 0;
    if (!dueAtOnce)
        passTimer_->start(delayMs);
}

void SynLexerAdapter::stopPass()
{
    if (passActive_) {
        ++generation_;
        if (pass_)
            pass_->setGeneration(generation_);
    }
    passActive_ = false;
    passClosing_ = false;
    inFlight_.clear();
    passTimer_->stop();
}

void SynLexerAdapter::startPass()
{
    applyPendingEdit();
    if (passActive_ || !editor() || !painting())
        return;
    const int lines = lineCount();
    if (valid_ >= lines - 1)
        return;
    const long docLen = editor()->SendScintilla(Sci::SCI_GETLENGTH);
    if (static_cast<std::size_t>(docLen - lineStart(valid_)) < backgroundFrom_ && !shownPlain_)
        return;   // short enough to lex at once when shown
    if (!pass_)
        pass_ = std::make_unique<lex::StatePass>([this](lex::StatePass::Result&& result) {
            QMetaObject::invokeMethod(
                this, [this, r = std::move(result)]() mutable { passDelivered(std::move(r)); }, Qt::QueuedConnection);
        });
    ++generation_;
    pass_->setGeneration(generation_);
    passActive_ = true;
    feedLine_ = valid_;
    inFlight_.clear();
    firstChunk_ = true;
    expectedStart_ = storedState(valid_);
    feedPass();
}

void SynLexerAdapter::feedPass()
{
    QsciScintilla* ed = editor();
    if (!painting()) {
        stopPass();
        return;
    }
    const int lines = lineCount();
    const long docLen = ed->SendScintilla(Sci::SCI_GETLENGTH);
    while (passActive_ && !passClosing_ && static_cast<int>(inFlight_.size()) < kChunksInFlight && feedLine_ < lines) {
        const long from = lineStart(feedLine_);
        int endLine = lines;
        if (from + kChunkBytes < docLen) {
            endLine = static_cast<int>(ed->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                                         static_cast<unsigned long>(from + kChunkBytes)));
            endLine = std::max(endLine, feedLine_ + 1);
        }
        const long to = endLine < lines ? lineStart(endLine) : docLen;
        lex::StatePass::Chunk chunk;
        chunk.generation = generation_;
        chunk.highlighter = highlighter_;
        chunk.guard = guard_;
        chunk.firstLine = feedLine_;
        chunk.lineCount = endLine - feedLine_;
        chunk.first = firstChunk_;
        chunk.start = storedState(feedLine_);
        copyText(from, to, chunk.text);
        pass_->post(std::move(chunk));
        inFlight_.push_back({feedLine_, endLine - feedLine_, INT_MAX});
        feedLine_ = endLine;
        firstChunk_ = false;
    }
}

void SynLexerAdapter::passEdited(int line, int delta)
{
    if (line >= feedLine_)
        return;   // after all the pass was given: it reads that text later
    // The lines the edit touched, in the numbering before it.
    const int touchedEnd = line + std::max(0, -delta) + 2;
    const int handedFrom = inFlight_.empty() ? feedLine_ : inFlight_.front().firstLine;
    if (touchedEnd <= handedFrom) {
        // before all the pass was given: that text stands, further on
        for (InFlight& c : inFlight_) {
            c.firstLine += delta;
            if (c.limit != INT_MAX)
                c.limit += delta;
        }
        feedLine_ += delta;
        return;
    }
    if (line <= handedFrom || inFlight_.empty()) {
        // at the start of what it was given
        stopPass();
        schedulePass(kPassDelayAfterEditMs);
        return;
    }
    // Inside what it was given: the states up to the edit's line still
    // count; the rest of that text is another now.
    auto cut = inFlight_.begin();
    while (cut + 1 != inFlight_.end() && (cut + 1)->firstLine < line)
        ++cut;
    cut->limit = std::min(cut->limit, line);
    inFlight_.erase(cut + 1, inFlight_.end());
    passClosing_ = true;
}

void SynLexerAdapter::copyText(long from, long to, std::string& out) const
{
    out.clear();
    if (to <= from)
        return;
    QsciScintilla* ed = editor();
    out.reserve(static_cast<std::size_t>(to - from));
    // a range on one side of the gap is read where it lies
    const long gap = ed->SendScintilla(Sci::SCI_GETGAPPOSITION);
    const auto append = [&](long a, long b) {
        if (b <= a)
            return;
        const char* p = reinterpret_cast<const char*>(
            ed->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(a), b - a));
        if (p)
            out.append(p, static_cast<std::size_t>(b - a));
    };
    if (gap > from && gap < to) {
        append(from, gap);
        append(gap, to);
    } else {
        append(from, to);
    }
}

void SynLexerAdapter::passDelivered(lex::StatePass::Result result)
{
    if (!editor())
        return;
    applyPendingEdit();
    if (!passActive_ || result.generation != generation_ || inFlight_.empty())
        return;
    const InFlight chunk = inFlight_.front();
    inFlight_.pop_front();
    if (chunk.firstLine > valid_ || storedState(chunk.firstLine) != expectedStart_ ||
        static_cast<int>(result.ends.size()) != chunk.lineCount) {
        // an edit before it changed the state it started from
        stopPass();
        schedulePass(0);
        return;
    }
    if (!result.ends.empty())
        expectedStart_ = result.ends.back();
    const int lines = lineCount();
    int line = chunk.firstLine;
    for (const lex::State s : result.ends) {
        ++line;   // s is the state at the start of `line`
        if (line >= lines || line > chunk.limit)
            break;
        if (line <= valid_)
            continue;
        if (line != valid_ + 1)
            break;
        learn(line, s);
    }
    if (valid_ >= lines - 1) {
        passActive_ = false;   // every state is known
        if (shownOnly_)
            scheduleCatchUp();
    } else if (passClosing_ && inFlight_.empty()) {
        // cut short by an edit: go on from there once typing pauses
        stopPass();
        schedulePass(kPassDelayAfterEditMs);
    } else if (feedLine_ <= valid_) {
        // the states met those stored beyond what the pass was given: go on from there
        stopPass();
        schedulePass(0);
    } else {
        feedPass();
    }
    if (shownPlain_) {
        QsciScintilla* ed = editor();
        const int top = static_cast<int>(ed->SendScintilla(
            Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(ed->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE))));
        if (valid_ >= top || !passActive_) {
            shownPlain_ = false;
            ed->viewport()->update();
        }
    }
}
