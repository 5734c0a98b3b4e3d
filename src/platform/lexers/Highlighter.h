#pragma once
// Highlighters as pure code: a line of bytes and the state at its start in,
// tokens and the state at its end out. The editor control only paints what
// they return. No Qt here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lex {

// Which highlighter a token's attribute belongs to.
enum class LexerId : std::uint8_t { Html = 0, Css, JScript, VBScript, Php, Xml, Perl, Multi, Count };

// Colour as stored in the settings: 0x00BBGGRR for RGB colours, 0xFF000000 +
// index for a system colour. kColorNone means "no colour" (transparent
// background, or the editor's default foreground).
using Color = std::int32_t;
constexpr Color kColorNone = 0x1FFFFFFF;

// Well-known colours in 0x00BBGGRR form.
namespace colors {
constexpr Color Black = 0x000000, Maroon = 0x000080, Green = 0x008000, Olive = 0x008080,
                Navy = 0x800000, Purple = 0x800080, Teal = 0x808000, Gray = 0x808080,
                Silver = 0xC0C0C0, Red = 0x0000FF, Lime = 0x00FF00, Yellow = 0x00FFFF,
                Blue = 0xFF0000, Fuchsia = 0xFF00FF, Aqua = 0xFFFF00, White = 0xFFFFFF;
}

// A named token class with its style; the foreground can be set one by one.
struct Attribute {
    std::string name;            // "KeyAttri", "CommentAttri", ...
    Color foreground = colors::Black;
    Color background = kColorNone;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// One token of a line: bytes [start, start + length) of the line. The tokens
// of a line are contiguous and cover it whole. The attribute is an index into
// the attribute table of the highlighter named by `lexer` (the multi-language
// highlighter returns tokens of its sub-highlighters and of its own markers).
struct Token {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    LexerId lexer = LexerId::Html;
    std::uint8_t attr = 0;
};

// State at a line boundary; 0 is the state at the start of a text. It fits the
// editor's per-line state (a 32-bit int), so it must stay below 2^31.
using State = std::uint32_t;

class Highlighter {
public:
    virtual ~Highlighter() = default;

    // Instance name, e.g. "SynHTMLSyn1".
    virtual const char* name() const = 0;
    virtual LexerId id() const = 0;

    // Lex one line (without its line break). Appends the line's tokens to
    // `out` (which the caller clears) and returns the state at its end.
    // Must accept any bytes, any length, and never read outside [p, p + n).
    virtual State lexLine(const char* p, std::size_t n, State in, std::vector<Token>& out) const = 0;

    // Lex bytes [from, to) of `line` as a line of their own, token offsets
    // counted from `line`. Nothing outside [line + from, line + to) is read.
    // Used by highlighters that hand parts of a line to others.
    virtual State lexSpan(const char* line, std::size_t from, std::size_t to, State in,
                          std::vector<Token>& out) const;

    // Attribute table; indices are stable for the life of the object.
    std::vector<Attribute>& attributes() { return attributes_; }
    const std::vector<Attribute>& attributes() const { return attributes_; }
    // Index of an attribute by name, or -1.
    int attributeIndex(const std::string& attrName) const;
    Attribute* attribute(const std::string& attrName);

    // The attributes a highlighter reports for the keyword and identifier
    // roles (XML: ElementAttri and AttributeAttri; others KeyAttri and
    // IdentifierAttri). -1 when it has none.
    virtual int keywordAttribute() const { return attributeIndex("KeyAttri"); }
    virtual int identifierAttribute() const { return attributeIndex("IdentifierAttri"); }

    // The highlighter whose attribute table a token with this lexer id refers
    // to: this one for its own id; the multi-language highlighter also
    // resolves the ids of its sub-highlighters. nullptr for unknown ids.
    virtual const Highlighter* resolve(LexerId lexerId) const { return lexerId == id() ? this : nullptr; }

    // Own on/off switch; off paints plain text.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

protected:
    // Appends an attribute and returns its index.
    std::uint8_t addAttribute(const char* attrName, Color foreground = colors::Black, bool bold = false,
                              bool italic = false, Color background = kColorNone);

    std::vector<Attribute> attributes_;
    bool enabled_ = true;
};

} // namespace lex
