#pragma once
// HTML: tags, attributes and their values, character references, comments.

#include "Highlighter.h"

namespace lex {

class HtmlHighlighter : public Highlighter {
public:
    // Attribute indices.
    enum Attr : std::uint8_t {
        AndAttri,        // character references: &amp; &#160; &#xA0;
        CommentAttri,    // <!-- ... -->
        IdentifierAttri, // attribute names
        KeyAttri,        // names of HTML tags
        SpaceAttri,      // blanks inside tags
        SymbolAttri,     // < > </ /> =
        TextAttri,       // text between tags
        UndefKeyAttri,   // tag names that are not HTML tags
        ValueAttri,      // attribute values
    };

    // Line states (all below 16).
    enum LineState : State {
        InText = 0,
        InComment = 1,
        InTag = 2,      // after the tag name: attributes
        InTagEq = 3,    // after '=': a value follows
        InValueDq = 4,  // inside "..."
        InValueSq = 5,  // inside '...'
    };
    static constexpr State kStateMask = 0x7;

    HtmlHighlighter();
    const char* name() const override { return "SynHTMLSyn1"; }
    LexerId id() const override { return LexerId::Html; }
    State lexLine(const char* p, std::size_t n, State in, std::vector<Token>& out) const override;
    State lexSpan(const char* line, std::size_t from, std::size_t to, State in,
                  std::vector<Token>& out) const override;

    // Is this (any case) the name of an HTML element?
    static bool isHtmlTag(const char* s, std::size_t n);
};

} // namespace lex
