#pragma once
// XML: elements, attributes (namespace declarations apart), values, entity
// references, comments, CDATA, processing instructions, DOCTYPE. Braces have
// no meaning of their own.

#include "Highlighter.h"

#include <cstdint>
#include <iterator>
#include <vector>

namespace lex {

class XmlHighlighter final : public Highlighter {
public:
    enum Attr : std::uint8_t {
        AttributeAttri,               // attribute names
        AttributeValueAttri,
        CDATAAttri,                   // <![CDATA[ ... ]]>
        CommentAttri,
        DocTypeAttri,                 // <!DOCTYPE ... >
        ElementAttri,                 // element names
        EntityRefAttri,               // &amp; &#160;
        NamespaceAttributeAttri,      // xmlns, xmlns:prefix
        NamespaceAttributeValueAttri,
        ProcessingInstructionAttri,   // <?xml ... ?>
        SpaceAttri,
        SymbolAttri,                  // < > </ /> =
        TextAttri,
        AttrCount
    };
    static constexpr AttributeInfo kAttributes[] = {
        LEX_ATTRIBUTE(AttributeAttri), LEX_ATTRIBUTE(AttributeValueAttri), LEX_ATTRIBUTE(CDATAAttri),
        LEX_ATTRIBUTE(CommentAttri), LEX_ATTRIBUTE(DocTypeAttri), LEX_ATTRIBUTE(ElementAttri),
        LEX_ATTRIBUTE(EntityRefAttri), LEX_ATTRIBUTE(NamespaceAttributeAttri),
        LEX_ATTRIBUTE(NamespaceAttributeValueAttri), LEX_ATTRIBUTE(ProcessingInstructionAttri),
        LEX_ATTRIBUTE(SpaceAttri), LEX_ATTRIBUTE(SymbolAttri), LEX_ATTRIBUTE(TextAttri),
    };

    enum LineState : State {
        InText = 0,
        InComment,
        InCData,
        InPI,
        InDocType,
        InDocTypeSubset, // inside [ ... ] of a DOCTYPE
        InTag,
        InTagEq,
        InTagNsEq,
        InValueDq,
        InValueSq,
        InNsValueDq,
        InNsValueSq,
        InDocTypeDq,     // a quoted literal of a DOCTYPE: "..." and '...'
        InDocTypeSq,
        InSubsetDq,      // a quoted literal inside [ ... ]
        InSubsetSq,
        InSubsetComment, // <!-- ... --> inside [ ... ]
    };
    static constexpr State kStateMask = 0x1F;

    XmlHighlighter();

protected:
    State lex(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out) const override
    {
        return lexResumable(line, from, to, in, out, nullptr);
    }
    // Every turn of its loop is a point to start again from: the state is
    // all it carries from one to the next.
    State lexResumable(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out,
                       ResumeSink* points) const override;
};
static_assert(std::size(XmlHighlighter::kAttributes) == XmlHighlighter::AttrCount &&
              inOrder(XmlHighlighter::kAttributes));

} // namespace lex
