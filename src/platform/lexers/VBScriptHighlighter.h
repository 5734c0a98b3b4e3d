#pragma once
// VBScript: keywords and built-in functions (any letter case), identifiers,
// numbers, strings, comments. Every construct ends with its line.

#include "Highlighter.h"

namespace lex {

class VBScriptHighlighter : public Highlighter {
public:
    enum Attr : std::uint8_t {
        CommentAttri, // ' ... and Rem ...
        IdentifierAttri,
        KeyAttri,
        NumberAttri,  // 12 1.5e3 &HFF &O17 #1/2/2006#
        SpaceAttri,
        StringAttri,
        SymbolAttri,
    };

    VBScriptHighlighter();
    const char* name() const override { return "SynVBScriptSyn1"; }
    LexerId id() const override { return LexerId::VBScript; }
    State lexLine(const char* p, std::size_t n, State in, std::vector<Token>& out) const override;
    State lexSpan(const char* line, std::size_t from, std::size_t to, State in,
                  std::vector<Token>& out) const override;
};

} // namespace lex
