#pragma once
// The multi-language highlighter: the default highlighter (HTML) colours the
// text except inside blocks that a scheme hands to another highlighter. A
// block runs from a scheme's start text to its end text; both texts get the
// scheme's marker attribute.

#include "Highlighter.h"

#include <array>

namespace lex {

class MultiHighlighter final : public Highlighter {
public:
    struct Scheme {
        const char* name;  // SchemeName
        const char* start; // literal start text
        const char* end;   // literal end text
        bool caseSensitive;
        LexerId lexer;     // highlighter of the block
        Color markerForeground;
        Color markerBackground;
    };
    static constexpr std::size_t kSchemeCount = 19;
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
    // 26-30, the state of the highlighter in use below.
    static constexpr unsigned kSchemeShift = 26;
    static constexpr State kSubMask = (State(1) << kSchemeShift) - 1;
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
    State lex(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out) const override;

private:
    State lexWith(const Highlighter* h, const char* p, std::size_t from, std::size_t to, State in,
                  std::vector<Token>& out) const;
    void updateParts();

    const Highlighter* default_ = nullptr;
    std::array<const Highlighter*, static_cast<std::size_t>(LexerId::Count)> byLexer_{};
};

} // namespace lex
