#pragma once
// JavaScript: keywords, identifiers, numbers, strings, regular expressions,
// comments.

#include "Highlighter.h"

#include <cstdint>
#include <iterator>
#include <vector>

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

    // Line state: the mode in bits 0-2; the number of template literals
    // open around the text (0-6) in bits 3-5; for each of them, from the
    // outermost, 3 bits from bit 6 on: how many braces are open in its
    // ${...} (0 while in its text).
    enum LineState : State {
        InCode = 0,
        InComment = 1,  // /* ... */
        InTemplate = 2, // the text of the innermost template literal
        InStringDq = 3, // "...\ continued on the next line
        InStringSq = 4, // '...\ continued on the next line
    };
    static constexpr State kStateMask = 0x7;
    static constexpr unsigned kMaxTemplateDepth = 6;

    JScriptHighlighter();

protected:
    State lex(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out) const override
    {
        return lexResumable(line, from, to, in, out, nullptr);
    }
    // Points to start again from: where what the line state holds is all
    // that counts (outside parentheses, where a pattern may follow).
    State lexResumable(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out,
                       ResumeSink* points) const override;
};
static_assert(std::size(JScriptHighlighter::kAttributes) == JScriptHighlighter::AttrCount &&
              inOrder(JScriptHighlighter::kAttributes));

} // namespace lex
