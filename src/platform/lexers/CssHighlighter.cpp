/*
 * Splits a line of a style sheet into classed tokens and packs what the next line needs into one
 * integer. lexResumable walks the bytes with a few flags, the block depth and one bit per open
 * block, which tells declaration blocks from blocks of rules; from these it chooses whether a word
 * is a selector part, a property or a value. A word that begins a statement goes to isProperty
 * first, and selectorAhead reads on along the line when the name is unknown. Lines have to be
 * lexed in order, each from the state returned for the one before.
 */
#include "CssHighlighter.h"

#include "LexUtil.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace lex {

using namespace detail;

namespace {

// Built on the first call and shared by later ones. It holds plain names alone: custom and
// prefixed properties are settled in isProperty before it looks here. One-letter names such as d,
// r, x and y are in it, so a word of that spelling at the start of a statement reads as a
// property.
const KeywordSet& properties()
{
    static const KeywordSet set = [] {
        KeywordSet s(true);
        // The 1 only has to differ from 0, the result that isProperty reads as not found.
        s.add(1, {
            "accent-color", "align-content", "align-items", "align-self", "align-tracks", "all",
            "anchor-name", "anchor-scope", "animation", "animation-composition", "animation-delay",
            "animation-direction", "animation-duration", "animation-fill-mode",
            "animation-iteration-count", "animation-name", "animation-play-state", "animation-range",
            "animation-range-end", "animation-range-start", "animation-timeline",
            "animation-timing-function", "appearance", "aspect-ratio", "azimuth", "backdrop-filter",
            "backface-visibility", "background", "background-attachment", "background-blend-mode",
            "background-clip", "background-color", "background-image", "background-origin",
            "background-position", "background-position-x", "background-position-y",
            "background-repeat", "background-size", "baseline-shift", "baseline-source", "block-size",
            "border", "border-block", "border-block-color", "border-block-end", "border-block-end-color",
            "border-block-end-style", "border-block-end-width", "border-block-start",
            "border-block-start-color", "border-block-start-style", "border-block-start-width",
            "border-block-style", "border-block-width", "border-bottom", "border-bottom-color",
            "border-bottom-left-radius", "border-bottom-right-radius", "border-bottom-style",
            "border-bottom-width", "border-collapse", "border-color", "border-end-end-radius",
            "border-end-start-radius", "border-image", "border-image-outset", "border-image-repeat",
            "border-image-slice", "border-image-source", "border-image-width", "border-inline",
            "border-inline-color", "border-inline-end", "border-inline-end-color",
            "border-inline-end-style", "border-inline-end-width", "border-inline-start",
            "border-inline-start-color", "border-inline-start-style", "border-inline-start-width",
            "border-inline-style", "border-inline-width", "border-left", "border-left-color",
            "border-left-style", "border-left-width", "border-radius", "border-right",
            "border-right-color", "border-right-style", "border-right-width", "border-spacing",
            "border-start-end-radius", "border-start-start-radius", "border-style", "border-top",
            "border-top-color", "border-top-left-radius", "border-top-right-radius", "border-top-style",
            "border-top-width", "border-width", "bottom", "box-align", "box-decoration-break",
            "box-direction", "box-flex", "box-ordinal-group", "box-orient", "box-pack", "box-shadow",
            "box-sizing", "break-after", "break-before", "break-inside", "caption-side", "caret",
            "caret-color", "caret-shape", "clear", "clip", "clip-path", "clip-rule", "color",
            "color-adjust", "color-interpolation", "color-interpolation-filters", "color-scheme",
            "column-count", "column-fill", "column-gap", "column-rule", "column-rule-color",
            "column-rule-style", "column-rule-width", "column-span", "column-width", "columns",
            "contain", "contain-intrinsic-block-size", "contain-intrinsic-height",
            "contain-intrinsic-inline-size", "contain-intrinsic-size", "contain-intrinsic-width",
            "container", "container-name", "container-type", "content", "content-visibility",
            "counter-increment", "counter-reset", "counter-set", "cue", "cue-after", "cue-before",
            "cursor", "cx", "cy", "d", "direction", "display", "dominant-baseline", "elevation",
            "empty-cells", "field-sizing", "fill", "fill-opacity", "fill-rule", "filter", "flex",
            "flex-basis", "flex-direction", "flex-flow", "flex-grow", "flex-shrink", "flex-wrap",
            "float", "flood-color", "flood-opacity", "font", "font-display", "font-family",
            "font-feature-settings", "font-kerning", "font-language-override", "font-optical-sizing",
            "font-palette", "font-size", "font-size-adjust", "font-smooth", "font-stretch", "font-style",
            "font-synthesis", "font-synthesis-position", "font-synthesis-small-caps",
            "font-synthesis-style", "font-synthesis-weight", "font-variant", "font-variant-alternates",
            "font-variant-caps", "font-variant-east-asian", "font-variant-emoji",
            "font-variant-ligatures", "font-variant-numeric", "font-variant-position",
            "font-variation-settings", "font-weight", "font-width", "forced-color-adjust", "gap", "grid",
            "grid-area", "grid-auto-columns", "grid-auto-flow", "grid-auto-rows", "grid-column",
            "grid-column-end", "grid-column-gap", "grid-column-start", "grid-gap", "grid-row",
            "grid-row-end", "grid-row-gap", "grid-row-start", "grid-template", "grid-template-areas",
            "grid-template-columns", "grid-template-rows", "hanging-punctuation", "height",
            "hyphenate-character", "hyphenate-limit-chars", "hyphens", "image-orientation",
            "image-rendering", "image-resolution", "ime-mode", "initial-letter", "initial-letter-align",
            "inline-size", "inset", "inset-area", "inset-block", "inset-block-end", "inset-block-start",
            "inset-inline", "inset-inline-end", "inset-inline-start", "interpolate-size", "isolation",
            "justify-content", "justify-items", "justify-self", "justify-tracks", "layout-grid", "left",
            "letter-spacing", "lighting-color", "line-break", "line-clamp", "line-height",
            "line-height-step", "list-style", "list-style-image", "list-style-position",
            "list-style-type", "margin", "margin-block", "margin-block-end", "margin-block-start",
            "margin-bottom", "margin-inline", "margin-inline-end", "margin-inline-start", "margin-left",
            "margin-right", "margin-top", "margin-trim", "marker", "marker-end", "marker-mid",
            "marker-offset", "marker-start", "marks", "mask", "mask-border", "mask-border-mode",
            "mask-border-outset", "mask-border-repeat", "mask-border-slice", "mask-border-source",
            "mask-border-width", "mask-clip", "mask-composite", "mask-image", "mask-mode",
            "mask-origin", "mask-position", "mask-repeat", "mask-size", "mask-type", "masonry-auto-flow",
            "math-depth", "math-shift", "math-style", "max-block-size", "max-height",
            "max-inline-size", "max-lines", "max-width", "min-block-size", "min-height",
            "min-inline-size", "min-width", "mix-blend-mode", "object-fit", "object-position",
            "object-view-box", "offset", "offset-anchor", "offset-distance", "offset-path",
            "offset-position", "offset-rotate", "opacity", "order", "orphans", "outline",
            "outline-color", "outline-offset", "outline-style", "outline-width", "overflow",
            "overflow-anchor", "overflow-block", "overflow-clip-margin", "overflow-inline",
            "overflow-wrap", "overflow-x", "overflow-y", "overlay", "overscroll-behavior",
            "overscroll-behavior-block", "overscroll-behavior-inline", "overscroll-behavior-x",
            "overscroll-behavior-y", "padding", "padding-block", "padding-block-end",
            "padding-block-start", "padding-bottom", "padding-inline", "padding-inline-end",
            "padding-inline-start", "padding-left", "padding-right", "padding-top", "page",
            "page-break-after", "page-break-before", "page-break-inside", "paint-order", "pause",
            "pause-after", "pause-before", "perspective", "perspective-origin", "pitch", "pitch-range",
            "place-content", "place-items", "place-self", "play-during", "pointer-events", "position",
            "position-anchor", "position-area", "position-try", "position-try-fallbacks",
            "position-try-order", "position-visibility", "print-color-adjust", "quotes", "r",
            "reading-flow", "reading-order", "resize", "rest", "rest-after", "rest-before", "richness",
            "right", "rotate", "row-gap", "ruby-align", "ruby-merge", "ruby-overhang", "ruby-position",
            "rx", "ry", "scale", "scroll-behavior", "scroll-margin", "scroll-margin-block",
            "scroll-margin-block-end", "scroll-margin-block-start", "scroll-margin-bottom",
            "scroll-margin-inline", "scroll-margin-inline-end", "scroll-margin-inline-start",
            "scroll-margin-left", "scroll-margin-right", "scroll-margin-top", "scroll-padding",
            "scroll-padding-block", "scroll-padding-block-end", "scroll-padding-block-start",
            "scroll-padding-bottom", "scroll-padding-inline", "scroll-padding-inline-end",
            "scroll-padding-inline-start", "scroll-padding-left", "scroll-padding-right",
            "scroll-padding-top", "scroll-snap-align", "scroll-snap-stop", "scroll-snap-type",
            "scroll-timeline", "scroll-timeline-axis", "scroll-timeline-name", "scrollbar-3dlight-color",
            "scrollbar-arrow-color", "scrollbar-base-color", "scrollbar-color",
            "scrollbar-darkshadow-color", "scrollbar-face-color", "scrollbar-gutter",
            "scrollbar-highlight-color", "scrollbar-shadow-color", "scrollbar-track-color",
            "scrollbar-width", "shape-image-threshold", "shape-margin", "shape-outside",
            "shape-rendering", "size", "speak", "speak-as", "speak-header", "speak-numeral",
            "speak-punctuation", "speech-rate", "src", "stop-color", "stop-opacity", "stress", "stroke",
            "stroke-dasharray", "stroke-dashoffset", "stroke-linecap", "stroke-linejoin",
            "stroke-miterlimit", "stroke-opacity", "stroke-width", "tab-size", "table-layout",
            "text-align", "text-align-last", "text-anchor", "text-autospace", "text-box",
            "text-box-edge", "text-box-trim", "text-combine-upright", "text-decoration",
            "text-decoration-color", "text-decoration-line", "text-decoration-skip",
            "text-decoration-skip-ink", "text-decoration-style", "text-decoration-thickness",
            "text-emphasis", "text-emphasis-color", "text-emphasis-position", "text-emphasis-style",
            "text-indent", "text-justify", "text-kashida-space", "text-orientation", "text-overflow",
            "text-rendering", "text-shadow", "text-size-adjust", "text-spacing-trim", "text-transform",
            "text-underline-offset", "text-underline-position", "text-wrap", "text-wrap-mode",
            "text-wrap-style", "timeline-scope", "top", "touch-action", "transform", "transform-box",
            "transform-origin", "transform-style", "transition", "transition-behavior",
            "transition-delay", "transition-duration", "transition-property",
            "transition-timing-function", "translate", "unicode-bidi", "unicode-range", "user-modify",
            "user-select", "vector-effect", "vertical-align", "view-timeline", "view-timeline-axis",
            "view-timeline-inset", "view-timeline-name", "view-transition-class",
            "view-transition-name", "visibility", "voice-balance", "voice-duration", "voice-family",
            "voice-pitch", "voice-range", "voice-rate", "voice-stress", "voice-volume", "volume",
            "white-space", "white-space-collapse", "widows", "width", "will-change", "word-break",
            "word-spacing", "word-wrap", "writing-mode", "x", "y", "z-index", "zoom"});
        return s;
    }();
    return set;
}

// At-rules whose block holds rules rather than declarations.
bool opensGroup(const char* s, std::size_t n)
{
    // The names stand without the '@', which the caller steps over. An at-rule not listed, such as
    // @font-face or @page, opens a block of declarations just as an ordinary selector does.
    static const KeywordSet set = [] {
        KeywordSet k(true);
        k.add(1, {"media", "supports", "document", "keyframes", "-webkit-keyframes", "-moz-keyframes",
                  "-o-keyframes", "layer", "container", "-moz-document", "scope"});
        return k;
    }();
    return set.find(s, n) != 0;
}

// A backslash counts because it begins an escape; wordEnd takes the byte after it along, whatever
// that is.
bool isWordChar(char c) { return isIdChar(c) || c == '-' || c == '\\'; }

// Inside a declaration block, does a nested rule's selector start at i (a
// '{' comes before any ';' or '}' on the line)?
// Does a selector start at i (a '{' comes before a ';' or '}')? `decidedAt`:
// the byte that told, or n.
bool selectorAhead(const char* p, std::size_t i, std::size_t n, std::size_t& decidedAt)
{
    // n means that nothing was told before the line's end. The caller then offers no more points
    // on this line, since a change further along could still turn the answer. Bytes of later lines
    // are not read, so a '{' there does not count.
    decidedAt = n;
    while (i < n) {
        const char c = p[i];
        decidedAt = i;
        if (c == '{')
            return true;
        if (c == ';' || c == '}')
            return false;
        // Strings and comments are stepped over whole, because a brace or semicolon inside them
        // tells nothing: in `a[title="x;y"] {` the ';' is passed and the '{' is found.
        if (c == '"' || c == '\'') {
            ++i;
            while (i < n && p[i] != c) {
                if (p[i] == '\\')
                    ++i;
                ++i;
            }
        } else if (c == '/' && i + 1 < n && p[i + 1] == '*') {
            const std::size_t e = find(p, i + 2, n, "*/", 2);
            // A comment left open reaches past the line, so nothing after it here can tell.
            if (e >= n) {
                decidedAt = n;
                return false;
            }
            // e is at the '*' of the closing pair; this and the step below land just after its
            // '/'.
            i = e + 1;
        }
        ++i;
    }
    decidedAt = n;
    return false;
}

// Returns i itself when no word starts there, by which the caller tells a lone '.', '#' or '!'
// from one with a name. An escaped byte is taken even when it is no word character, so `a\:b` is
// one word of four bytes.
std::size_t wordEnd(const char* p, std::size_t i, std::size_t n)
{
    while (i < n && isWordChar(p[i])) {
        if (p[i] == '\\' && i + 1 < n)
            ++i;
        ++i;
    }
    return i;
}

} // namespace

