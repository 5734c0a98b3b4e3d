#pragma once
// PHP: code inside <?php ... ?> (also <? and <?=); the text around it goes to
// the HTML highlighter given with setHtml(), or is plain text without one.

#include "Highlighter.h"

namespace lex {

class PhpHighlighter : public Highlighter {
public:
    enum Attr : std::uint8_t {
        CommentAttri,
        IdentifierAttri,
        KeyAttri,      // keywords, language constructs, the <?php ?> marks
        NumberAttri,
        SpaceAttri,
        StringAttri,   // strings, here- and now-documents
        SymbolAttri,
        TextAttri,     // outside <?php ?> when there is no HTML highlighter
        VariableAttri, // $name
    };

    // Line state: mode in bits 0-3, here-document terminator hash in bits
    // 4-23, state of the surrounding HTML in bits 24-27.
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
    static constexpr unsigned kHtmlShift = 24;

    PhpHighlighter();
    const char* name() const override { return "SynPHPSyn1"; }
    LexerId id() const override { return LexerId::Php; }
    State lexLine(const char* p, std::size_t n, State in, std::vector<Token>& out) const override;
    State lexSpan(const char* line, std::size_t from, std::size_t to, State in,
                  std::vector<Token>& out) const override;
    const Highlighter* resolve(LexerId lexerId) const override;

    // Highlighter of the text outside the PHP blocks (not owned).
    void setHtml(const Highlighter* html) { html_ = html; }
    const Highlighter* html() const { return html_; }

    static bool isKeyword(const char* s, std::size_t n);

private:
    const Highlighter* html_ = nullptr;
};

} // namespace lex
