#pragma once
// The look of the token classes: a style for every attribute of every
// highlighter, and every highlighter's on/off switch. The editor owns one;
// the highlighters know nothing of it.

#include "Highlighter.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace lex {

struct Style {
    Color foreground = colors::WindowText;
    Color background = kColorNone; // kColorNone: the editor's paper
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const Style& a, const Style& b)
    {
        return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold &&
               a.italic == b.italic && a.underline == b.underline;
    }
    friend bool operator!=(const Style& a, const Style& b) { return !(a == b); }
};

class StyleTable {
public:
    // The program's default styles; every switch on.
    StyleTable();

    // The default style of an attribute of the program's highlighters
    // (plain, in the window's text colour, for anything else).
    static Style defaultStyle(LexerId lexer, int attr);

    // Style of attribute `attr` of the highlighter with id `lexer`; plain
    // (the window's text colour) for attributes never set.
    const Style& style(LexerId lexer, int attr) const;
    void setStyle(LexerId lexer, int attr, const Style& style);

    Color foreground(LexerId lexer, int attr) const { return style(lexer, attr).foreground; }
    void setForeground(LexerId lexer, int attr, Color colour);

    // By the attribute's name in the attribute table of `h` (for example
    // hs.html and "KeyAttri"). Set: false, and nothing changed, for a name
    // `h` does not have. Read: nullopt for such a name.
    bool setForeground(const Highlighter& h, std::string_view attrName, Color colour);
    std::optional<Color> foreground(const Highlighter& h, std::string_view attrName) const;

    // The switch of the highlighter with this id; off paints plain text.
    bool enabled(LexerId lexer) const;
    void setEnabled(LexerId lexer, bool on);

private:
    std::array<std::vector<Style>, kLexerCount> styles_;
    std::array<bool, kLexerCount> enabled_;
};

} // namespace lex
