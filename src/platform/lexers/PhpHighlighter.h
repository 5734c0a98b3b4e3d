#pragma once
// PHP: code inside <?php ... ?> (also <? and <?=); the text around it is
// PHP's inline text (TextAttri): this highlighter colours the whole text
// itself. The multi-language highlighter is the one that mixes languages.

#include "Highlighter.h"

#include <cstdint>
#include <iterator>
#include <vector>

namespace lex {

class PhpHighlighter final : public Highlighter {
public:
    enum Attr : std::uint8_t {
        CommentAttri,
        IdentifierAttri,
        KeyAttri,      // keywords, language constructs, the <?php ?> marks
        NumberAttri,
        SpaceAttri,
        StringAttri,   // strings, here- and now-documents
        SymbolAttri,
        TextAttri,     // outside <?php ?>
        VariableAttri, // $name
        AttrCount
    };
    static constexpr AttributeInfo kAttributes[] = {
        LEX_ATTRIBUTE(CommentAttri), LEX_ATTRIBUTE(IdentifierAttri), LEX_ATTRIBUTE(KeyAttri),
        LEX_ATTRIBUTE(NumberAttri), LEX_ATTRIBUTE(SpaceAttri), LEX_ATTRIBUTE(StringAttri),
        LEX_ATTRIBUTE(SymbolAttri), LEX_ATTRIBUTE(TextAttri), LEX_ATTRIBUTE(VariableAttri),
    };

    // Line state: mode in bits 0-3, here-document terminator hash in bits 4-23.
    enum Mode : State {
        Outside = 0,
        InCode,
        InComment,
        InStringDq,
        InStringSq,
        InStringBq,
        InHeredoc,
        InNowdoc,
    };
    static constexpr State kModeMask = 0xF;
    static constexpr unsigned kHashShift = 4;

    PhpHighlighter();

    static bool isKeyword(const char* s, std::size_t n);

protected:
    State lex(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out) const override
    {
        return lexResumable(line, from, to, in, out, nullptr);
    }
    // A turn of its loop is a point to start again from, and so is each '<'
    // of the text outside the code; but not inside a here- or now-document
    // (whose end is looked for at the line's start) nor after a string's
    // unclosed ${ (from which on braces are not looked for again).
    State lexResumable(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out,
                       ResumeSink* points) const override;
};
static_assert(std::size(PhpHighlighter::kAttributes) == PhpHighlighter::AttrCount &&
              inOrder(PhpHighlighter::kAttributes));

} // namespace lex
