/*
 * Turns a line of XML into tokens with a state machine whose state outlives the line, so comments,
 * CDATA sections, tags and quoted values can span several lines. Each turn of the outer loop
 * starts from just i and st, handles one construct or a piece of it, and sets the state for the
 * next turn. An opening mark is emitted in the state where it is found, the rest in the
 * construct's own state; when the closing mark is missing, the rest of the line is taken and the
 * state stays.
 */
#include "XmlHighlighter.h"

#include "LexUtil.h"

#include <cstring>
#include <vector>

namespace lex {

using namespace detail;

namespace {

bool isNameChar(char c) { return isIdChar(c) || c == '-' || c == ':' || c == '.'; }

std::size_t nameEnd(const char* p, std::size_t i, std::size_t n)
{
    while (i < n && isNameChar(p[i]))
        ++i;
    return i;
}

// Until `lit` (included) or the end of the span.
std::size_t until(const char* p, std::size_t i, std::size_t n, const char* lit, std::size_t len, bool& found)
{
    // found relies on find giving n for a miss. A mark at the very end still counts: "-->" at 3
    // with n = 6 gives e = 3 and returns 6.
    const std::size_t e = find(p, i, n, lit, len);
    found = e < n;
    return found ? e + len : n;
}

} // namespace

XmlHighlighter::XmlHighlighter()
    : Highlighter("SynXMLSyn1", LexerId::Xml, kAttributes, ElementAttri, AttributeAttri)
{
}

State XmlHighlighter::lexResumable(const char* p, std::size_t i, std::size_t n, State in, std::vector<Token>& out,
                                   ResumeSink* points) const
{
    Emitter emit(out, LexerId::Xml);
    State st = in & kStateMask;
    // Relies on InSubsetComment being the highest state; a value above it is treated as text.
    if (st > InSubsetComment)
        st = InText;

    while (i < n) {
        // i and st are all that a turn needs, so each turn can be offered as a place to resume.
        if (points && !points->offer(i, st))
            return st;
        bool found = false;
        switch (st) {
        case InComment: {
            const std::size_t e = until(p, i, n, "-->", 3, found);
            emit(i, e - i, CommentAttri);
            i = e;
            if (found)
                st = InText;
            break;
        }
        case InCData: {
            const std::size_t e = until(p, i, n, "]]>", 3, found);
            emit(i, e - i, CDATAAttri);
            i = e;
            if (found)
                st = InText;
            break;
        }
        case InPI: {
            const std::size_t e = until(p, i, n, "?>", 2, found);
            emit(i, e - i, ProcessingInstructionAttri);
            i = e;
            if (found)
                st = InText;
            break;
        }
        case InDocType:
        case InDocTypeSubset:
        case InDocTypeDq:
        case InDocTypeSq:
        case InSubsetDq:
        case InSubsetSq: {
            // quoted literals may hold ']' and '>'; comments in the subset
            // are comments
            std::size_t e = i;
            // One token may cover several states here. In <!DOCTYPE a [<!ENTITY b "x>y">]> the '['
            // enters the subset, the quotes hide the first '>', the second '>' is plain in the
            // subset, ']' leaves it and the last '>' ends the declaration.
            bool comment = false;
            while (e < n && !found && !comment) {
                const char c = p[e];
                switch (st) {
                case InDocTypeDq:
                case InDocTypeSq:
                case InSubsetDq:
                case InSubsetSq: {
                    const char q = (st == InDocTypeDq || st == InSubsetDq) ? '"' : '\'';
                    const void* hit = std::memchr(p + e, q, n - e);
                    if (!hit) {
                        // The literal goes on in the next line, so st keeps its quote state.
                        e = n;
                        break;
                    }
                    e = static_cast<std::size_t>(static_cast<const char*>(hit) - p) + 1;
                    st = (st == InDocTypeDq || st == InDocTypeSq) ? InDocType : InDocTypeSubset;
                    break;
                }
                default:
                    if (c == '"' || c == '\'') {
                        if (st == InDocType)
                            st = c == '"' ? InDocTypeDq : InDocTypeSq;
                        else
                            st = c == '"' ? InSubsetDq : InSubsetSq;
                        ++e;
                    } else if (st == InDocTypeSubset && startsWith(p, e, n, "<!--", 4)) {
                        // e stays put, so the DocTypeAttri token ends before the mark and the
                        // comment gets tokens of its own.
                        comment = true;
                    } else if (c == '[' && st == InDocType) {
                        st = InDocTypeSubset;
                        ++e;
                    } else if (c == ']' && st == InDocTypeSubset) {
                        st = InDocType;
                        ++e;
                    } else if (c == '>' && st == InDocType) {
                        found = true;
                        ++e;
                    } else {
                        ++e;
                    }
                    break;
                }
            }
            emit(i, e - i, DocTypeAttri);
            i = e;
            if (found)
                st = InText;
            if (comment) {
                // The mark is consumed whole, so its dashes cannot serve as part of the closing
                // "-->".
                emit(i, 4, CommentAttri);
                i += 4;
                st = InSubsetComment;
            }
            break;
        }
        case InSubsetComment: {
            const std::size_t e = until(p, i, n, "-->", 3, found);
            emit(i, e - i, CommentAttri);
            i = e;
            if (found)
                st = InDocTypeSubset;
            break;
        }
        case InValueDq:
        case InValueSq:
        case InNsValueDq:
        case InNsValueSq: {
            const char q = (st == InValueDq || st == InNsValueDq) ? '"' : '\'';
            const bool ns = st == InNsValueDq || st == InNsValueSq;
            const void* hit = std::memchr(p + i, q, n - i);
            const std::size_t e = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - p) + 1 : n;
            emit(i, e - i, ns ? NamespaceAttributeValueAttri : AttributeValueAttri);
            i = e;
            // Tests hit and not e < n: a closing quote that is the last character gives e = n too.
            if (hit)
                st = InTag;
            break;
        }
        case InTag:
        case InTagEq:
        case InTagNsEq: {
            const char c = p[i];
            // Spaces leave st alone, so xmlns = "u" still gets a namespace value.
            if (isSpace(c)) {
                const std::size_t k = runOf(p, i, n, kSpace);
                emit(i, k, SpaceAttri);
                i += k;
            } else if (c == '>') {
                emit(i, 1, SymbolAttri);
                ++i;
                st = InText;
            } else if (c == '/' && i + 1 < n && p[i + 1] == '>') {
                emit(i, 2, SymbolAttri);
                i += 2;
                st = InText;
            } else if (c == '=') {
                emit(i, 1, SymbolAttri);
                ++i;
                // InTagNsEq must survive the '=', since the quote after it chooses the value state
                // from it. xmlns:a="u" goes through InTagNsEq and InNsValueDq back to InTag.
                if (st == InTag)
                    st = InTagEq;
            } else if (c == '"' || c == '\'') {
                const bool ns = st == InTagNsEq;
                emit(i, 1, ns ? NamespaceAttributeValueAttri : AttributeValueAttri);
                ++i;
                st = ns ? (c == '"' ? InNsValueDq : InNsValueSq) : (c == '"' ? InValueDq : InValueSq);
            } else if (isNameChar(c)) {
                const std::size_t e = nameEnd(p, i, n);
                const std::size_t len = e - i;
                // p[i + 5] is read only when the name is longer than 5, so it lies within the
                // span. "xmlnsx" is an ordinary attribute.
                const bool ns = startsWith(p, i, n, "xmlns", 5) && (len == 5 || p[i + 5] == ':');
                emit(i, len, ns ? NamespaceAttributeAttri : AttributeAttri);
                i = e;
                st = ns ? InTagNsEq : InTag;
            } else {
                emit(i, 1, SymbolAttri);
                ++i;
                st = InTag;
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
                std::size_t k = i + 1;
                if (k < n && p[k] == '#')
                    ++k;
                k = nameEnd(p, k, n);
                // In "&#65;" k ends at 4 and the token has 5 characters. A bare '&', as in "a & b"
                // or "&;", stays text and lexing goes on behind it.
                if (k < n && p[k] == ';' && k > i + 1) {
                    emit(i, k + 1 - i, EntityRefAttri);
                    i = k + 1;
                } else {
                    emit(i, 1, TextAttri);
                    ++i;
                }
            } else if (startsWith(p, i, n, "<!--", 4)) {
                emit(i, 4, CommentAttri);
                i += 4;
                st = InComment;
            } else if (startsWith(p, i, n, "<![CDATA[", 9)) {
                emit(i, 9, CDATAAttri);
                i += 9;
                st = InCData;
            } else if (startsWith(p, i, n, "<?", 2)) {
                emit(i, 2, ProcessingInstructionAttri);
                i += 2;
                st = InPI;
            } else if (startsWith(p, i, n, "<!", 2)) {
                // Must come after the comment and CDATA tests, whose marks also begin with "<!".
                emit(i, 2, DocTypeAttri);
                i += 2;
                st = InDocType;
            } else {
                std::size_t k = i + 1;
                if (k < n && p[k] == '/')
                    ++k;
                // For "</a" k is 2: "</" is a symbol and "a" the element. A '<' with no name
                // behind it is one symbol, and the state stays text.
                const std::size_t ne = nameEnd(p, k, n);
                if (ne > k) {
                    emit(i, k - i, SymbolAttri);
                    emit(k, ne - k, ElementAttri);
                    i = ne;
                    st = InTag;
                } else {
                    emit(i, 1, SymbolAttri);
                    ++i;
                }
            }
            break;
        }
        }
    }
    return st;
}

} // namespace lex
