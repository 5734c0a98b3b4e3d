#include "JScriptHighlighter.h"

#include "LexUtil.h"

namespace lex {

using namespace detail;

namespace {

enum Kind : std::uint8_t { Reserved = 1, ReservedBeforeRegex, BuiltIn, Event };

const KeywordSet& words()
{
    static const KeywordSet set = [] {
        KeywordSet s(false);
        // after these a '/' starts a regular expression
        s.add(ReservedBeforeRegex, {"case", "delete", "do", "else", "in", "instanceof", "new", "of",
                                    "return", "throw", "typeof", "void", "yield", "await"});
        s.add(Reserved, {"abstract", "arguments", "async", "boolean", "break", "byte", "catch", "char",
                         "class", "const", "continue", "debugger", "default", "double", "enum", "export",
                         "extends", "false", "final", "finally", "float", "for", "function", "get",
                         "goto", "if", "implements", "import", "int", "interface", "let", "long",
                         "native", "null", "package", "private", "protected", "public", "set", "short",
                         "static", "super", "switch", "synchronized", "this", "throws", "transient",
                         "true", "try", "undefined", "var", "volatile", "while", "with", "NaN",
                         "Infinity"});
        s.add(BuiltIn, {"Array", "Boolean", "Date", "Error", "EvalError", "Function", "JSON", "Map",
                        "Math", "Number", "Object", "Promise", "Proxy", "RangeError", "ReferenceError",
                        "Reflect", "RegExp", "Set", "String", "Symbol", "SyntaxError", "TypeError",
                        "URIError", "WeakMap", "WeakSet", "ActiveXObject", "XMLHttpRequest", "alert",
                        "anchor", "anchors", "applet", "applets", "area", "blur", "body", "button",
                        "checkbox", "clearInterval", "clearTimeout", "close", "closed", "confirm",
                        "console", "cookie", "decodeURI", "decodeURIComponent", "defaultStatus",
                        "document", "element", "elements", "embed", "embeds", "encodeURI",
                        "encodeURIComponent", "escape", "eval", "event", "fileUpload", "focus", "form",
                        "forms", "frame", "frames", "getElementById", "getElementsByName",
                        "getElementsByTagName", "hidden", "history", "image", "images", "innerHTML",
                        "isFinite", "isNaN", "layer", "layers", "length", "link", "links", "location",
                        "mimeType", "mimeTypes", "navigate", "navigator", "open", "opener", "option",
                        "options", "parent", "parseFloat", "parseInt", "password", "plugin", "plugins",
                        "prompt", "prototype", "querySelector", "querySelectorAll", "radio", "reset",
                        "screen", "scroll", "select", "self", "setInterval", "setTimeout", "status",
                        "style", "submit", "taint", "text", "textarea", "top", "unescape", "untaint",
                        "value", "window", "write", "writeln"});
        s.add(Event, {"onabort", "onafterprint", "onbeforeprint", "onbeforeunload", "onblur",
                      "onchange", "onclick", "oncontextmenu", "ondblclick", "ondrag", "ondragend",
                      "ondragenter", "ondragleave", "ondragover", "ondragstart", "ondrop", "onerror",
                      "onfocus", "onhashchange", "oninput", "onkeydown", "onkeypress", "onkeyup",
                      "onload", "onmousedown", "onmousemove", "onmouseout", "onmouseover",
                      "onmouseup", "onmousewheel", "onpopstate", "onreset", "onresize", "onscroll",
                      "onselect", "onsubmit", "ontouchend", "ontouchmove", "ontouchstart",
                      "onunload", "onwheel"});
        return s;
    }();
    return set;
}

// End of a quoted string started before i; closes at `q`. `closed` tells
// whether the quote was found; a backslash at the very end continues the line.
std::size_t stringEnd(const char* p, std::size_t i, std::size_t n, char q, bool& closed, bool& continued)
{
    closed = false;
    continued = false;
    while (i < n) {
        const char c = p[i];
        if (c == '\\') {
            if (i + 1 >= n) {
                continued = true;
                return n;
            }
            i += 2;
            continue;
        }
        ++i;
        if (c == q) {
            closed = true;
            return i;
        }
    }
    return n;
}

// End of a regular expression literal whose '/' is at i, or 0 when the line
// holds none.
std::size_t regexEnd(const char* p, std::size_t i, std::size_t n)
{
    bool inClass = false;
    for (std::size_t k = i + 1; k < n; ++k) {
        const char c = p[k];
        if (c == '\\') {
            ++k;
        } else if (c == '[') {
            inClass = true;
        } else if (c == ']') {
            inClass = false;
        } else if (c == '/' && !inClass) {
            ++k;
            while (k < n && isIdChar(p[k]))
                ++k;
            return k;
        }
    }
    return 0;
}

} // namespace

JScriptHighlighter::JScriptHighlighter()
    : Highlighter("SynJScriptSyn1", LexerId::JScript, kAttributes, KeyAttri, IdentifierAttri)
{
}

State JScriptHighlighter::lex(const char* p, std::size_t i, std::size_t n, State in, std::vector<Token>& out) const
{
    Emitter emit(out, LexerId::JScript);
    State st = in & kStateMask;
    if (st > InStringSq)
        st = InCode;
    bool regexOk = true;
    bool noRegex = false;

    while (i < n) {
        if (st == InComment) {
            const std::size_t e = find(p, i, n, "*/", 2);
            if (e == n) {
                emit(i, n - i, CommentAttri);
                return InComment;
            }
            emit(i, e + 2 - i, CommentAttri);
            i = e + 2;
            st = InCode;
            continue;
        }
        if (st == InTemplate) {
            std::size_t e = i;
            while (e < n && p[e] != '`') {
                if (p[e] == '\\' && e + 1 < n)
                    ++e;
                ++e;
            }
            if (e >= n) {
                emit(i, n - i, StringAttri);
                return InTemplate;
            }
            emit(i, e + 1 - i, StringAttri);
            i = e + 1;
            st = InCode;
            regexOk = false;
            continue;
        }
        if (st == InStringDq || st == InStringSq) {
            bool closed, continued;
            const std::size_t e = stringEnd(p, i, n, st == InStringDq ? '"' : '\'', closed, continued);
            emit(i, e - i, StringAttri);
            i = e;
            if (!closed)
                return continued ? st : InCode;
            st = InCode;
            regexOk = false;
            continue;
        }

        const char c = p[i];
        if (isSpace(c)) {
            const std::size_t k = runOf(p, i, n, kSpace);
            emit(i, k, SpaceAttri);
            i += k;
        } else if (isIdStart(c) || c == '$') {
            std::size_t e = i + 1;
            while (e < n && (isIdChar(p[e]) || p[e] == '$'))
                ++e;
            const std::uint8_t kind = words().find(p + i, e - i);
            std::uint8_t attr = IdentifierAttri;
            regexOk = false;
            switch (kind) {
            case ReservedBeforeRegex:
                regexOk = true;
                attr = KeyAttri;
                break;
            case Reserved: attr = KeyAttri; break;
            case BuiltIn: attr = NonReservedKeyAttri; break;
            case Event: attr = EventAttri; break;
            default: break;
            }
            emit(i, e - i, attr);
            i = e;
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(p[i + 1]))) {
            std::size_t e = i + 1;
            if (c == '0' && e < n && (isAsciiAlpha(p[e]) && (p[e] | 0x20) != 'e')) {
                // 0x.., 0b.., 0o..
                ++e;
                while (e < n && (isHex(p[e]) || p[e] == '_'))
                    ++e;
            } else {
                while (e < n && (isDigit(p[e]) || p[e] == '.' || p[e] == '_'))
                    ++e;
                if (e < n && (p[e] | 0x20) == 'e') {
                    std::size_t k = e + 1;
                    if (k < n && (p[k] == '+' || p[k] == '-'))
                        ++k;
                    if (k < n && isDigit(p[k]))
                        e = k + runOf(p, k, n, kDigit);
                }
            }
            if (e < n && p[e] == 'n')
                ++e;
            emit(i, e - i, NumberAttri);
            i = e;
            regexOk = false;
        } else if (c == '"' || c == '\'') {
            bool closed, continued;
            const std::size_t e = stringEnd(p, i + 1, n, c, closed, continued);
            emit(i, e - i, StringAttri);
            i = e;
            regexOk = false;
            if (!closed && continued)
                return c == '"' ? InStringDq : InStringSq;
        } else if (c == '`') {
            emit(i, 1, StringAttri);
            ++i;
            st = InTemplate;
        } else if (c == '/' && i + 1 < n && p[i + 1] == '/') {
            emit(i, n - i, CommentAttri);
            i = n;
        } else if (c == '/' && i + 1 < n && p[i + 1] == '*') {
            emit(i, 2, CommentAttri);
            i += 2;
            st = InComment;
        } else if (c == '<' && startsWith(p, i, n, "<!--", 4)) {
            emit(i, n - i, CommentAttri); // old-style hiding from browsers without scripts
            i = n;
        } else if (c == '-' && regexOk && startsWith(p, i, n, "-->", 3)) {
            emit(i, n - i, CommentAttri);
            i = n;
        } else if (c == '/' && regexOk && !noRegex) {
            const std::size_t e = regexEnd(p, i, n);
            if (e) {
                emit(i, e - i, StringAttri);
                i = e;
                regexOk = false;
            } else {
                // nothing closes it on this line: no more tries, or a line
                // full of such slashes would be scanned again and again
                noRegex = true;
                emit(i, 1, SymbolAttri);
                ++i;
            }
        } else {
            emit(i, 1, SymbolAttri);
            ++i;
            regexOk = !(c == ')' || c == ']' || c == '}');
        }
    }
    return st;
}

} // namespace lex
