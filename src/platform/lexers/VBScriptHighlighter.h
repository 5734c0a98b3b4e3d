#pragma once
// VBScript: keywords and built-in functions (any letter case), identifiers,
// numbers, strings, comments. Every construct ends with its line.

#include "Highlighter.h"

#include <cstdint>
#include <iterator>
#include <vector>

namespace lex {

class VBScriptHighlighter final : public Highlighter {
public:
    enum Attr : std::uint8_t {
        CommentAttri, // ' ... and Rem ...
        IdentifierAttri,
        KeyAttri,
        NumberAttri,  // 12 1.5e3 &HFF &O17 #1/2/2006#
        SpaceAttri,
        StringAttri,
        SymbolAttri,
        AttrCount
    };
    static constexpr AttributeInfo kAttributes[] = {
        LEX_ATTRIBUTE(CommentAttri), LEX_ATTRIBUTE(IdentifierAttri), LEX_ATTRIBUTE(KeyAttri),
        LEX_ATTRIBUTE(NumberAttri), LEX_ATTRIBUTE(SpaceAttri), LEX_ATTRIBUTE(StringAttri),
        LEX_ATTRIBUTE(SymbolAttri),
    };

    VBScriptHighlighter();

protected:
    State lex(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out) const override
    {
        return lexResumable(line, from, to, in, out, nullptr);
    }
    // No state carries from line to line: every turn of its loop is a point
    // to start again from, until a '#' has found no date's end on the line.
    State lexResumable(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out,
                       ResumeSink* points) const override;
};
static_assert(std::size(VBScriptHighlighter::kAttributes) == VBScriptHighlighter::AttrCount &&
              inOrder(VBScriptHighlighter::kAttributes));

} // namespace lex
