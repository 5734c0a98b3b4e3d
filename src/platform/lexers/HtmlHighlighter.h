#pragma once
// HTML: tags, attributes and their values, character references, comments.

#include "Highlighter.h"

#include <cstdint>
#include <iterator>
#include <vector>

namespace lex {

class HtmlHighlighter final : public Highlighter {
public:
    // Attribute indices.
    enum Attr : std::uint8_t {
        AndAttri,        // character references: &amp; &#160; &#xA0;
        CommentAttri,    // <!-- ... -->
        IdentifierAttri, // attribute names
        KeyAttri,        // names of HTML tags
        SpaceAttri,      // blanks inside tags
        SymbolAttri,     // < > </ /> =
        TextAttri,       // text between tags
        UndefKeyAttri,   // tag names that are not HTML tags
        ValueAttri,      // attribute values
        AttrCount
    };
    static constexpr AttributeInfo kAttributes[] = {
        LEX_ATTRIBUTE(AndAttri),   LEX_ATTRIBUTE(CommentAttri), LEX_ATTRIBUTE(IdentifierAttri),
        LEX_ATTRIBUTE(KeyAttri),   LEX_ATTRIBUTE(SpaceAttri),   LEX_ATTRIBUTE(SymbolAttri),
        LEX_ATTRIBUTE(TextAttri),  LEX_ATTRIBUTE(UndefKeyAttri), LEX_ATTRIBUTE(ValueAttri),
    };

    // Line state: the mode in bits 0-2; in bits 3-4 the element whose text
    // is no markup (title or textarea), once its start tag is being read
    // and while in its text. All below 32.
    enum LineState : State {
        InText = 0,
        InComment = 1,
        InTag = 2,      // after the tag name: attributes
        InTagEq = 3,    // after '=': a value follows
        InValueDq = 4,  // inside "..."
        InValueSq = 5,  // inside '...'
        InRawText = 6,  // the text of a title or textarea: character references only
    };
    static constexpr State kStateMask = 0x7;
    static constexpr unsigned kElementShift = 3;
    static constexpr State kElementMask = 0x3;
    static constexpr State kStateBits = 0x1F;

    HtmlHighlighter();

    // Is this (any case) the name of an HTML element?
    static bool isHtmlTag(const char* s, std::size_t n);

protected:
    State lex(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out) const override
    {
        return lexResumable(line, from, to, in, out, nullptr);
    }
    // Every turn of its loop is a point to start again from.
    State lexResumable(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out,
                       ResumeSink* points) const override;
};
static_assert(std::size(HtmlHighlighter::kAttributes) == HtmlHighlighter::AttrCount &&
              inOrder(HtmlHighlighter::kAttributes));

} // namespace lex
