/*
 * Keeps one row of styles per highlighter, filled from built-in defaults and then overwritten by
 * the setters. Reads outside a row fall back to a shared plain style, while a write past a row's
 * end lengthens it, so callers need not know how many attributes a highlighter has. The overloads
 * taking a name turn it into an index through the highlighter's own attribute table and go on to
 * the indexed ones.
 */
#include "StyleTable.h"

#include "Highlighters.h"

namespace lex {

namespace {

// The styles that no setting changes; every other attribute of the language
// highlighters starts plain, in the window's text colour (black on a light
// desktop), until editor.ini gives it a colour.
struct FixedStyle {
    LexerId lexer;
    int attr;
    Style style;
};

constexpr FixedStyle kFixedStyles[] = {
    {LexerId::Css, CssHighlighter::CommentAttri, {colors::Gray}},
    {LexerId::Css, CssHighlighter::NumberAttri, {colors::Fuchsia}},
    {LexerId::Css, CssHighlighter::KeyAttri, {colors::Navy}},
    {LexerId::Css, CssHighlighter::StringAttri, {colors::Blue, kColorNone, true}},
    {LexerId::Css, CssHighlighter::SymbolAttri, {colors::Navy, kColorNone, true}},
    {LexerId::Html, HtmlHighlighter::CommentAttri, {colors::Black, kColorNone, false, true}},
    {LexerId::Html, HtmlHighlighter::SymbolAttri, {colors::Navy}},
    {LexerId::JScript, JScriptHighlighter::IdentifierAttri, {colors::Black, kColorNone, true}},
    {LexerId::JScript, JScriptHighlighter::SymbolAttri, {colors::Green, kColorNone, true}},
};

// Indexed by LexerId value, so the entries must stand in the order of that enum; a swapped pair
// would give two highlighters rows of the wrong length.
constexpr std::size_t kAttributeCounts[kLexerCount] = {
    HtmlHighlighter::AttrCount, CssHighlighter::AttrCount, JScriptHighlighter::AttrCount,
    VBScriptHighlighter::AttrCount, PhpHighlighter::AttrCount, XmlHighlighter::AttrCount,
    PerlHighlighter::AttrCount, MultiHighlighter::AttrCount,
};

const Style kPlain{};

std::size_t slot(LexerId lexer)
{
    return static_cast<std::size_t>(lexer);
}

} // namespace

Style StyleTable::defaultStyle(LexerId lexer, int attr)
{
    // For Multi the low attribute numbers are scheme indexes: attribute 0 takes the marker colours
    // of schemes()[0], in bold. Numbers from kSchemeCount on fall through to the plain style, as
    // kFixedStyles has no Multi entry.
    if (lexer == LexerId::Multi && attr >= 0 && static_cast<std::size_t>(attr) < MultiHighlighter::kSchemeCount) {
        const MultiHighlighter::Scheme& s = MultiHighlighter::schemes()[static_cast<std::size_t>(attr)];
        return {s.markerForeground, s.markerBackground, true};
    }
    for (const FixedStyle& f : kFixedStyles)
        if (f.lexer == lexer && f.attr == attr)
            return f.style;
    return kPlain;
}

StyleTable::StyleTable()
{
    for (std::size_t id = 0; id < kLexerCount; ++id) {
        styles_[id].resize(kAttributeCounts[id]);
        for (std::size_t a = 0; a < kAttributeCounts[id]; ++a)
            styles_[id][a] = defaultStyle(static_cast<LexerId>(id), static_cast<int>(a));
    }
    enabled_.fill(true);
}

// The reference points into a row, so a later setStyle that lengthens that row can leave it
// dangling.
const Style& StyleTable::style(LexerId lexer, int attr) const
{
    if (lexer >= LexerId::Count || attr < 0)
        return kPlain;
    const std::vector<Style>& row = styles_[slot(lexer)];
    return static_cast<std::size_t>(attr) < row.size() ? row[static_cast<std::size_t>(attr)] : kPlain;
}

void StyleTable::setStyle(LexerId lexer, int attr, const Style& style)
{
    if (lexer >= LexerId::Count || attr < 0 || attr > 255)
        return;
    std::vector<Style>& row = styles_[slot(lexer)];
    // A row of 7 entries given attribute 9 grows to 10; entries 7 and 8 become default, plain
    // styles.
    if (static_cast<std::size_t>(attr) >= row.size())
        row.resize(static_cast<std::size_t>(attr) + 1);
    row[static_cast<std::size_t>(attr)] = style;
}

void StyleTable::setForeground(LexerId lexer, int attr, Color colour)
{
    // A copy, so that background, bold and the rest survive the colour change.
    Style s = style(lexer, attr);
    s.foreground = colour;
    setStyle(lexer, attr, s);
}

bool StyleTable::setForeground(const Highlighter& h, std::string_view attrName, Color colour)
{
    const int attr = h.attributeIndex(attrName);
    if (attr < 0)
        return false;
    setForeground(h.id(), attr, colour);
    return true;
}

std::optional<Color> StyleTable::foreground(const Highlighter& h, std::string_view attrName) const
{
    const int attr = h.attributeIndex(attrName);
    if (attr < 0)
        return std::nullopt;
    return foreground(h.id(), attr);
}

bool StyleTable::enabled(LexerId lexer) const
{
    return lexer < LexerId::Count && enabled_[slot(lexer)];
}

void StyleTable::setEnabled(LexerId lexer, bool on)
{
    if (lexer < LexerId::Count)
        enabled_[slot(lexer)] = on;
}

} // namespace lex
