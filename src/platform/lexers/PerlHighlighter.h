#pragma once
// Perl: keywords and built-in functions, variables, numbers, strings and
// quote-like operators (q qq qw qr qx m s tr y), regular expressions,
// here-documents, POD and the text after __END__ / __DATA__, comments.

#include "Highlighter.h"

#include <cstdint>
#include <iterator>
#include <vector>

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

    // Line state: mode in bits 0-3.
    // InHeredoc: the here-documents whose bodies follow, in order. One: bit 5
    // set when its terminator may be indented (<<~), its terminator's hash in
    // bits 6-25 (20 bits, or 12 when bit 26 is set). Two: bit 4 set, the
    // first as one above with a 12-bit hash in bits 6-17, the second's
    // indent flag in bit 18 and 12-bit hash in bits 19-30.
    // InQuote: the closing delimiter (bits 4-11, 0 while waiting for the
    // opening one of a second part), the opening one when it nests (12-19),
    // the nesting depth (20-24), the parts still to come (25-26) and whether
    // modifier letters follow (27).
    enum Mode : State {
        InCode = 0,
        InPod,      // =pod ... =cut
        InData,     // after __END__ / __DATA__
        InHeredoc,
        InQuote,    // strings, quote-likes, patterns
        InFormat,   // the picture lines of "format NAME =" up to a lone "."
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
