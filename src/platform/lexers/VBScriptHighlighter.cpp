/*
 * Splits one line of VBScript into tokens in a single left-to-right loop, picking the token kind
 * from the character at i and sometimes the ones after it. Each branch emits its token and moves i
 * past it, so the tokens follow one another without gaps. The order of the branches matters where
 * they share a first character: the last one takes as a symbol whatever the others refused. The
 * state passed in is ignored and 0 is returned, so lines can be lexed independently.
 */
#include "VBScriptHighlighter.h"

#include "LexUtil.h"

#include <cstring>
#include <vector>

namespace lex {

using namespace detail;

namespace {

// The set is built on the first call and shared from then on; C++ makes that build happen once
// even if several threads lex at the same time.
const KeywordSet& words()
{
    static const KeywordSet set = [] {
        KeywordSet s(true);
        s.add(1, {"and", "as", "begin", "boolean", "byref", "byte", "byval", "call", "case", "class",
                  "const", "currency", "debug", "dim", "do", "double", "each", "else", "elseif", "empty",
                  "end", "endif", "enum", "eqv", "erase", "error", "event", "execute", "executeglobal",
                  "exit", "explicit", "false", "for", "function", "get", "goto", "if", "imp", "implements",
                  "in", "integer", "is", "let", "like", "long", "loop", "lset", "me", "mod", "new", "next",
                  "not", "nothing", "null", "on", "option", "optional", "or", "paramarray", "preserve",
                  "private", "property", "public", "raiseevent", "randomize", "redim", "rem", "resume",
                  "rset", "select", "set", "shared", "single", "static", "step", "stop", "sub", "then",
                  "to", "true", "type", "typeof", "until", "variant", "wend", "while", "with", "xor",
                  // built-in functions and objects
                  "abs", "array", "asc", "ascb", "ascw", "atn", "cbool", "cbyte", "ccur", "cdate", "cdbl",
                  "chr", "chrb", "chrw", "cint", "clng", "cos", "createobject", "csng", "cstr", "date",
                  "dateadd", "datediff", "datepart", "dateserial", "datevalue", "day", "document",
                  "escape", "eval", "exp", "filter", "fix", "formatcurrency", "formatdatetime",
                  "formatnumber", "formatpercent", "getlocale", "getobject", "getref", "hex", "hour",
                  "inputbox", "instr", "instrb", "instrrev", "int", "isarray", "isdate", "isempty",
                  "isnull", "isnumeric", "isobject", "join", "lbound", "lcase", "left", "leftb", "len",
                  "lenb", "loadpicture", "log", "ltrim", "mid", "midb", "minute", "month", "monthname",
                  "msgbox", "now", "oct", "replace", "rgb", "right", "rightb", "rnd", "round", "rtrim",
                  "scriptengine", "scriptenginebuildversion", "scriptenginemajorversion",
                  "scriptengineminorversion", "second", "setlocale", "sgn", "sin", "space", "split",
                  "sqr", "strcomp", "string", "strreverse", "tan", "time", "timer", "timeserial",
                  "timevalue", "trim", "typename", "ubound", "ucase", "unescape", "vartype", "weekday",
                  "weekdayname", "window", "year", "err", "vbcr", "vbcrlf", "vblf", "vbnewline", "vbtab",
                  "vbnullstring", "vbnullchar", "vbokonly", "vbokcancel", "vbyesno", "vbyesnocancel",
                  "vbyes", "vbno", "vbcancel", "vbok", "vbinformation", "vbcritical", "vbquestion",
                  "vbexclamation", "vbtrue", "vbfalse", "vbobjecterror", "vbbinarycompare",
                  "vbtextcompare", "vbgeneraldate", "vblongdate", "vbshortdate", "vblongtime",
                  "vbshorttime", "vbabort", "vbretry", "vbignore", "vbabortretryignore",
                  "vbretrycancel", "vbdefaultbutton1", "vbdefaultbutton2", "vbdefaultbutton3",
                  "vbusesystem", "vbsunday", "vbmonday", "vbtuesday", "vbwednesday", "vbthursday",
                  "vbfriday", "vbsaturday", "vbempty", "vbnull", "vbinteger", "vblong", "vbsingle",
                  "vbdouble", "vbcurrency", "vbdate", "vbstring", "vbobject", "vberror", "vbboolean",
                  "vbvariant", "vbbyte", "vbarray", "vbformfeed", "vbverticaltab"});
        return s;
    }();
    return set;
}

} // namespace

VBScriptHighlighter::VBScriptHighlighter()
    : Highlighter("SynVBScriptSyn1", LexerId::VBScript, kAttributes, KeyAttri, IdentifierAttri)
{
}

State VBScriptHighlighter::lexResumable(const char* p, std::size_t i, std::size_t n, State, std::vector<Token>& out,
                                        ResumeSink* points) const
{
    Emitter emit(out, LexerId::VBScript);
    bool lonelyHash = false;   // a '#' found no end of a date
    while (i < n) {
        // Each point is offered with state 0. After an unmatched '#' there are no more offers:
        // that token was decided by the whole rest of the line, and a '#' typed further on would
        // turn it into a date. Unclosed strings and brackets need no such flag, as they run to n
        // and end the loop.
        if (points && i >= points->wantFrom && !lonelyHash && !points->offer(i, 0))
            return 0;
        const char c = p[i];
        if (isSpace(c)) {
            const std::size_t k = runOf(p, i, n, kSpace);
            emit(i, k, SpaceAttri);
            i += k;
        } else if (c == '\'' || (c == '<' && startsWith(p, i, n, "<!--", 4))) {
            emit(i, n - i, CommentAttri);
            i = n;
        } else if (isIdStart(c)) {
            std::size_t e = i + 1 + runOf(p, i + 1, n, kIdChar);
            // The whole word is measured first, so "rem x" is a comment while "remark", with e - i
            // = 6, is an identifier.
            if (e - i == 3 && startsWith(p, i, n, "rem", 3, true)) {
                emit(i, n - i, CommentAttri);
                i = n;
                break;
            }
            emit(i, e - i, words().find(p + i, e - i) ? KeyAttri : IdentifierAttri);
            i = e;
        } else if (c == '[') {
            // [escaped identifier]
            const void* hit = std::memchr(p + i, ']', n - i);
            // In "[my var]" the closing bracket is at 7, so e is 8; without one the rest of the
            // line is the identifier.
            const std::size_t e = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - p) + 1 : n;
            emit(i, e - i, IdentifierAttri);
            i = e;
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(p[i + 1]))) {
            std::size_t e = i + 1;
            while (e < n && (isDigit(p[e]) || p[e] == '.'))
                ++e;
            // The exponent is taken only with a digit behind it. In "1.5e3" e stops at 3, k is 4
            // and e becomes 5; in "2e+x" the number stays "2" and the e starts an identifier.
            // OR-ing 0x20 folds the capital letter.
            if (e < n && (p[e] | 0x20) == 'e') {
                std::size_t k = e + 1;
                if (k < n && (p[k] == '+' || p[k] == '-'))
                    ++k;
                if (k < n && isDigit(p[k]))
                    e = k + runOf(p, k, n, kDigit);
            }
            if (e < n && (p[e] == '&' || p[e] == '!' || p[e] == '#' || p[e] == '@'))
                ++e;
            emit(i, e - i, NumberAttri);
            i = e;
        } else if (c == '&' && i + 1 < n && ((p[i + 1] | 0x20) == 'h' || (p[i + 1] | 0x20) == 'o')) {
            // The same digit run serves both bases. "&HFF&" gives e = 4, then 5 with the closing
            // '&'.
            std::size_t e = i + 2 + runOf(p, i + 2, n, kHex);
            if (e < n && p[e] == '&')
                ++e;
            emit(i, e - i, NumberAttri);
            i = e;
        } else if (c == '#' && i + 1 < n && isDigit(p[i + 1])) {
            // The search starts behind the opening '#', which would otherwise match itself:
            // "#1/2/2006#" finds index 9 and gives e = 10. With no second '#', the mark alone
            // becomes a symbol and the digits are lexed as numbers.
            const void* hit = std::memchr(p + i + 1, '#', n - i - 1);
            if (hit) {
                const std::size_t e = static_cast<std::size_t>(static_cast<const char*>(hit) - p) + 1;
                emit(i, e - i, NumberAttri);
                i = e;
            } else {
                emit(i, 1, SymbolAttri);
                ++i;
                lonelyHash = true;
            }
        } else if (c == '"') {
            std::size_t e = i + 1;
            while (e < n) {
                // A doubled quote stands for a quote inside the string: "a""b" jumps from 2 to 4
                // and closes at 5, giving one token of 6 characters. An unclosed string ends with
                // the line.
                if (p[e] == '"') {
                    if (e + 1 < n && p[e + 1] == '"') {
                        e += 2;
                        continue;
                    }
                    ++e;
                    break;
                }
                ++e;
            }
            emit(i, e - i, StringAttri);
            i = e;
        } else {
            emit(i, 1, SymbolAttri);
            ++i;
        }
    }
    return 0;
}

} // namespace lex
