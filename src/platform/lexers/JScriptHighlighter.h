#pragma once
// JavaScript: keywords, identifiers, numbers, strings, regular expressions,
// comments.

#include "Highlighter.h"

#include <iterator>

namespace lex {

class JScriptHighlighter final : public Highlighter {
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
        AttrCount
    };
    static constexpr AttributeInfo kAttributes[] = {
        LEX_ATTRIBUTE(CommentAttri), LEX_ATTRIBUTE(EventAttri), LEX_ATTRIBUTE(IdentifierAttri),
        LEX_ATTRIBUTE(KeyAttri), LEX_ATTRIBUTE(NonReservedKeyAttri), LEX_ATTRIBUTE(NumberAttri),
        LEX_ATTRIBUTE(SpaceAttri), LEX_ATTRIBUTE(StringAttri), LEX_ATTRIBUTE(SymbolAttri),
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

protected:
    State lex(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out) const override;
};
static_assert(std::size(JScriptHighlighter::kAttributes) == JScriptHighlighter::AttrCount &&
              inOrder(JScriptHighlighter::kAttributes));

} // namespace lex
