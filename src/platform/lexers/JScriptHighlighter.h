#pragma once
// JavaScript: keywords, identifiers, numbers, strings, regular expressions,
// comments.

#include "Highlighter.h"

namespace lex {

class JScriptHighlighter : public Highlighter {
public:
    enum Attr : std::uint8_t {
        CommentAttri,
        EventAttri,          // event handler names: onclick, onload, ...
        IdentifierAttri,
        KeyAttri,            // reserved words and literals
        NonReservedKeyAttri, // built-in objects and members: document, window, Math, ...
        NumberAttri,
        SpaceAttri,
        StringAttri,         // strings, template literals, regular expressions
        SymbolAttri,
    };

    enum LineState : State {
        InCode = 0,
        InComment = 1,  // /* ... */
        InTemplate = 2, // `...`
        InStringDq = 3, // "...\ continued on the next line
        InStringSq = 4, // '...\ continued on the next line
    };
    static constexpr State kStateMask = 0x7;

    JScriptHighlighter();
    const char* name() const override { return "SynJScriptSyn1"; }
    LexerId id() const override { return LexerId::JScript; }
    State lexLine(const char* p, std::size_t n, State in, std::vector<Token>& out) const override;
    State lexSpan(const char* line, std::size_t from, std::size_t to, State in,
                  std::vector<Token>& out) const override;
};

} // namespace lex
