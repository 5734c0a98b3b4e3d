#pragma once
// Perl: keywords and built-in functions, variables, numbers, strings and
// quote-like operators (q qq qw qr qx m s tr y), regular expressions,
// here-documents, POD and the text after __END__ / __DATA__, comments.

#include "Highlighter.h"

#include <iterator>

namespace lex {

class PerlHighlighter final : public Highlighter {
public:
    enum Attr : std::uint8_t {
        CommentAttri,  // # ..., POD, __END__ text
        IdentifierAttri,
        KeyAttri,
        NumberAttri,
        SpaceAttri,
        StringAttri,   // strings, quote-likes, regular expressions, here-documents
        SymbolAttri,
        VariableAttri, // $x @x %x $#x $_ $1
        AttrCount
    };
    static constexpr AttributeInfo kAttributes[] = {
        LEX_ATTRIBUTE(CommentAttri), LEX_ATTRIBUTE(IdentifierAttri), LEX_ATTRIBUTE(KeyAttri),
        LEX_ATTRIBUTE(NumberAttri), LEX_ATTRIBUTE(SpaceAttri), LEX_ATTRIBUTE(StringAttri),
        LEX_ATTRIBUTE(SymbolAttri), LEX_ATTRIBUTE(VariableAttri),
    };

    // Line state: mode in bits 0-3. Here-documents keep a hash of their
    // terminator in bits 4-23; quote-likes keep their closing delimiter
    // (bits 4-11), the opening one when it nests (12-19), the nesting depth
    // (20-24), the parts still to come (25-26) and whether modifier letters
    // follow (27).
    enum Mode : State {
        InCode = 0,
        InPod,
        InData,
        InHeredoc,         // <<"EOF" and <<EOF
        InHeredocLiteral,  // <<'EOF'
        InHeredocIndented, // <<~"EOF"
        InHeredocIndentedLiteral,
        InQuote,
    };
    static constexpr State kModeMask = 0xF;

    PerlHighlighter();

    static bool isKeyword(const char* s, std::size_t n);

protected:
    State lex(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out) const override;
};
static_assert(std::size(PerlHighlighter::kAttributes) == PerlHighlighter::AttrCount &&
              inOrder(PerlHighlighter::kAttributes));

} // namespace lex
