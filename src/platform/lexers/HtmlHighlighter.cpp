/*
 * Cuts one line of HTML into coloured tokens, given the state the line before ended in, and
 * returns the state for the next. The work is one loop over a small state machine: helpers look
 * ahead and return an end position, the loop emits the stretch and moves on. What must outlive a
 * turn is the mode and, for a title or textarea, the element. That element is set at the start
 * tag's name, kept through its attributes and used after '>' to pick the raw text mode, which ends
 * at the matching end tag.
 */
#include "HtmlHighlighter.h"

#include "LexUtil.h"

#include <cstring>
#include <vector>

namespace lex {

using namespace detail;

namespace {

// Built on the first call and shared by all later ones. "!doctype" is listed with its '!' because
// the lexer hands over the mark as part of the name.
const KeywordSet& htmlTags()
{
    static const KeywordSet set = [] {
        KeywordSet s(true);
        s.add(1, {"a", "abbr", "acronym", "address", "applet", "area", "article", "aside", "audio", "b",
                  "base", "basefont", "bdi", "bdo", "bgsound", "big", "blink", "blockquote", "body", "br",
                  "button", "canvas", "caption", "center", "cite", "code", "col", "colgroup", "data",
                  "datalist", "dd", "del", "details", "dfn", "dialog", "dir", "div", "dl", "dt", "em",
                  "embed", "fieldset", "figcaption", "figure", "font", "footer", "form", "frame",
                  "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html",
                  "i", "iframe", "ilayer", "img", "input", "ins", "isindex", "kbd", "keygen", "label",
                  "layer", "legend", "li", "link", "listing", "main", "map", "mark", "marquee", "menu",
                  "menuitem", "meta", "meter", "multicol", "nav", "nobr", "noembed", "noframes", "nolayer",
                  "noscript", "object", "ol", "optgroup", "option", "output", "p", "param", "picture",
                  "plaintext", "pre", "progress", "q", "rb", "rp", "rt", "rtc", "ruby", "s", "samp",
                  "script", "search", "section", "select", "server", "slot", "small", "source", "spacer",
                  "span", "strike", "strong", "style", "sub", "summary", "sup", "svg", "math", "table",
                  "tbody", "td", "template", "textarea", "tfoot", "th", "thead", "time", "title", "tr",
                  "track", "tt", "u", "ul", "var", "video", "wbr", "xmp", "!doctype"});
        return s;
    }();
    return set;
}

// End of a tag or attribute name that starts at i.
std::size_t nameEnd(const char* p, std::size_t i, std::size_t n)
{
    // The extra characters keep names such as "my-tag" and "svg:rect" in one token, so they are
    // looked up whole.
    while (i < n) {
        const char c = p[i];
        if (isIdChar(c) || c == '-' || c == ':' || c == '.')
            ++i;
        else
            break;
    }
    return i;
}

// Elements whose text holds character references but no markup.
enum Element : State { NoElement = 0, Title = 1, TextArea = 2 };

Element textElement(const char* s, std::size_t n)
{
    // The length test turns the prefix match into a whole-word match; without it "titles" would
    // count as a title.
    if (n == 5 && startsWith(s, 0, n, "title", 5, true))
        return Title;
    if (n == 8 && startsWith(s, 0, n, "textarea", 8, true))
        return TextArea;
    return NoElement;
}

// End of a character reference starting with the '&' at i, or i when the
// '&' starts none.
inline __attribute__((always_inline)) std::size_t charRefEnd(const char* p, std::size_t i, std::size_t n)
{
    // Names are not checked against a list and the ';' is optional: "&amp;" gives i + 5, "&amp"
    // before a blank i + 4. For "&#xA0;" k goes past '#' and 'x' to i + 3, over two hex digits to
    // i + 5, and over the ';' to i + 6.
    std::size_t k = i + 1;
    if (k < n && p[k] == '#') {
        ++k;
        if (k < n && (p[k] == 'x' || p[k] == 'X')) {
            ++k;
            k += runOf(p, k, n, kHex);
        } else {
            k += runOf(p, k, n, kDigit);
        }
        // The second half catches "&#x" with no hex digit after it. "&#5" also ends at i + 3 but
        // has a digit at i + 2, so it passes. That byte is read only when k shows it lies within
        // the line.
        if (k == i + 2 || (k == i + 3 && (p[i + 2] | 0x20) == 'x'))
            return i; // a lone "&#"
    } else {
        while (k < n && (isAsciiAlpha(p[k]) || isDigit(p[k])))
            ++k;
        if (k == i + 1)
            return i; // a lone '&'
    }
    if (k < n && p[k] == ';')
        ++k;
    return k;
}

// Does an end tag of `element` start at i ("</title" and a blank, '/', '>'
// or the end of the line)?
bool endTagAt(const char* p, std::size_t i, std::size_t n, Element element)
{
    const char* name = element == Title ? "</title" : "</textarea";
    const std::size_t len = element == Title ? 7 : 10;
    if (!startsWith(p, i, n, name, len, true))
        return false;
    // The end-of-line test comes first so that p[i + len] is not read past n. The check of the
    // next character keeps "</titles>" as text inside a title.
    return i + len == n || isSpace(p[i + len]) || p[i + len] == '/' || p[i + len] == '>';
}

} // namespace

HtmlHighlighter::HtmlHighlighter()
    : Highlighter("SynHTMLSyn1", LexerId::Html, kAttributes, KeyAttri, IdentifierAttri)
{
}

bool HtmlHighlighter::isHtmlTag(const char* s, std::size_t n)
{
    // Asks the same table the lexer colours by, so both agree on what a tag is.
    return htmlTags().find(s, n) != 0;
}

State HtmlHighlighter::lexResumable(const char* p, std::size_t i, std::size_t n, State in, std::vector<Token>& out,
                                    ResumeSink* points) const
{
    Emitter emit(out, LexerId::Html);
    // The '&' at `at` as a character reference, or as text when it starts
    // none; the position after it.
    const auto emitCharRef = [&](std::size_t at) {
        // An end equal to the start means no reference; the '&' must still be consumed, or the
        // main loop would stand still on it.
        const std::size_t k = charRefEnd(p, at, n);
        if (k == at) {
            emit(at, 1, TextAttri);
            return at + 1;
        }
        emit(at, k - at, AndAttri);
        return k;
    };
    // For example 18 is 2 + (2 << 3): inside a tag, with a textarea's start tag being read.
    State st = in & kStateMask;
    Element element = static_cast<Element>((in >> kElementShift) & kElementMask);
    // The bit fields can hold values that name no mode or element, and raw text without an element
    // has no end tag to look for. All of these fall back to plain text.
    if (st > InRawText || element > TextArea || (st == InRawText && element == NoElement))
        st = InText;
    if (st == InText || st == InComment)
        element = NoElement;

    // Each turn moves i forward, and only st and element pass from one turn to the next, so these
    // two are all a resume point has to carry. When an offer is refused the call stops at i and
    // emits nothing further.
    while (i < n) {
        if (points && i >= points->wantFrom && (element == NoElement || (st != InText && st != InComment)) &&
            !points->offer(i, st | (static_cast<State>(element) << kElementShift)))
            return st;
        switch (st) {
        case InComment: {
            const std::size_t e = find(p, i, n, "-->", 3);
            if (e == n) {
                emit(i, n - i, CommentAttri);
                return InComment;
            }
            emit(i, e + 3 - i, CommentAttri);
            i = e + 3;
            st = InText;
            break;
        }
        case InRawText: {
            std::size_t e = i;
            // A '<' that does not start the matching end tag is stepped over, so in "a <b>
            // c</title>" the text token is "a <b> c".
            for (;;) {
                e = findEither(p, e, n, '<', '&');
                if (e >= n || p[e] == '&' || endTagAt(p, e, n, element))
                    break;
                ++e;
            }
            emit(i, e - i, TextAttri);
            i = e;
            if (i >= n)
                break;
            if (p[i] == '&') {
                i = emitCharRef(i);
                break;
            }
            // its end tag
            const std::size_t nameEnd = i + (element == Title ? 7 : 10);
            // The name is coloured as a known tag without a lookup, since endTagAt has already
            // matched it.
            emit(i, 2, SymbolAttri);
            emit(i + 2, nameEnd - i - 2, KeyAttri);
            i = nameEnd;
            st = InTag;
            // Must be cleared before the '>' is read, or that '>' would lead back into raw text.
            element = NoElement;
            break;
        }
        case InValueDq:
        case InValueSq: {
            const char q = st == InValueDq ? '"' : '\'';
            const void* hit = std::memchr(p + i, q, n - i);
            if (!hit) {
                emit(i, n - i, ValueAttri);
                // The element goes along, so a textarea whose attribute value spans lines still
                // gets raw text after its '>'.
                return st | (static_cast<State>(element) << kElementShift);
            }
            const std::size_t e = static_cast<std::size_t>(static_cast<const char*>(hit) - p) + 1;
            emit(i, e - i, ValueAttri);
            i = e;
            st = InTag;
            break;
        }
        case InTag:
        case InTagEq: {
            const char c = p[i];
            // Blanks leave the mode alone, so in "a = x" the x is still read as the value.
            if (isSpace(c)) {
                const std::size_t k = runOf(p, i, n, kSpace);
                emit(i, k, SpaceAttri);
                i += k;
            } else if (c == '>') {
                emit(i, 1, SymbolAttri);
                ++i;
                st = element != NoElement ? InRawText : InText;
            } else if (c == '/' && i + 1 < n && p[i + 1] == '>') {
                // Tested before the unquoted value, so "<a href=/>" closes the tag. In "rows=3/>"
                // the slash belongs to the value "3/" and the '>' closes the tag by the branch
                // above.
                emit(i, 2, SymbolAttri);
                i += 2;
                st = InText;
                element = NoElement;
            } else if (c == '"' || c == '\'') {
                // Only the quote is taken here. The rest is read by the value case, which also
                // serves a value continued from the line before.
                emit(i, 1, ValueAttri);
                ++i;
                st = c == '"' ? InValueDq : InValueSq;
            } else if (c == '=') {
                emit(i, 1, SymbolAttri);
                ++i;
                st = InTagEq;
            } else if (st == InTagEq) {
                // unquoted value
                std::size_t e = i;
                // Only a blank or '>' ends it, so "/a?x=1" stays one value in spite of its '/' and
                // '='.
                while (e < n && !isSpace(p[e]) && p[e] != '>')
                    ++e;
                emit(i, e - i, ValueAttri);
                i = e;
                st = InTag;
            } else if (c == '/' || c == '<' || c == '?') {
                emit(i, 1, SymbolAttri);
                ++i;
            } else {
                std::size_t e = i + 1;
                while (e < n) {
                    const char d = p[e];
                    if (isSpace(d) || d == '>' || d == '=' || d == '"' || d == '\'' || d == '/' || d == '<')
                        break;
                    ++e;
                }
                emit(i, e - i, IdentifierAttri);
                i = e;
            }
            break;
        }
        default: { // InText
            const std::size_t e = findEither(p, i, n, '<', '&');
            emit(i, e - i, TextAttri);
            i = e;
            if (i >= n)
                break;
            if (p[i] == '&') {
                i = emitCharRef(i);
                break;
            }
            // '<'
            if (startsWith(p, i, n, "<!--", 4)) {
                // "<!-->" and "<!--->" are whole (empty) comments
                std::size_t k = i + 4;
                if (k < n && p[k] == '-')
                    ++k;
                if (k < n && p[k] == '>') {
                    emit(i, k + 1 - i, CommentAttri);
                    i = k + 1;
                    break;
                }
                emit(i, 4, CommentAttri);
                // Moves by 4 and not to k: in "<!---->" the dash that k passed is the first of the
                // closing "-->".
                i += 4;
                st = InComment;
                break;
            }
            std::size_t k = i + 1;
            const bool endTag = k < n && p[k] == '/';
            if (endTag)
                ++k;
            const std::size_t nameStart = k;
            // The mark counts only directly after '<', not after "</". nameStart stays on it, so
            // the token and the lookup get "!doctype".
            if (k < n && (p[k] == '!' || p[k] == '?') && k == i + 1)
                ++k;
            // Without a letter here, as in "a < b" or "<3", the '<' is plain text.
            if (k < n && isAsciiAlpha(p[k])) {
                emit(i, nameStart - i, SymbolAttri);
                const std::size_t e = nameEnd(p, k, n);
                emit(nameStart, e - nameStart,
                     htmlTags().find(p + nameStart, e - nameStart) ? KeyAttri : UndefKeyAttri);
                // Testing the first letter spares other tags the comparison. End tags are left
                // out, as a stray "</title>" must not start raw text.
                if (!endTag && (p[nameStart] | 0x20) == 't')
                    element = textElement(p + nameStart, e - nameStart);
                i = e;
                st = InTag;
            } else {
                emit(i, 1, TextAttri);
                ++i;
            }
            break;
        }
        }
    }
    if (st == InText || st == InComment)
        element = NoElement;
    // At most 6 + (2 << 3) = 22. An empty line skips the loop and hands on the state it was given,
    // once normalised.
    return st | (static_cast<State>(element) << kElementShift);
}

} // namespace lex
