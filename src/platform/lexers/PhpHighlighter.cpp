/*
 * Splits a line of PHP and the text around it into coloured tokens, and returns the mode, plus the
 * terminator hash for a here-document, that the next line starts from. One loop switches on the
 * mode: Outside looks for an opening tag, InCode picks tokens, and the others continue a comment,
 * string or document. stringBody colours string text whether it was opened on this line or carried
 * over. When a ResumeSink is given, the loop offers it positions where lexing can start again from
 * the mode alone, and stops when it declines one.
 */
#include "PhpHighlighter.h"

#include "LexUtil.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace lex {

using namespace detail;

namespace {

const KeywordSet& keywords()
{
    // Built on first use and shared by isKeyword and the lexer; the callers test for nonzero.
    static const KeywordSet set = [] {
        KeywordSet s(true);
        s.add(1, {"__class__", "__compiler_halt_offset__", "__dir__", "__file__", "__function__",
                  "__halt_compiler", "__line__", "__method__", "__namespace__", "__trait__", "abstract",
                  "and", "array", "as", "bool", "boolean", "break", "callable", "case", "catch", "class",
                  "clone", "const", "continue", "declare", "default", "die", "do", "double", "echo",
                  "else", "elseif", "empty", "enddeclare", "endfor", "endforeach", "endif", "endswitch",
                  "endwhile", "enum", "eval", "exit", "extends", "false", "final", "finally", "float",
                  "fn", "for", "foreach", "function", "global", "goto", "if", "implements", "include",
                  "include_once", "instanceof", "insteadof", "int", "integer", "interface", "isset",
                  "iterable", "list", "match", "mixed", "namespace", "never", "new", "null", "object",
                  "old_function", "or", "parent", "print", "private", "protected", "public", "readonly",
                  "real", "require", "require_once", "return", "self", "static", "string", "switch",
                  "throw", "trait", "true", "try", "unset", "use", "var", "void", "while", "xor", "yield",
                  "php_version", "php_os", "e_all", "e_error", "e_warning", "e_parse", "e_notice",
                  "e_strict", "e_deprecated", "php_eol", "php_int_max", "php_int_size", "stdclass"});
        return s;
    }();
    return set;
}

// Lives for one lexResumable call, so unclosedBrace, once set, holds for later strings in the same
// span too.
struct Ctx {
    const char* p;
    std::size_t n;
    Emitter& emit;
    bool unclosedBrace = false; // a ${ or {$ found no '}' up to the end: look no more
};

// A string body from i up to its closing `q` (0: none, to the end of the
// span), with $variables marked when `interpolate`. Returns the end; `closed`
// tells whether the quote was met.
std::size_t stringBody(Ctx& c, std::size_t i, char q, bool interpolate, bool& closed)
{
    const char* p = c.p;
    const std::size_t n = c.n;
    // s marks the start of plain text not yet emitted. It is flushed before a variable and at the
    // end: for a $b c" the tokens are the text before $b, then $b, then the rest with its closing
    // quote.
    std::size_t s = i;
    closed = false;
    while (i < n) {
        const char ch = p[i];
        if (ch == '\\' && q != 0) {
            i += (i + 1 < n) ? 2 : 1;
            continue;
        }
        if (q != 0 && ch == q) {
            ++i;
            closed = true;
            break;
        }
        if (interpolate && ch == '$' && i + 1 < n && isIdStart(p[i + 1])) {
            c.emit(s, i - s, PhpHighlighter::StringAttri);
            const std::size_t e = i + 1 + runOf(p, i + 1, n, kIdChar);
            c.emit(i, e - i, PhpHighlighter::VariableAttri);
            i = s = e;
            continue;
        }
        if (interpolate && !c.unclosedBrace && i + 1 < n &&
            ((ch == '$' && p[i + 1] == '{') || (ch == '{' && p[i + 1] == '$'))) {
            // ${name}, ${expr} and {$expr}: a variable up to the matching brace
            std::size_t e = i + 2;
            // The opening brace is already counted and e starts behind both characters. In
            // {$a->{'k'}} the inner '}' takes depth from 2 to 1 and the last one to 0.
            unsigned depth = 1;
            while (e < n && depth > 0) {
                if (p[e] == '{')
                    ++depth;
                else if (p[e] == '}')
                    --depth;
                ++e;
            }
            if (depth == 0) {
                c.emit(s, i - s, PhpHighlighter::StringAttri);
                c.emit(i, e - i, PhpHighlighter::VariableAttri);
                i = s = e;
                continue;
            }
            // Without the flag, a line with many unclosed "{$" would be scanned to its end again
            // for each of them. The walk goes on with the next character, so in {$name the
            // variable is still coloured by the branch above.
            c.unclosedBrace = true;
        }
        ++i;
    }
    c.emit(s, i - s, PhpHighlighter::StringAttri);
    return i;
}

} // namespace