CssHighlighter::CssHighlighter()
    : Highlighter("SynCssSyn1", LexerId::Css, kAttributes, KeyAttri, IdentifierAttri)
{
}

bool CssHighlighter::isProperty(const char* s, std::size_t n)
{
    // Custom names pass by their shape, whatever follows the dashes. A bare "--" is too short for
    // that and falls through to the table, which does not hold it.
    if (n > 2 && s[0] == '-' && s[1] == '-')
        return true; // a custom property
    if (n > 2 && s[0] == '-' && isAsciiAlpha(s[1])) {
        // -webkit-..., -moz-..., -ms-..., -o-...: a prefix and a name
        const void* dash = std::memchr(s + 1, '-', n - 1);
        // "-webkit-box" has its second dash at 7, and 8 < 11 shows a name after it. "-webkit-"
        // gives 8 < 8 and "-moz" has no second dash, so at is n: both return false. The prefix and
        // the name themselves are not checked against a list.
        const std::size_t at = dash ? static_cast<std::size_t>(static_cast<const char*>(dash) - s) : n;
        return at + 1 < n;
    }
    return properties().find(s, n) != 0;
}

// `in` has to be the state at byte i, which may lie inside the line. Each pass of the loop takes
// at least one byte and hands what it took to emit in order, so the tokens cover the bytes from i
// to n without a gap, unless the sink stops the run.
State CssHighlighter::lexResumable(const char* p, std::size_t i, std::size_t n, State in, std::vector<Token>& out,
                                   ResumeSink* points) const
{
    Emitter emit(out, LexerId::Css);
    bool comment = in & kComment;
    bool value = in & kValue;
    bool decl = in & kDecl;
    bool groupNext = in & kGroupNext;
    unsigned depth = (in >> kDepthShift) & 0xF;
    std::uint32_t declBlocks = (in >> kDeclShift) & 0x7FFF; // bit k-1: the block at depth k
    // At the start of a declaration or nested rule (inside a declaration
    // block); and inside a nested rule's selector.
    bool statementStart = decl && !value;
    // Not part of the packed state: a line starts with it false, and when a statement can begin
    // there, the first byte that is neither blank nor comment decides anew. A line `b {` that
    // continues a selector from the line above is therefore judged by its own '{'.
    bool selector = false;
    const auto packed = [&]() {
        // A '}' lowers the depth but leaves the closed block's bit behind. Cutting the bits above
        // the depth makes places with the same open blocks pack to the same state: after `a{}` bit
        // 0 is still set, yet the depth is 0 and the result equals the state before the rule.
        const std::uint32_t blocks = declBlocks & (depth >= 15 ? 0x7FFFu : ((std::uint32_t(1) << depth) - 1));
        return (comment ? kComment : 0) | (value ? kValue : 0) | (decl ? kDecl : 0) | (groupNext ? kGroupNext : 0) |
               (static_cast<State>(depth) << kDepthShift) | (static_cast<State>(blocks) << kDeclShift);
    };

    // What the lexing so far has read ahead to: no point before that, where
    // an edit after the point could change what was told before it.
    std::size_t lookedTo = 0;
    // Set by selectorAhead. In `foo: 1; bar: 2;` inside a declaration block, foo is unknown and
    // the ';' at 6 tells what it is, so lookedTo becomes 7 and the first point after foo can be
    // the one behind that ';'.
    std::size_t decidedAt = 0;

    while (i < n) {
        // A point is offered only where a fresh start from the packed state would set the same
        // flags. The state carries neither selector nor statementStart, so places within a nested
        // selector, or between a property name and its ':', are left out; after the ':' value is
        // set and points are possible again. When offer returns false the run ends at once, and
        // the 0 is not the state of the line's end.
        if (points && i >= points->wantFrom && i >= lookedTo && !selector && statementStart == (decl && !value) &&
            !points->offer(i, packed()))
            return 0;
        if (comment) {
            const std::size_t e = find(p, i, n, "*/", 2);
            // find gives n when there is no end on this line; comment stays set and goes into the
            // state for the next one.
            if (e == n) {
                emit(i, n - i, CommentAttri);
                i = n;
                break;
            }
            emit(i, e + 2 - i, CommentAttri);
            i = e + 2;
            comment = false;
            continue;
        }
        const char c = p[i];
        // Blanks and comments are taken before the statement test below, so statementStart
        // outlives them and the indent before a property does not use it up.
        if (isSpace(c)) {
            const std::size_t k = runOf(p, i, n, kSpace);
            emit(i, k, SpaceAttri);
            i += k;
            continue;
        }
        if (c == '/' && i + 1 < n && p[i + 1] == '*') {
            emit(i, 2, CommentAttri);
            i += 2;
            comment = true;
            continue;
        }
        // A declaration, or a nested rule's selector: a known property name
        // starts a declaration (told below), '&' '.' '#' ':' '[' and the
        // combinators a selector; anything else by what comes first, a '{'
        // or a ';'.
        const bool wordFirst = statementStart && isWordChar(c) && !isDigit(c) && c != '\\';
        // Settles statements that begin with something other than an ordinary word. A sign from
        // the list shows a selector without reading on, so lookedTo stays where it is and later
        // points are not held back by it. For others the line is read: `* {` and `@media print {`
        // give a selector, `*zoom: 1;` does not.
        if (statementStart && !wordFirst) {
            statementStart = false;
            if (c == '&' || c == '.' || c == '#' || c == ':' || c == '[' || c == '>' || c == '+' || c == '~') {
                selector = true;
            } else {
                selector = selectorAhead(p, i, n, decidedAt);
                lookedTo = std::max(lookedTo, decidedAt + 1);
            }
        }
        // False in a nested selector as well as outside declaration blocks. That keeps the ':' of
        // `&:hover` from opening a value, and the words of the selector from being looked up as
        // properties.
        const bool inDecl = decl && !selector;
        // Tested ahead of the words, because '-' is a word character and the dashes of "-->" would
        // otherwise be taken as a name.
        if (startsWith(p, i, n, "<!--", 4) || startsWith(p, i, n, "-->", 3)) {
            const std::size_t k = c == '<' ? 4 : 3;
            emit(i, k, CommentAttri);
            i += k;
        } else if (c == '"' || c == '\'') {
            // A string ends at its quote or at the line's end. The state has no flag for it, so
            // the next line does not go on with it.
            std::size_t e = i + 1;
            while (e < n && p[e] != c) {
                // Without the bound, a backslash as the last byte of the line would carry e past
                // n.
                if (p[e] == '\\' && e + 1 < n)
                    ++e;
                ++e;
            }
            if (e < n)
                ++e;
            emit(i, e - i, StringAttri);
            i = e;
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(p[i + 1])) ||
                   ((c == '-' || c == '+') && value && i + 1 < n &&
                    (isDigit(p[i + 1]) || (p[i + 1] == '.' && i + 2 < n && isDigit(p[i + 2]))))) {
            // A sign belongs to the number only in a value; elsewhere '-' begins a word and '+' is
            // a symbol. Digits and dots are taken first, then letters and '%', so `1.5em` is read
            // in one go, while `1e3` is left after the e and its 3 is read as a number on the next
            // pass.
            std::size_t e = i + 1;
            while (e < n && (isDigit(p[e]) || p[e] == '.'))
                ++e;
            // exponent and unit
            while (e < n && (isAsciiAlpha(p[e]) || p[e] == '%'))
                ++e;
            emit(i, e - i, NumberAttri);
            i = e;
        } else if (c == '#' && value) {
            // `#fff` gets the number class in a value; in a selector the same bytes go to the word
            // branch and become an identifier.
            const std::size_t e = i + 1 + runOf(p, i + 1, n, kIdChar);
            emit(i, e - i, NumberAttri);
            i = e;
        } else if (c == '@') {
            // The name gets the key class whether it is known or not; opensGroup only settles what
            // the block to come will hold. groupNext then waits for the '{', also across lines,
            // since it is part of the state.
            const std::size_t e = wordEnd(p, i + 1, n);
            emit(i, e - i, KeyAttri);
            if (opensGroup(p + i + 1, e - i - 1))
                groupNext = true;
            i = e;
        } else if (c == '!' && value) {
            // e passes the blanks up to the word, so `! important` gives a symbol, a space and a
            // key. With no word after it, only the '!' is taken and the blanks are left to the
            // next pass.
            std::size_t e = i + 1 + runOf(p, i + 1, n, kSpace);
            const std::size_t w = wordEnd(p, e, n);
            emit(i, 1, SymbolAttri);
            if (w > e) {
                emit(i + 1, e - i - 1, SpaceAttri);
                emit(e, w - e, KeyAttri);
                e = w;
            } else {
                e = i + 1;
            }
            i = e;
        } else if (isWordChar(c) || c == '#' || c == '.') {
            // selector parts keep their '#' or '.'
            std::size_t s = i;
            if (c == '#' || c == '.')
                ++s;
            const std::size_t e = wordEnd(p, s, n);
            // Nothing follows the '#' or '.', or the backslash is the line's last byte; anywhere
            // else wordEnd takes the byte after a backslash too. The test of c is needed because a
            // one-letter word such as `a` is just as short.
            if (e == i + 1 && (c == '#' || c == '.' || c == '\\')) {
                emit(i, 1, SymbolAttri);
                ++i;
                continue;
            }
            std::uint8_t attr = IdentifierAttri;
            if (value) {
                attr = ValueAttri;
            } else if (inDecl) {
                const bool known = isProperty(p + i, e - i);
                // A known property name wins without reading on, so `color` begins a declaration
                // whatever comes after it. For an unknown name the rest of the line decides:
                // `li:hover {` is a selector and li an identifier, while `colour: red;` meets its
                // ';' first and gets the class for undefined properties.
                if (wordFirst) {
                    statementStart = false;
                    selector = !known && selectorAhead(p, i, n, decidedAt);
                    // selectorAhead does not run for a known name, and decidedAt then still holds
                    // an earlier answer.
                    if (!known)
                        lookedTo = std::max(lookedTo, decidedAt + 1);
                }
                attr = known ? KeyAttri : selector ? IdentifierAttri : UndefPropertyAttri;
            }
            emit(i, e - i, attr);
            // An unquoted address is read here up to its ')', because its bytes would mislead the
            // main loop: the ';' in `url(data:image/png;base64,AA)` would end the value. A quoted
            // one is left to the string branch.
            if (value && e < n && p[e] == '(' && e - i == 3 && startsWith(p, i, n, "url", 3, true)) {
                emit(e, 1, SymbolAttri);
                std::size_t k = e + 1;
                const std::size_t a = k + runOf(p, k, n, kSpace);
                if (a < n && p[a] != '"' && p[a] != '\'') {
                    std::size_t z = a;
                    while (z < n && p[z] != ')')
                        ++z;
                    // Blanks after the '(' go into the string as well. The ')' is not taken, so
                    // the next pass emits it as a symbol; without one the string runs to the
                    // line's end.
                    emit(k, z - k, StringAttri);
                    k = z;
                }
                i = k;
                continue;
            }
            i = e;
        } else {
            emit(i, 1, SymbolAttri);
            ++i;
            switch (c) {
            // In `@media print { a { color: red } }` the first '{' finds groupNext set outside
            // declarations, so decl is false and bit 0 is clear. The second finds it cleared, so
            // decl is true, the depth 2 and bit 1 set; color is then looked up as a property. An
            // @media inside a rule's block holds declarations again, because decl is already true
            // there.
            case '{': {
                // inside declarations a '{' opens a nested rule's block,
                // which holds declarations again
                const bool holdsDeclarations = decl || !groupNext;
                // The state has four bits for the depth and fifteen for the blocks, so 15 is the
                // most it can carry; a '{' beyond that writes no bit.
                if (depth < 15) {
                    ++depth;
                    // The bit is written in both cases, since a closed block leaves its own
                    // behind: after `a{}` bit 0 is still 1 when `@media print {` opens a block at
                    // that same depth.
                    if (holdsDeclarations)
                        declBlocks |= std::uint32_t(1) << (depth - 1);
                    else
                        declBlocks &= ~(std::uint32_t(1) << (depth - 1));
                }
                decl = holdsDeclarations;
                groupNext = false;
                value = false;
                selector = false;
                statementStart = decl;
                break;
            }
            case '}':
                // A '}' with no open block leaves the depth at 0.
                if (depth > 0)
                    --depth;
                // Goes back to what the enclosing block holds, read from its bit. The test of the
                // depth comes first, because at 0 there is no bit to read and the shift count
                // would wrap.
                decl = depth > 0 && (declBlocks & (std::uint32_t(1) << (depth - 1)));
                // The last declaration of a block may lack its ';', so the brace has to end the
                // value too.
                value = false;
                groupNext = false;
                selector = false;
                statementStart = decl;
                break;
            case ':':
                if (inDecl)
                    value = true;
                break;
            case ';':
                value = false;
                // An at-rule may end without a block. After `@layer base;` a groupNext left set
                // would make the block of the next rule, `a {`, one of rules, and its properties
                // would be read as selector parts.
                groupNext = false;
                selector = false;
                statementStart = decl;
                break;
            default:
                break;
            }
        }
    }
    // A value left open goes on: after a line `color:` the word red on the next line is still
    // classed as a value.
    return packed();
}

} // namespace lex
