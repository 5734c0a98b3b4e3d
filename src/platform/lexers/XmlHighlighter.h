#pragma once
// XML: elements, attributes (namespace declarations apart), values, entity
// references, comments, CDATA, processing instructions, DOCTYPE. Braces have
// no meaning of their own.

#include "Highlighter.h"

namespace lex {

class XmlHighlighter : public Highlighter {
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
    };
    static constexpr State kStateMask = 0xF;

    XmlHighlighter();
    const char* name() const override { return "SynXMLSyn1"; }
    LexerId id() const override { return LexerId::Xml; }
    State lexLine(const char* p, std::size_t n, State in, std::vector<Token>& out) const override;
    State lexSpan(const char* line, std::size_t from, std::size_t to, State in,
                  std::vector<Token>& out) const override;

    int keywordAttribute() const override { return ElementAttri; }
    int identifierAttribute() const override { return AttributeAttri; }
};

} // namespace lex
