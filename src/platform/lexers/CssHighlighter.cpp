#include "CssHighlighter.h"

#include "LexUtil.h"

namespace lex {

using namespace detail;

namespace {

const KeywordSet& properties()
{
    static const KeywordSet set = [] {
        KeywordSet s(true);
        s.add(1, {
            "align-content", "align-items", "align-self", "all", "animation", "animation-delay",
            "animation-direction", "animation-duration", "animation-fill-mode",
            "animation-iteration-count", "animation-name", "animation-play-state",
            "animation-timing-function", "appearance", "aspect-ratio", "azimuth", "backface-visibility",
            "background", "background-attachment", "background-blend-mode", "background-clip",
            "background-color", "background-image", "background-origin", "background-position",
            "background-position-x", "background-position-y", "background-repeat", "background-size",
            "block-size", "border", "border-block", "border-bottom", "border-bottom-color",
            "border-bottom-left-radius", "border-bottom-right-radius", "border-bottom-style",
            "border-bottom-width", "border-collapse", "border-color", "border-image",
            "border-image-outset", "border-image-repeat", "border-image-slice", "border-image-source",
            "border-image-width", "border-inline", "border-left", "border-left-color",
            "border-left-style", "border-left-width", "border-radius", "border-right",
            "border-right-color", "border-right-style", "border-right-width", "border-spacing",
            "border-style", "border-top", "border-top-color", "border-top-left-radius",
            "border-top-right-radius", "border-top-style", "border-top-width", "border-width", "bottom",
            "box-decoration-break", "box-shadow", "box-sizing", "break-after", "break-before",
            "break-inside", "caption-side", "caret-color", "clear", "clip", "clip-path", "color",
            "column-count", "column-fill", "column-gap", "column-rule", "column-rule-color",
            "column-rule-style", "column-rule-width", "column-span", "column-width", "columns",
            "content", "counter-increment", "counter-reset", "cue", "cue-after", "cue-before", "cursor",
            "direction", "display", "elevation", "empty-cells", "filter", "flex", "flex-basis",
            "flex-direction", "flex-flow", "flex-grow", "flex-shrink", "flex-wrap", "float", "font",
            "font-family", "font-feature-settings", "font-kerning", "font-size", "font-size-adjust",
            "font-stretch", "font-style", "font-variant", "font-weight", "gap", "grid", "grid-area",
            "grid-auto-columns", "grid-auto-flow", "grid-auto-rows", "grid-column", "grid-column-end",
            "grid-column-gap", "grid-column-start", "grid-gap", "grid-row", "grid-row-end",
            "grid-row-gap", "grid-row-start", "grid-template", "grid-template-areas",
            "grid-template-columns", "grid-template-rows", "height", "hyphens", "image-rendering",
            "inline-size", "inset", "isolation", "justify-content", "justify-items", "justify-self",
            "layout-grid", "left", "letter-spacing", "line-break", "line-height", "list-style",
            "list-style-image", "list-style-position", "list-style-type", "margin", "margin-block",
            "margin-bottom", "margin-inline", "margin-left", "margin-right", "margin-top", "marker-offset",
            "marks", "mask", "max-block-size", "max-height", "max-inline-size", "max-width",
            "min-block-size", "min-height", "min-inline-size", "min-width", "mix-blend-mode",
            "object-fit", "object-position", "opacity", "order", "orphans", "outline", "outline-color",
            "outline-offset", "outline-style", "outline-width", "overflow", "overflow-wrap",
            "overflow-x", "overflow-y", "padding", "padding-block", "padding-bottom", "padding-inline",
            "padding-left", "padding-right", "padding-top", "page", "page-break-after",
            "page-break-before", "page-break-inside", "pause", "pause-after", "pause-before", "perspective",
            "perspective-origin", "pitch", "pitch-range", "place-content", "place-items", "place-self",
            "play-during", "pointer-events", "position", "quotes", "resize", "richness", "right",
            "rotate", "row-gap", "ruby-align", "ruby-overhang", "ruby-position", "scale",
            "scroll-behavior", "scrollbar-3dlight-color", "scrollbar-arrow-color",
            "scrollbar-base-color", "scrollbar-darkshadow-color", "scrollbar-face-color",
            "scrollbar-highlight-color", "scrollbar-shadow-color", "scrollbar-track-color", "size",
            "speak", "speak-header", "speak-numeral", "speak-punctuation", "speech-rate", "src", "stress",
            "tab-size", "table-layout", "text-align", "text-align-last", "text-autospace",
            "text-decoration", "text-decoration-color", "text-decoration-line", "text-decoration-style",
            "text-indent", "text-justify", "text-kashida-space", "text-overflow", "text-shadow",
            "text-transform", "text-underline-position", "top", "transform", "transform-origin",
            "transform-style", "transition", "transition-delay", "transition-duration",
            "transition-property", "transition-timing-function", "translate", "unicode-bidi",
            "unicode-range", "user-select", "vertical-align", "visibility", "voice-family", "volume",
            "white-space", "widows", "width", "will-change", "word-break", "word-spacing", "word-wrap",
            "writing-mode", "z-index", "zoom"});
        return s;
    }();
    return set;
}

// At-rules whose block holds rules rather than declarations.
bool opensGroup(const char* s, std::size_t n)
{
    static const KeywordSet set = [] {
        KeywordSet k(true);
        k.add(1, {"media", "supports", "document", "keyframes", "-webkit-keyframes", "-moz-keyframes",
                  "-o-keyframes", "layer", "container", "-moz-document", "scope"});
        return k;
    }();
    return set.find(s, n) != 0;
}

bool isWordChar(char c) { return isIdChar(c) || c == '-' || c == '\\'; }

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
    return properties().find(s, n) != 0;
}

State CssHighlighter::lex(const char* p, std::size_t i, std::size_t n, State in, std::vector<Token>& out) const
{
    Emitter emit(out, LexerId::Css);
    bool comment = in & kComment;
    bool value = in & kValue;
    bool decl = in & kDecl;
    bool groupNext = in & kGroupNext;
    unsigned depth = (in >> kDepthShift) & 0xF;

    while (i < n) {
        if (comment) {
            const std::size_t e = find(p, i, n, "*/", 2);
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
        if (isSpace(c)) {
            const std::size_t k = runOf(p, i, n, kSpace);
            emit(i, k, SpaceAttri);
            i += k;
        } else if (c == '/' && i + 1 < n && p[i + 1] == '*') {
            emit(i, 2, CommentAttri);
            i += 2;
            comment = true;
        } else if (startsWith(p, i, n, "<!--", 4) || startsWith(p, i, n, "-->", 3)) {
            const std::size_t k = c == '<' ? 4 : 3;
            emit(i, k, CommentAttri);
            i += k;
        } else if (c == '"' || c == '\'') {
            std::size_t e = i + 1;
            while (e < n && p[e] != c) {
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
            std::size_t e = i + 1;
            while (e < n && (isDigit(p[e]) || p[e] == '.'))
                ++e;
            // exponent and unit
            while (e < n && (isAsciiAlpha(p[e]) || p[e] == '%'))
                ++e;
            emit(i, e - i, NumberAttri);
            i = e;
        } else if (c == '#' && value) {
            const std::size_t e = i + 1 + runOf(p, i + 1, n, kIdChar);
            emit(i, e - i, NumberAttri);
            i = e;
        } else if (c == '@') {
            const std::size_t e = wordEnd(p, i + 1, n);
            emit(i, e - i, KeyAttri);
            if (opensGroup(p + i + 1, e - i - 1))
                groupNext = true;
            i = e;
        } else if (c == '!' && value) {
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
            if (e == i + 1 && (c == '#' || c == '.' || c == '\\')) {
                emit(i, 1, SymbolAttri);
                ++i;
                continue;
            }
            std::uint8_t attr = IdentifierAttri;
            if (value)
                attr = ValueAttri;
            else if (decl)
                attr = properties().find(p + i, e - i) ? KeyAttri : UndefPropertyAttri;
            emit(i, e - i, attr);
            if (value && e < n && p[e] == '(' && e - i == 3 && startsWith(p, i, n, "url", 3, true)) {
                emit(e, 1, SymbolAttri);
                std::size_t k = e + 1;
                const std::size_t a = k + runOf(p, k, n, kSpace);
                if (a < n && p[a] != '"' && p[a] != '\'') {
                    std::size_t z = a;
                    while (z < n && p[z] != ')')
                        ++z;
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
            case '{':
                if (depth < 15)
                    ++depth;
                decl = !groupNext;
                groupNext = false;
                value = false;
                break;
            case '}':
                if (depth > 0)
                    --depth;
                decl = false;
                value = false;
                groupNext = false;
                break;
            case ':':
                if (decl)
                    value = true;
                break;
            case ';':
                value = false;
                groupNext = false;
                break;
            default:
                break;
            }
        }
    }
    State st = (comment ? kComment : 0) | (value ? kValue : 0) | (decl ? kDecl : 0) |
               (groupNext ? kGroupNext : 0) | (static_cast<State>(depth) << kDepthShift);
    return st;
}

} // namespace lex
