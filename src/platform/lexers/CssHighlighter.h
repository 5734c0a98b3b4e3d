#pragma once
// CSS: selectors, property names and values, numbers, strings, comments.

#include "Highlighter.h"

#include <cstdint>
#include <iterator>
#include <vector>

namespace lex {

class CssHighlighter final : public Highlighter {
public:
    enum Attr : std::uint8_t {
        CommentAttri,       // /* ... */ (and the old <!-- --> hiding)
        IdentifierAttri,    // selectors
        KeyAttri,           // known property names, at-rules, !important
        NumberAttri,        // 12px 1.5em 50% #c0c0c0
        SpaceAttri,
        StringAttri,        // "..." '...' url(...)
        SymbolAttri,        // { } : ; , ( ) > + ~ * ...
        UndefPropertyAttri, // property names that are not CSS properties
        ValueAttri,         // words in property values
        AttrCount
    };
    static constexpr AttributeInfo kAttributes[] = {
        LEX_ATTRIBUTE(CommentAttri), LEX_ATTRIBUTE(IdentifierAttri), LEX_ATTRIBUTE(KeyAttri),
        LEX_ATTRIBUTE(NumberAttri), LEX_ATTRIBUTE(SpaceAttri), LEX_ATTRIBUTE(StringAttri),
        LEX_ATTRIBUTE(SymbolAttri), LEX_ATTRIBUTE(UndefPropertyAttri), LEX_ATTRIBUTE(ValueAttri),
    };

    // Line state bits (all below 2^23).
    static constexpr State kComment = 0x1;     // inside /* */
    static constexpr State kValue = 0x2;       // after "property:" until ';' or '}'
    static constexpr State kDecl = 0x4;        // inside a declaration block
    static constexpr State kGroupNext = 0x8;   // the next '{' opens a block of rules (@media ...)
    static constexpr unsigned kDepthShift = 4; // brace depth, 0..15
    static constexpr unsigned kDeclShift = 8;  // bit k-1: the block at depth k holds declarations
    static constexpr State kStateMask = 0x7FFFFF;

    CssHighlighter();

    // A known property: one of today's CSS properties (and a few of the old
    // browser-specific ones), any vendor-prefixed name (-webkit-...) and any
    // custom property (--name).
    static bool isProperty(const char* s, std::size_t n);

protected:
    State lex(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out) const override
    {
        return lexResumable(line, from, to, in, out, nullptr);
    }
    // Points to start again from: where what the line state holds is all
    // that counts (not within a selector or before a declaration is told).
    State lexResumable(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out,
                       ResumeSink* points) const override;
};
static_assert(std::size(CssHighlighter::kAttributes) == CssHighlighter::AttrCount &&
              inOrder(CssHighlighter::kAttributes));

} // namespace lex
