/*
 * Cuts one line of JavaScript into coloured tokens and returns the state the next line starts
 * with. Comments, continued strings and template literals can cross lines, so their mode and the
 * stack of open templates are packed into that state. Whether a '/' divides or opens a regular
 * expression is guessed from the tokens before it, without parsing. The flags behind that guess
 * live for one line only, which limits where lexing may be resumed. Inside a ${...} the ordinary
 * code branches run, and a brace count tells when the template's text goes on.
 */
#include "JScriptHighlighter.h"

#include "LexUtil.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace lex {

using namespace detail;

namespace {

// Starts at 1 because a lookup gives 0 for a word that is in no list; such a word stays a plain
// identifier.
enum Kind : std::uint8_t { Reserved = 1, ReservedBeforeRegex, BuiltIn, Event };

const KeywordSet& words()
{
    // Case counts here, unlike in the set of HTML tags: "Date" is built in, "date" is an
    // identifier.
    static const KeywordSet set = [] {
        KeywordSet s(false);
        // after these a '/' starts a regular expression
        s.add(ReservedBeforeRegex, {"case", "delete", "do", "else", "in", "instanceof", "new", "of",
                                    "return", "throw", "typeof", "void", "yield", "await"});
        // After these a '/' is taken as a division, as in "this / 2". The conditions of if, for,
        // while and with are handled through their parentheses instead.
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
    // Both flags stay false when the line ends with neither a quote nor a backslash; the callers
    // then let the string end with the line.
    closed = false;
    continued = false;
    while (i < n) {
        const char c = p[i];
        if (c == '\\') {
            if (i + 1 >= n) {
                continued = true;
                return n;
            }
            // Skips the escaped character too, so \" does not close the string. Likewise two
            // backslashes at the end of the line are a pair and do not continue it.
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
    // A '/' inside [...] is part of the pattern: for "/[/]/g" at 0, the slash at 2 is skipped, the
    // one at 4 closes, and the flag brings the result to 6. A found end is at least i + 2, so 0 is
    // free to mean none.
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

namespace {

// The template literals open around the text, and the braces open in the
// ${...} of each.
struct Templates {
    // Levels count from 1, the outermost, so braces[0] stays unused and the array has one entry
    // more than the greatest depth.
    unsigned depth = 0;
    unsigned braces[JScriptHighlighter::kMaxTemplateDepth + 1] = {};

    // Reads 72, which is 8 + 64, as one open template with one open brace in its ${...}.
    static Templates unpack(State s)
    {
        Templates t;
        t.depth = (s >> 3) & 0x7;
        // Three bits can hold 7, which would index past the end of braces; such a state counts as
        // having no templates.
        if (t.depth > JScriptHighlighter::kMaxTemplateDepth)
            t.depth = 0;
        for (unsigned k = 1; k <= t.depth; ++k)
            t.braces[k] = (s >> (6 + 3 * (k - 1))) & 0x7;
        return t;
    }
    // Level k sits at bit 6 + 3 * (k - 1), so level 6 ends at bit 23 and a full stack needs 24
    // bits. unpack must use the same layout.
    State pack(State mode) const
    {
        State s = mode | (State(depth) << 3);
        for (unsigned k = 1; k <= depth; ++k)
            s |= State(braces[k] & 0x7) << (6 + 3 * (k - 1));
        return s;
    }
};

} // namespace

State JScriptHighlighter::lexResumable(const char* p, std::size_t i, std::size_t n, State in, std::vector<Token>& out,
                                       ResumeSink* points) const
{
    Emitter emit(out, LexerId::JScript);
    State st = in & kStateMask;
    if (st > InStringSq)
        st = InCode;
    Templates tpl = Templates::unpack(in);
    // Template text with no open template would take depth below zero at the next backtick.
    if (st == InTemplate && tpl.depth == 0)
        st = InCode;
    // The state does not record the last token of the line before, so a line begins with the guess
    // that a pattern may come.
    bool regexOk = true;
    bool noRegex = false;
    // Parentheses of this line: bit k set when the k-th open one holds the
    // condition of if, while, for or with (a pattern may follow its ')').
    std::uint32_t controlParens = 0;
    // Not carried over either: a ')' whose '(' stood on an earlier line finds a depth of 0 and
    // counts as the end of an operand.
    unsigned parenDepth = 0;
    bool afterControlWord = false;

    if (st == InCode && tpl.depth == 0 && startsWith(p, i, n, "#!", 2)) {
        emit(i, n - i, CommentAttri); // the interpreter line at the top of a script
        return InCode;
    }

    // A point is offered only where the flags have their starting values, since the packed state
    // holds none of them. In "if (a) /x/" points can fall at 0, 6 and 7, but not between the "if"
    // and its ')'.
    while (i < n) {
        // Lexing from here with the line state alone goes on the same where
        // the guesses a line starts with hold (and no interpreter line can start).
        if (points && i >= points->wantFrom && regexOk && !noRegex && parenDepth == 0 && !afterControlWord &&
            !(st == InCode && tpl.depth == 0 && startsWith(p, i, n, "#!", 2)) && !points->offer(i, tpl.pack(st)))
            return InCode;
        if (st == InComment) {
            const std::size_t e = find(p, i, n, "*/", 2);
            if (e == n) {
                emit(i, n - i, CommentAttri);
                // The stack goes along, so a comment inside a ${...} comes back to that same
                // expression.
                return tpl.pack(InComment);
            }
            emit(i, e + 2 - i, CommentAttri);
            i = e + 2;
            st = InCode;
            continue;
        }
        if (st == InTemplate) {
            std::size_t e = i;
            // A '$' without a '{' is ordinary text, and a backslash takes the next character with
            // it, so neither \` nor \${ ends the stretch.
            while (e < n && p[e] != '`' && !(p[e] == '$' && e + 1 < n && p[e + 1] == '{')) {
                if (p[e] == '\\' && e + 1 < n)
                    ++e;
                ++e;
            }
            if (e >= n) {
                emit(i, n - i, StringAttri);
                return tpl.pack(InTemplate);
            }
            if (p[e] == '`') {
                emit(i, e + 1 - i, StringAttri);
                i = e + 1;
                --tpl.depth;
                // Goes to code even when an outer template is open, because the inner one stood in
                // the outer's ${...}. The finished literal is a value, so a '/' after it divides.
                st = InCode;
                regexOk = false;
            } else {
                emit(i, e - i, StringAttri);
                emit(e, 2, SymbolAttri);
                i = e + 2;
                // Counts the '{' of the "${" itself, so the '}' that brings the count to 0 is the
                // one that closes the expression.
                tpl.braces[tpl.depth] = 1;
                st = InCode;
                regexOk = true;
            }
            continue;
        }
        if (st == InStringDq || st == InStringSq) {
            bool closed, continued;
            const std::size_t e = stringEnd(p, i, n, st == InStringDq ? '"' : '\'', closed, continued);
            emit(i, e - i, StringAttri);
            i = e;
            // Not closed means e is n, so nothing of the line is lost by returning. Another
            // backslash at the end keeps the string going; otherwise the next line starts as code.
            if (!closed)
                return tpl.pack(continued ? st : InCode);
            st = InCode;
            regexOk = false;
            continue;
        }

        const char c = p[i];
        // Saved before it is cleared, as the '(' branch needs it. Blanks do not clear it, so "if
        // (" works as "if(" does.
        const bool wasControlWord = afterControlWord;
        if (!isSpace(c))
            afterControlWord = false;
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
            // A word is taken as an operand until its kind says otherwise: "a / b" divides,
            // "return /b/" holds a pattern.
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
            // The lengths make these whole-word tests. The flag marks the next '(' as the start of
            // a condition.
            if (kind == Reserved)
                afterControlWord = (e - i == 2 && startsWith(p, i, n, "if", 2)) ||
                                   (e - i == 3 && startsWith(p, i, n, "for", 3)) ||
                                   (e - i == 4 && startsWith(p, i, n, "with", 4)) ||
                                   (e - i == 5 && startsWith(p, i, n, "while", 5));
            emit(i, e - i, attr);
            i = e;
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(p[i + 1]))) {
            std::size_t e = i + 1;
            // The 'e' is left out so that "0e5" reaches the exponent code below. Hex digits are
            // accepted after each prefix: in "0x1Fn" e goes past 'x' to 2, past "1F" to 4 and past
            // the 'n' to 5.
            if (c == '0' && e < n && (isAsciiAlpha(p[e]) && (p[e] | 0x20) != 'e')) {
                // 0x.., 0b.., 0o..
                ++e;
                while (e < n && (isHex(p[e]) || p[e] == '_'))
                    ++e;
            } else {
                while (e < n && (isDigit(p[e]) || p[e] == '.' || p[e] == '_'))
                    ++e;
                // e moves only when a digit follows the 'e' and its sign: "1.5e-3" is one number,
                // while "1em" gives the number 1 and then the identifier "em".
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
            // An unclosed string without a trailing backslash has already taken the rest of the
            // line, so the loop ends and the next line starts as code.
            if (!closed && continued)
                return tpl.pack(c == '"' ? InStringDq : InStringSq);
        } else if (c == '`') {
            // The packed state has room for kMaxTemplateDepth levels, so a deeper literal is not
            // pushed but coloured as one flat string.
            if (tpl.depth < kMaxTemplateDepth) {
                emit(i, 1, StringAttri);
                ++i;
                ++tpl.depth;
                tpl.braces[tpl.depth] = 0;
                st = InTemplate;
            } else {
                // nested too deep to follow: up to the next backtick of the line
                const void* hit = std::memchr(p + i + 1, '`', n - i - 1);
                const std::size_t e = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - p) + 1 : n;
                emit(i, e - i, StringAttri);
                i = e;
                regexOk = false;
            }
        } else if (c == '/' && i + 1 < n && p[i + 1] == '/') {
            // Both comment forms are tested before the pattern, so "//" is not read as an empty
            // regular expression.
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
            // regexOk keeps this away from operands: in "x --> 0" the "--" is a decrement and the
            // '>' a comparison.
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
                // regexOk stays true, but noRegex now stops further tries, and with them further
                // resume points on this line.
                emit(i, 1, SymbolAttri);
                ++i;
            }
        } else if ((c == '+' || c == '-') && i + 1 < n && p[i + 1] == c) {
            // ++ and -- leave the guess as it was: after an operand they
            // follow it (a division may come), before one they precede it
            emit(i, 2, SymbolAttri);
            i += 2;
        } else if (c == '(') {
            emit(i, 1, SymbolAttri);
            ++i;
            // Shifting a 32-bit value by 32 or more is undefined, so deeper parentheses are
            // counted but not recorded. The bit has to be cleared as well as set: in "if (a) (b) /
            // c" the second '(' reuses bit 0, and a leftover from the condition would turn the
            // division into a pattern.
            if (parenDepth < 32) {
                if (wasControlWord)
                    controlParens |= std::uint32_t(1) << parenDepth;
                else
                    controlParens &= ~(std::uint32_t(1) << parenDepth);
            }
            ++parenDepth;
            regexOk = true;
        } else if (c == ')') {
            emit(i, 1, SymbolAttri);
            ++i;
            regexOk = false;
            // A ')' without its '(' leaves the depth at 0. Otherwise the depth is lowered first,
            // so that it names the bit the matching '(' wrote.
            if (parenDepth > 0) {
                --parenDepth;
                if (parenDepth < 32 && (controlParens & (std::uint32_t(1) << parenDepth)))
                    regexOk = true; // a statement follows the condition
            }
        } else if (c == '{' && tpl.depth > 0) {
            emit(i, 1, SymbolAttri);
            ++i;
            // Stops at 7, the most three bits hold; pack would cut an 8 to 0, which means the
            // template's own text.
            if (tpl.braces[tpl.depth] < 7)
                ++tpl.braces[tpl.depth];
            regexOk = true;
        } else if (c == '}' && tpl.depth > 0) {
            emit(i, 1, SymbolAttri);
            ++i;
            if (tpl.braces[tpl.depth] > 0)
                --tpl.braces[tpl.depth];
            // For "${ {b:1} }" the count runs 1, 2, 1, 0, and only the last '}' returns to the
            // text.
            if (tpl.braces[tpl.depth] == 0)
                st = InTemplate; // the end of a ${...}: the template's text goes on
            regexOk = false;
        } else {
            emit(i, 1, SymbolAttri);
            ++i;
            // After an operator, a comma or a semicolon a pattern may follow; ']' and '}' are
            // taken to end a value, so "a[0] / 2" divides.
            regexOk = !(c == ']' || c == '}');
        }
    }
    return tpl.pack(st);
}

} // namespace lex