PhpHighlighter::PhpHighlighter()
    : Highlighter("SynPHPSyn1", LexerId::Php, kAttributes, KeyAttri, IdentifierAttri)
{
}

bool PhpHighlighter::isKeyword(const char* s, std::size_t n)
{
    return keywords().find(s, n) != 0;
}

State PhpHighlighter::lexResumable(const char* p, std::size_t i, std::size_t n, State in, std::vector<Token>& out,
                                   ResumeSink* points) const
{
    Emitter emit(out, LexerId::Php);
    Ctx ctx{p, n, emit};
    State mode = in & kModeMask;
    std::uint32_t hash = (in >> kHashShift) & 0xFFFFFu;
    // A value past the last mode is treated as text outside the code.
    if (mode > InNowdoc)
        mode = Outside;
    const std::size_t lineStart = i;

    while (i < n) {
        // Document modes are held back because the offered mode carries no hash and the terminator
        // is sought at the start of the span alone. The brace flag is not in the mode either: in
        // "{$a" . "{$b}" the first string sets it, so the second marks just $b, whereas a fresh
        // start there would mark {$b} as one variable.
        if (points && mode != InHeredoc && mode != InNowdoc && !ctx.unclosedBrace && !points->offer(i, mode))
            return mode;
        switch (mode) {
        case Outside: {
            // Text up to "<?"; where points are wanted, each other '<' in it
            // is one too (the text's token goes on across it).
            std::size_t k = i;
            bool opens = false;
            for (;;) {
                // Once k reaches n, memchr gets a length of 0 and returns null, which ends the
                // search.
                const void* hit = std::memchr(p + k, '<', n - k);
                if (!hit) {
                    k = n;
                    break;
                }
                k = static_cast<std::size_t>(static_cast<const char*>(hit) - p);
                if (k + 1 < n && p[k + 1] == '?') {
                    opens = true;
                    break;
                }
                // Stopping at a '<' lets the outer loop offer it. k > i is needed because the '<'
                // at i has been offered already, and stopping on it again would leave i unchanged.
                if (points && k > i)
                    break;
                ++k;
            }
            emit(i, k - i, TextAttri);
            i = k;
            if (!opens)
                break;
            std::size_t len = 2;
            if (startsWith(p, i, n, "<?php", 5, true))
                len = 5;
            else if (startsWith(p, i, n, "<?=", 3))
                len = 3;
            emit(i, len, KeyAttri);
            i += len;
            mode = InCode;
            break;
        }
        case InComment: {
            const std::size_t e = find(p, i, n, "*/", 2);
            if (e == n) {
                emit(i, n - i, CommentAttri);
                i = n;
            } else {
                emit(i, e + 2 - i, CommentAttri);
                i = e + 2;
                mode = InCode;
            }
            break;
        }
        case InStringDq:
        case InStringSq:
        case InStringBq: {
            const char q = mode == InStringDq ? '"' : mode == InStringSq ? '\'' : '`';
            bool closed = false;
            // An apostrophe alone turns interpolation off, the same rule as where the InCode
            // branch opens a string.
            i = stringBody(ctx, i, q, q != '\'', closed);
            if (closed)
                mode = InCode;
            break;
        }
        case InHeredoc:
        case InNowdoc: {
            if (i == lineStart) {
                // the closing identifier, perhaps indented, ends the document
                const std::size_t b = i + runOf(p, i, n, kSpace);
                const std::size_t e = b < n && isIdStart(p[b]) ? b + runOf(p, b, n, kIdChar) : b;
                // Just the identifier is hashed, so in "EOT;" the semicolon is lexed as code
                // afterwards, while "EOTX" is hashed as a longer word.
                if (e > b && terminatorHash(p + b, e - b) == hash) {
                    emit(i, b - i, SpaceAttri);
                    emit(b, e - b, StringAttri);
                    i = e;
                    mode = InCode;
                    hash = 0;
                    break;
                }
            }
            bool closed = false;
            // With 0 as the quote the body runs to n, so one call finishes the line.
            i = stringBody(ctx, i, 0, mode == InHeredoc, closed);
            break;
        }
        default: { // InCode
            const char c = p[i];
            if (isSpace(c)) {
                const std::size_t k = runOf(p, i, n, kSpace);
                emit(i, k, SpaceAttri);
                i += k;
            } else if (c == '?' && i + 1 < n && p[i + 1] == '>') {
                emit(i, 2, KeyAttri);
                i += 2;
                mode = Outside;
            } else if ((c == '/' && i + 1 < n && p[i + 1] == '/') || (c == '#' && !(i + 1 < n && p[i + 1] == '['))) {
                // a line comment ends at the line's end or at "?>"
                const std::size_t e = find(p, i, n, "?>", 2);
                emit(i, e - i, CommentAttri);
                i = e;
            } else if (c == '/' && i + 1 < n && p[i + 1] == '*') {
                emit(i, 2, CommentAttri);
                i += 2;
                mode = InComment;
            } else if (c == '$' && i + 1 < n && isIdStart(p[i + 1])) {
                // A '$' with no name behind it, such as the first in $$name, goes to the symbol
                // branch.
                const std::size_t e = i + 1 + runOf(p, i + 1, n, kIdChar);
                emit(i, e - i, VariableAttri);
                i = e;
            } else if (isIdStart(c)) {
                const std::size_t e = i + 1 + runOf(p, i + 1, n, kIdChar);
                emit(i, e - i, keywords().find(p + i, e - i) ? KeyAttri : IdentifierAttri);
                i = e;
            } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(p[i + 1]))) {
                std::size_t e = i + 1;
                if (c == '0' && e < n && ((p[e] | 0x20) == 'x' || (p[e] | 0x20) == 'b' || (p[e] | 0x20) == 'o')) {
                    ++e;
                    while (e < n && (isHex(p[e]) || p[e] == '_'))
                        ++e;
                } else {
                    // digits, one decimal point, an exponent
                    while (e < n && (isDigit(p[e]) || p[e] == '_'))
                        ++e;
                    // A number that began with '.' has used its decimal point, so .5.3 is read as
                    // .5, a concatenation and 3.
                    if (c != '.' && e < n && p[e] == '.' && e + 1 < n && isDigit(p[e + 1])) {
                        ++e;
                        while (e < n && (isDigit(p[e]) || p[e] == '_'))
                            ++e;
                    }
                    if (e < n && (p[e] | 0x20) == 'e') {
                        std::size_t k = e + 1;
                        if (k < n && (p[k] == '+' || p[k] == '-'))
                            ++k;
                        if (k < n && isDigit(p[k]))
                            e = k + runOf(p, k, n, kDigit);
                    }
                }
                emit(i, e - i, NumberAttri);
                i = e;
                // The point is taken here because the next turn would see ".3" and read it as a
                // number.
                if (i < n && p[i] == '.') {
                    emit(i, 1, SymbolAttri); // "1.2.3" is 1.2, the concatenation, 3
                    ++i;
                }
            } else if (c == '"' || c == '\'' || c == '`') {
                emit(i, 1, StringAttri);
                bool closed = false;
                // The body starts behind the opener, which would otherwise close the string at
                // once.
                i = stringBody(ctx, i + 1, c, c != '\'', closed);
                if (!closed)
                    mode = c == '"' ? InStringDq : c == '\'' ? InStringSq : InStringBq;
            } else if (c == '<' && startsWith(p, i, n, "<<<", 3)) {
                std::size_t k = i + 3 + runOf(p, i + 3, n, kSpace);
                char quote = 0;
                if (k < n && (p[k] == '"' || p[k] == '\'')) {
                    quote = p[k];
                    ++k;
                }
                const std::size_t e = k < n && isIdStart(p[k]) ? k + runOf(p, k, n, kIdChar) : k;
                // No identifier means no here-document: "<<<" becomes one symbol token and lexing
                // goes on behind it.
                if (e == k) {
                    emit(i, 3, SymbolAttri);
                    i += 3;
                    break;
                }
                // The hash travels in the state in place of the name. Single quotes choose the
                // mode without variables; double quotes act like none.
                hash = terminatorHash(p + k, e - k);
                mode = quote == '\'' ? InNowdoc : InHeredoc;
                // the document starts on the next line
                emit(i, n - i, StringAttri);
                i = n;
            } else {
                emit(i, 1, SymbolAttri);
                ++i;
            }
            break;
        }
        }
    }
    // Clearing the hash elsewhere makes lines that end in the same mode return the same value.
    if (mode != InHeredoc && mode != InNowdoc)
        hash = 0;
    return mode | (static_cast<State>(hash) << kHashShift);
}

} // namespace lex
