#pragma once
// The multi-language highlighter: the default highlighter (HTML) colours the
// text except inside blocks that a scheme hands to another highlighter. A
// block runs from a scheme's start text (a literal text, or a script or
// style start tag with attributes) to its end text; both texts get the
// scheme's marker attribute. A start text is looked for within a line.

#include "Highlighter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace lex {

class MultiHighlighter final : public Highlighter {
public:
    // How a scheme's start text is found.
    enum class Start : std::uint8_t {
        Literal,   // the text `start`, as it stands
        ScriptTag, // a script start tag with any attributes whose type is
                   // absent or names JavaScript (and whose language, when it
                   // has one and no type, names JavaScript too)
        StyleTag,  // a style start tag with any attributes
    };
    struct Scheme {
        const char* name;  // SchemeName
        const char* start; // literal start text (for a tag: its name with '<')
        const char* end;   // literal end text
        bool caseSensitive;
        LexerId lexer;     // highlighter of the block
        Color markerForeground;
        Color markerBackground;
        Start kind = Start::Literal;
    };
    // The 19 literal schemes come first and win where they match; then the
    // start tags with attributes that those do not list.
    static constexpr std::size_t kLiteralSchemeCount = 19;
    static constexpr std::size_t kSchemeCount = 21;
    // The schemes in the order they are tried.
    static const std::array<Scheme, kSchemeCount>& schemes();

    // Attributes: the marker of scheme i has index i ("CSS Full
    // MarkerAttri", ...); then one for text whose highlighter is missing.
    enum Attr : std::uint8_t {
        FirstMarkerAttri = 0,
        TextAttri = kSchemeCount,
        AttrCount
    };

    // Line state: scheme number (1-based, 0 outside every block) in bits
    // 26-30, the state of the highlighter in use below. A state to start
    // again from inside a line (see ResumeSink) also has bit 31: a start tag
    // ran to the end of the line unclosed, so no later one is read.
    static constexpr unsigned kSchemeShift = 26;
    static constexpr State kSubMask = (State(1) << kSchemeShift) - 1;
    static constexpr State kUnclosedTag = State(1) << 31;
    // Index of the scheme whose block is open in this state, or -1.
    static int schemeOf(State s);

    // Highlighters are not owned; any may be null (a block without one is
    // plain text).
    MultiHighlighter(const Highlighter* defaultHighlighter = nullptr, const Highlighter* css = nullptr,
                     const Highlighter* jscript = nullptr, const Highlighter* vbscript = nullptr);

    void setDefaultHighlighter(const Highlighter* h);
    const Highlighter* defaultHighlighter() const { return default_; }
    // The highlighter that takes the blocks of schemes with this lexer id.
    void setSchemeHighlighter(LexerId lexer, const Highlighter* h);
    const Highlighter* schemeHighlighter(LexerId lexer) const;

protected:
    State lex(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out) const override
    {
        return lexResumable(line, from, to, in, out, nullptr);
    }
    // Points to start again from: its own turns, and those its highlighters
    // offer (of the default highlighter only those in its text state, outside
    // tags, whose ends the search for a block's start reads past).
    State lexResumable(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out,
                       ResumeSink* points) const override;

private:
    State lexWith(const Highlighter* h, const char* p, std::size_t from, std::size_t to, State in,
                  std::vector<Token>& out, ResumeSink* points, State prefix, State skipMask) const;
    void updateParts();

    const Highlighter* default_ = nullptr;
    std::array<const Highlighter*, static_cast<std::size_t>(LexerId::Count)> byLexer_{};
};

} // namespace lex
