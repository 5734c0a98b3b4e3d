#include "SynLexerAdapter.h"

#include <QApplication>
#include <QPalette>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// Scintilla's predefined styles (default, line numbers, braces, control
// characters, indent guides, call tips, fold text).
bool reservedStyle(int s)
{
    return s >= 32 && s <= 39;
}

QColor systemColor(int index)
{
    const QPalette pal = QApplication::palette();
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

const QColor kPaper(Qt::white);
const QColor kInk(Qt::black);

} // namespace

QColor colorFromSetting(lex::Color c, const QColor& none)
{
    if (c == lex::kColorNone)
        return none;
    const auto u = static_cast<std::uint32_t>(c);
    if ((u & 0xFF000000u) == 0xFF000000u)
        return systemColor(static_cast<int>(u & 0xFFu));
    if ((u & 0xFF000000u) != 0)
        return none;   // clDefault and other special values
    return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF),
                  static_cast<int>((u >> 16) & 0xFF));
}

SynLexerAdapter::SynLexerAdapter(QObject* parent) : QsciLexerCustom(parent)
{
    rebuildStyles();
}

void SynLexerAdapter::setHighlighter(const lex::Highlighter* h)
{
    highlighter_ = h;
    refresh();
}

void SynLexerAdapter::setBaseFont(const QFont& font)
{
    baseFont_ = font;
    setDefaultFont(font);
    applyStyles();
}

bool SynLexerAdapter::painting() const
{
    return highlighter_ != nullptr && styles_.enabled(highlighter_->id());
}

void SynLexerAdapter::setStyles(const lex::StyleTable& styles)
{
    const bool wasPainting = painting();
    styles_ = styles;
    rebuildStyles();
    applyStyles();
    if (painting() != wasPainting)
        restart();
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
        restart();
}

SynLexerAdapter::StyleDef SynLexerAdapter::styleDef(const lex::Style& a)
{
    StyleDef d;
    d.fore = colorFromSetting(a.foreground, kInk);
    d.back = colorFromSetting(a.background, kPaper);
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
        s = StyleDef{kInk, kPaper, false, false, false};
    if (!highlighter_)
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
    restart();
}

void SynLexerAdapter::restart()
{
    lexedLines_ = 0;
    dirtyFrom_ = dirtyTo_ = -1;
    pendingLine_ = -1;
    if (QsciScintilla* ed = editor()) {
        ed->SendScintilla(Sci::SCI_STARTSTYLING, 0UL, 0L);
        ed->viewport()->update();
    }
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
        return kInk;
    return styleDefs_[static_cast<std::size_t>(style)].fore;
}

QColor SynLexerAdapter::defaultPaper(int style) const
{
    if (style < 0 || style > 255)
        return kPaper;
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

void SynLexerAdapter::textModified(int position)
{
    QsciScintilla* ed = editor();
    if (!ed || !painting())
        return;
    applyPendingEdit();   // the edit announced before is done by now
    pendingLine_ = static_cast<int>(ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    pendingLineCount_ = static_cast<int>(ed->SendScintilla(Sci::SCI_GETLINECOUNT));
}

void SynLexerAdapter::applyPendingEdit()
{
    const int lp = pendingLine_;
    if (lp < 0)
        return;
    pendingLine_ = -1;
    QsciScintilla* ed = editor();
    if (!ed || lp >= lexedLines_)
        return;   // nothing lexed there yet
    const int linesAdded = static_cast<int>(ed->SendScintilla(Sci::SCI_GETLINECOUNT)) - pendingLineCount_;
    // One line of margin: a line break joined to or split from its
    // neighbour changes the line after it too.
    const int lastChanged = lp + std::max(0, linesAdded) + 1;
    lexedLines_ = std::max(lp + 1, lexedLines_ + linesAdded);
    if (dirtyTo_ >= 0) {
        if (dirtyTo_ > lp)
            dirtyTo_ = std::max(lp, dirtyTo_ + linesAdded);
        dirtyFrom_ = std::min(dirtyFrom_, lp);
        dirtyTo_ = std::max(dirtyTo_, lastChanged);
    } else {
        dirtyFrom_ = lp;
        dirtyTo_ = lastChanged;
    }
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
        return;
    }
    const long docLen = ed->SendScintilla(Sci::SCI_GETLENGTH);
    const int lineCount = static_cast<int>(ed->SendScintilla(Sci::SCI_GETLINECOUNT));
    int line = static_cast<int>(ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start)));
    line = std::min(line, lexedLines_);
    const int lastLine = static_cast<int>(
        ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end - 1)));

    lex::State state = line == 0 ? 0 : static_cast<lex::State>(ed->SendScintilla(Sci::SCI_GETLINESTATE, static_cast<unsigned long>(line)));
    long pos = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    ed->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(pos), 0L);

    static const char kEmpty[1] = {0};
    while (line <= lastLine && line < lineCount) {
        const long lineEnd = ed->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        const long next = line + 1 < lineCount
            ? ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
            : docLen;
        const std::size_t n = static_cast<std::size_t>(std::max(0L, lineEnd - pos));
        const char* p = kEmpty;
        if (n > 0)
            p = reinterpret_cast<const char*>(ed->SendScintilla(Sci::SCI_GETRANGEPOINTER,
                                                                static_cast<unsigned long>(pos), static_cast<long>(n)));
        tokens_.clear();
        const lex::State out = p ? highlighter_->lexLine(p, n, state, tokens_) : state;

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
        pos = next;
        lexedLines_ = std::max(lexedLines_, line + 1);
        if (dirtyTo_ >= 0 && line >= dirtyTo_)
            dirtyFrom_ = dirtyTo_ = -1;

        const int nextLine = line + 1;
        if (nextLine >= lineCount) {
            line = nextLine;
            break;
        }
        const auto stored = static_cast<lex::State>(ed->SendScintilla(Sci::SCI_GETLINESTATE, static_cast<unsigned long>(nextLine)));
        if (dirtyTo_ < 0 && nextLine < lexedLines_ && stored == out) {
            // The rest of the lexed text is unchanged: skip to its end.
            if (lexedLines_ >= lineCount) {
                ed->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(docLen), 0L);
                return;
            }
            line = lexedLines_;
            pos = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
            state = static_cast<lex::State>(ed->SendScintilla(Sci::SCI_GETLINESTATE, static_cast<unsigned long>(line)));
            ed->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(pos), 0L);
            continue;
        }
        ed->SendScintilla(Sci::SCI_SETLINESTATE, static_cast<unsigned long>(nextLine), static_cast<long>(out));
        state = out;
        line = nextLine;
    }
    if (line < lexedLines_) {
        // Stopped inside the lexed text: the next line's stored state is the
        // new one, its styles are still the old ones.
        if (dirtyTo_ < 0) {
            dirtyFrom_ = dirtyTo_ = line;
        } else {
            dirtyFrom_ = std::min(dirtyFrom_, line);
            dirtyTo_ = std::max(dirtyTo_, line);
        }
    }
}
