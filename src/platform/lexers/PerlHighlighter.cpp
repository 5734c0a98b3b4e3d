/*
 * Splits one line of Perl into coloured tokens and returns a State that tells the next line what
 * it starts in. lex first handles the modes that claim a whole line, then walks the rest with
 * scanQuote consuming quoted text. Quote and Heredoc are unpacked forms of that State, so what
 * must survive a line end has to fit its bit layout. Within a line, the flag term decides whether
 * characters such as '/', '*' or "<<" start a term or act as operators. Lines have to be lexed in
 * order, with the result of one passed to the next.
 */
#include "PerlHighlighter.h"

#include "LexUtil.h"

#include <cstdint>
#include <vector>

namespace lex {

using namespace detail;

namespace {

const KeywordSet& keywords()
{
    // Built on the first call and shared by later ones; C++ initialises a local static once even
    // when threads race. The value 1 merely marks membership, since the callers test for nonzero.
    static const KeywordSet set = [] {
        KeywordSet s(false);
        s.add(1, {
            "__DATA__", "__END__", "__FILE__", "__LINE__", "__PACKAGE__", "__SUB__", "AUTOLOAD", "BEGIN",
            "CHECK", "DESTROY", "END", "INIT", "UNITCHECK", "abs", "accept", "alarm", "and", "atan2",
            "bind", "binmode", "bless", "break", "caller", "chdir", "chmod", "chomp", "chop", "chown",
            "chr", "chroot", "close", "closedir", "cmp", "connect", "continue", "cos", "crypt",
            "dbmclose", "dbmopen", "default", "defined", "delete", "die", "do", "dump", "each", "else",
            "elsif", "endgrent", "endhostent", "endnetent", "endprotoent", "endpwent", "endservent",
            "eof", "eq", "eval", "evalbytes", "exec", "exists", "exit", "exp", "fc", "fcntl", "fileno",
            "flock", "for", "foreach", "fork", "format", "formline", "ge", "getc", "getgrent",
            "getgrgid", "getgrnam", "gethostbyaddr", "gethostbyname", "gethostent", "getlogin",
            "getnetbyaddr", "getnetbyname", "getnetent", "getpeername", "getpgrp", "getppid",
            "getpriority", "getprotobyname", "getprotobynumber", "getprotoent", "getpwent", "getpwnam",
            "getpwuid", "getservbyname", "getservbyport", "getservent", "getsockname", "getsockopt",
            "given", "glob", "gmtime", "goto", "grep", "gt", "hex", "if", "import", "index", "int",
            "ioctl", "join", "keys", "kill", "last", "lc", "lcfirst", "le", "length", "link", "listen",
            "local", "localtime", "lock", "log", "lstat", "lt", "map", "mkdir", "msgctl", "msgget",
            "msgrcv", "msgsnd", "my", "ne", "next", "no", "not", "oct", "open", "opendir", "or", "ord",
            "our", "pack", "package", "pipe", "pop", "pos", "print", "printf", "prototype", "push",
            "quotemeta", "rand", "read", "readdir", "readline", "readlink", "readpipe", "recv", "redo",
            "ref", "rename", "require", "reset", "return", "reverse", "rewinddir", "rindex", "rmdir",
            "say", "scalar", "seek", "seekdir", "select", "semctl", "semget", "semop", "send",
            "setgrent", "sethostent", "setnetent", "setpgrp", "setpriority", "setprotoent", "setpwent",
            "setservent", "setsockopt", "shift", "shmctl", "shmget", "shmread", "shmwrite", "shutdown",
            "sin", "sleep", "socket", "socketpair", "sort", "splice", "split", "sprintf", "sqrt",
            "srand", "stat", "state", "study", "sub", "substr", "symlink", "syscall", "sysopen",
            "sysread", "sysseek", "system", "syswrite", "tell", "telldir", "tie", "tied", "time",
            "times", "truncate", "uc", "ucfirst", "umask", "undef", "unless", "unlink", "unpack",
            "unshift", "untie", "until", "use", "utime", "values", "vec", "wait", "waitpid",
            "wantarray", "warn", "when", "while", "write", "x", "xor", "STDIN", "STDOUT", "STDERR",
            "ARGV", "ARGVOUT", "ENV", "INC", "SUPER", "lib", "strict", "warnings", "utf8", "vars",
            "constant", "integer", "base", "parent"});
        return s;
    }();
    return set;
}

// Quote-like operators: 1 part (q qq qw qr qx m) or 2 (s tr y); 0x10 when
// modifier letters follow.
int quoteKind(const char* s, std::size_t n)
{
    // The low two bits give the number of parts and 0x10 the modifier flag: s yields 0x12, qw
    // yields 1. Zero means the word is not a quote-like operator.
    switch (n) {
    case 1:
        if (s[0] == 'q')
            return 1;
        if (s[0] == 'm')
            return 1 | 0x10;
        if (s[0] == 's' || s[0] == 'y')
            return 2 | 0x10;
        return 0;
    case 2:
        if (s[0] == 'q' && (s[1] == 'q' || s[1] == 'w' || s[1] == 'x'))
            return 1;
        if (s[0] == 'q' && s[1] == 'r')
            return 1 | 0x10;
        if (s[0] == 't' && s[1] == 'r')
            return 2 | 0x10;
        return 0;
    default:
        return 0;
    }
}

// Zero means the delimiter does not nest; Quote::opening then uses the same character at both
// ends.
char closerOf(char open)
{
    switch (open) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    default: return 0;
    }
}

bool isPunct(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F && !isIdChar(c);
}

// What is left to read of a quote-like operator. close == 0 has a meaning of its own: a bracketed
// first part has ended and the next opener is awaited. parts includes the part being read, so 1 is
// the last one.
struct Quote {
    char close = 0;
    char open = 0; // nesting opener, 0 for a same-character delimiter
    unsigned depth = 0;
    unsigned parts = 0;
    bool modifiers = false;

    // The casts keep a delimiter to eight bits whatever the sign of char. A line ending in q(a(b
    // has close 0x29, open 0x28, depth 1 and one part left, which packs with mode 4 to 0x2128294.
    State pack() const
    {
        return PerlHighlighter::InQuote | (State(static_cast<unsigned char>(close)) << 4) |
               (State(static_cast<unsigned char>(open)) << 12) | (State(depth & 0x1F) << 20) |
               (State(parts & 3) << 25) | (modifiers ? State(1) << 27 : 0);
    }
    static Quote unpack(State s)
    {
        Quote q;
        q.close = static_cast<char>((s >> 4) & 0xFF);
        q.open = static_cast<char>((s >> 12) & 0xFF);
        q.depth = (s >> 20) & 0x1F;
        q.parts = (s >> 25) & 3;
        q.modifiers = (s >> 27) & 1;
        // The part being read counts as one, so a field of 0 is taken as the last part.
        if (q.parts == 0)
            q.parts = 1;
        return q;
    }
    // The opener itself is not counted in depth, so the first unmatched closer ends the part. '{'
    // gives open '{' and close '}'; '/' gives open 0 and close '/'.
    static Quote opening(char delim, unsigned parts, bool modifiers)
    {
        Quote q;
        q.parts = parts;
        q.modifiers = modifiers;
        const char c = closerOf(delim);
        if (c) {
            q.open = delim;
            q.close = c;
        } else {
            q.close = delim;
        }
        return q;
    }
};

// Scans a quote-like body from i. Returns its end; `done` when it closed.
// A bracketed first part of s{}{} or tr{}{} ends with q.close == 0: the
// opening bracket of the second part is still to come.
std::size_t scanQuote(const char* p, std::size_t i, std::size_t n, Quote& q, bool& done)
{
    done = false;
    while (i < n) {
        const char c = p[i];
        // A backslash hides the next character, so \} neither closes nor changes the depth. At the
        // end of the line there is nothing to hide, and the step of one keeps i within n.
        if (c == '\\') {
            i += (i + 1 < n) ? 2 : 1;
            continue;
        }
        ++i;
        if (q.open && c == q.open) {
            // The state keeps the depth in five bits, and the cap is the largest value pack can
            // store.
            if (q.depth < 31)
                ++q.depth;
        } else if (c == q.close) {
            // For {a{b}c} the inner '{' raises depth to 1, the first '}' brings it back to 0 and
            // the scan goes on; the second '}' ends the part.
            if (q.depth > 0) {
                --q.depth;
                continue;
            }
            if (q.parts > 1) {
                --q.parts;
                if (q.open) {
                    q.close = 0; // s{...}{...}: the second part has its own brackets
                    q.open = 0;
                    return i;
                }
                continue; // s/a/b/: the closer opens the second part
            }
            // Modifier letters, such as gi in /x/gi, belong to the token and are taken after the
            // last part only.
            if (q.modifiers)
                while (i < n && isAsciiAlpha(p[i]))
                    ++i;
            done = true;
            return i;
        }
    }
    // No closer on this line: q keeps the remaining depth and parts, which lex packs for the next
    // line.
    return n;
}

// The here-documents whose bodies start on the next line.
struct Heredoc {
    bool indented = false;
    // The terminator's text does not fit into a State, so its hash stands for it and body lines
    // are compared by hash.
    std::uint32_t hash = 0; // of the terminator, 20 bits
    bool shortHash = false; // only the low 12 bits are known
};

State packHeredocs(const Heredoc* h, int count)
{
    // One document keeps 20 hash bits. Two share the word and keep 12 each, so the reader has to
    // know which width was stored.
    if (count == 1)
        return PerlHighlighter::InHeredoc | (h[0].indented ? State(1) << 5 : 0) |
               (State(h[0].shortHash ? h[0].hash & 0xFFFu : h[0].hash) << 6) |
               (h[0].shortHash ? State(1) << 26 : 0);
    return PerlHighlighter::InHeredoc | (State(1) << 4) | (h[0].indented ? State(1) << 5 : 0) |
           (State(h[0].hash & 0xFFFu) << 6) | (h[1].indented ? State(1) << 18 : 0) |
           (State(h[1].hash & 0xFFFu) << 19);
}

// The first pending here-document of the state, and the state once it ended.
Heredoc firstHeredoc(State s, State& after)
{
    // With two pending, the first is returned and `after` becomes a one-document state for the
    // second, marked as holding 12 hash bits. For <<A and <<B on one line, the line A thus leads
    // to B's body, and the line B to InCode.
    Heredoc h;
    h.indented = (s >> 5) & 1;
    if ((s >> 4) & 1) {
        h.hash = (s >> 6) & 0xFFFu;
        h.shortHash = true;
        Heredoc second;
        second.indented = (s >> 18) & 1;
        second.hash = (s >> 19) & 0xFFFu;
        second.shortHash = true;
        after = packHeredocs(&second, 1);
    } else {
        h.shortHash = (s >> 26) & 1;
        h.hash = (s >> 6) & (h.shortHash ? 0xFFFu : 0xFFFFFu);
        after = PerlHighlighter::InCode;
    }
    return h;
}

bool isWordAt(const char* p, std::size_t i, std::size_t n, const char* word, std::size_t len)
{
    // Accepts "=cut" and "=cut now" but not "=cutter". The length test comes first so that p[i +
    // len] is not read when the word ends the line.
    return startsWith(p, i, n, word, len) && (n - i == len || !isIdChar(p[i + len]));
}

// Keywords that are terms of their own: a '/' after them divides.
bool isTermKeyword(const char* s, std::size_t n)
{
    // Consulted for words already found in keywords(), so a word added here has to be there too.
    // In time / 60 the slash divides, while in split /,/ it opens a pattern.
    static const KeywordSet set = [] {
        KeywordSet k(false);
        k.add(1, {"time", "times", "wantarray", "wait", "fork", "getppid", "__FILE__", "__LINE__",
                  "__PACKAGE__", "__SUB__"});
        return k;
    }();
    return set.find(s, n) != 0;
}

// "format NAME =" with nothing after the '=': the picture lines follow.
// Returns the end of the name (or of the blanks) and of the '='.
bool formatHeader(const char* p, std::size_t i, std::size_t n, std::size_t& nameEnd, std::size_t& eq)
{
    // The name may be empty: for "format =" both nameEnd and eq stop at the '='. Text after the
    // '=', as in "format = 5", gives false and the line is lexed as ordinary code, although both
    // outputs have been written.
    std::size_t k = i + runOf(p, i, n, kSpace);
    nameEnd = k;
    while (nameEnd < n && (isIdChar(p[nameEnd]) || p[nameEnd] == ':'))
        ++nameEnd;
    eq = nameEnd + runOf(p, nameEnd, n, kSpace);
    if (eq >= n || p[eq] != '=')
        return false;
    const std::size_t rest = eq + 1 + runOf(p, eq + 1, n, kSpace);
    return rest == n;
}

} // namespace

PerlHighlighter::PerlHighlighter()
    : Highlighter("SynPerlSyn1", LexerId::Perl, kAttributes, KeyAttri, IdentifierAttri)
{
}

bool PerlHighlighter::isKeyword(const char* s, std::size_t n)
{
    return keywords().find(s, n) != 0;
}

State PerlHighlighter::lex(const char* p, std::size_t i, std::size_t n, State in, std::vector<Token>& out) const
{
    Emitter emit(out, LexerId::Perl);
    State mode = in & kModeMask;
    // A value past the last mode is treated as code.
    if (mode > InFormat)
        mode = InCode;
    const std::size_t lineStart = i;

    // Whole-line modes.
    switch (mode) {
    case InData:
        // Nothing leaves the data section, so this state repeats to the end of the text.
        emit(i, n - i, CommentAttri);
        return InData;
    case InPod:
        emit(i, n - i, CommentAttri);
        // The "=cut" line still belongs to the POD; code resumes on the line after it.
        return isWordAt(p, i, n, "=cut", 4) ? InCode : InPod;
    case InFormat: {
        emit(i, n - i, StringAttri);
        // Trailing blanks and a carriage return are ignored, but the dot has to be the first
        // character, because e == i + 1 leaves room for p[i] alone.
        std::size_t e = n;
        while (e > i && (p[e - 1] == '\r' || p[e - 1] == ' ' || p[e - 1] == '\t'))
            --e;
        return (e == i + 1 && p[i] == '.') ? InCode : InFormat;
    }
    case InHeredoc: {
        State after = InCode;
        const Heredoc h = firstHeredoc(in, after);
        // The hash covers the whole line, less one trailing carriage return and, for <<~, the
        // leading blanks. In "EOT;" the semicolon is therefore hashed too.
        std::size_t b = i;
        if (h.indented)
            b += runOf(p, i, n, kSpace);
        std::size_t e = n;
        if (e > b && p[e - 1] == '\r')
            --e;
        emit(i, n - i, StringAttri);
        if (e >= b) {
            const std::uint32_t hash = terminatorHash(p + b, e - b);
            // A document restored from the two-document form has 12 known bits, so the line's hash
            // is cut to that width before comparing.
            if ((h.shortHash ? hash & 0xFFFu : hash) == h.hash)
                return after;
        }
        // Passing the state through keeps a second pending document as well. Bit 31 lies outside
        // the layout and is cleared.
        return in & 0x7FFFFFFFu;
    }
    default:
        break;
    }

    Quote quote;
    if (mode == InQuote)
        quote = Quote::unpack(in);
    // This flag is not stored in State, so a line starts with it true.
    bool term = true; // a term may start here: '/' opens a pattern, '<<' a here-document
    Heredoc pending[2];
    int pendingCount = 0;
    bool formatFollows = false;

    // POD and the data section begin at the start of a line.
    if (mode == InCode && i < n) {
        // Tested in InCode alone, so a line inside a multi-line string stays string even if it
        // begins with "=head". A letter must follow the '=', which leaves "= 5" on a continuation
        // line as code. A "=cut" outside POD is coloured but opens nothing.
        if (p[i] == '=' && i + 1 < n && isAsciiAlpha(p[i + 1])) {
            emit(i, n - i, CommentAttri);
            return isWordAt(p, i, n, "=cut", 4) ? InCode : InPod;
        }
        if (isWordAt(p, i, n, "__END__", 7) || isWordAt(p, i, n, "__DATA__", 8)) {
            emit(i, n - i, CommentAttri);
            return InData;
        }
    }

    // A run of blanks, or a comment to the end of the line, at i; false when
    // neither starts there.
    const auto blankOrComment = [&] {
        if (isSpace(p[i])) {
            const std::size_t k = runOf(p, i, n, kSpace);
            emit(i, k, SpaceAttri);
            i += k;
            return true;
        }
        if (p[i] == '#') {
            emit(i, n - i, CommentAttri);
            i = n;
            return true;
        }
        return false;
    };

    while (i < n) {
        // Reached in s{a}{b} after "a}", when scanQuote has left close at 0 and parts at 1. The
        // next punctuation character becomes the opener, so s{a}(b) works, and so does a second
        // part on a later line, since close == 0 survives pack.
        if (mode == InQuote && quote.close == 0) {
            // between the bracketed parts of s{}{}: blanks, comments, then the opener
            if (blankOrComment())
                continue;
            const char c = p[i];
            if (isPunct(c)) {
                quote = Quote::opening(c, quote.parts, quote.modifiers);
                emit(i, 1, StringAttri);
                ++i;
            } else {
                // i is not advanced, so the same character is read again as code.
                mode = InCode; // no second part: the operator ends here
                term = false;
            }
            continue;
        }
        if (mode == InQuote) {
            bool done = false;
            // When done stays false, the scan either reached n, which ends the loop, or closed a
            // bracketed first part, which the branch above takes up.
            const std::size_t e = scanQuote(p, i, n, quote, done);
            emit(i, e - i, StringAttri);
            i = e;
            if (done) {
                mode = InCode;
                term = false;
            }
            continue;
        }
        if (blankOrComment())
            continue;
        const char c = p[i];
        if (isIdStart(c)) {
            std::size_t e = i + 1;
            // Joins Foo::Bar into one word. The "::" is taken only when another name follows, so
            // in "Foo::;" the colons stay outside.
            for (;;) {
                e += runOf(p, e, n, kIdChar);
                if (e + 2 < n && p[e] == ':' && p[e + 1] == ':' && isIdStart(p[e + 2]))
                    e += 2;
                else
                    break;
            }
            // Tested before quotes and keywords, so $o->s(1) does not open a substitution and
            // $o->print is a plain name. The bound on lineStart keeps p[i - 2] inside the span.
            const bool afterArrow = i >= lineStart + 2 && p[i - 1] == '>' && p[i - 2] == '-';
            if (afterArrow) {
                // a method name, whatever its spelling
                emit(i, e - i, IdentifierAttri);
                term = false;
                i = e;
                continue;
            }
            const int qk = quoteKind(p + i, e - i);
            if (qk && e < n && isPunct(p[e])) {
                const char d = p[e];
                const bool fatComma = d == '=' && e + 1 < n && p[e + 1] == '>';
                // These characters show the word used as a name, as in $h{s} or s => 1. A comma
                // rules out q, qq, qw and qx, and '=' rules out the one-part operators, so s,a,b,
                // and s=a=b= are still read as quotes.
                if (!fatComma && d != ';' && d != ')' && d != ']' && d != '}' && d != '>' && d != '-' &&
                    !(d == '=' && (qk & 3) == 1) && !(d == ',' && (qk & 0x10) == 0)) {
                    quote = Quote::opening(d, static_cast<unsigned>(qk & 3), (qk & 0x10) != 0);
                    emit(i, e + 1 - i, StringAttri);
                    i = e + 1;
                    mode = InQuote;
                    continue;
                }
            }
            const bool key = keywords().find(p + i, e - i) != 0;
            emit(i, e - i, key ? KeyAttri : IdentifierAttri);
            // After a plain name a '/' divides, as in total / 2; after a keyword such as return it
            // opens a pattern.
            term = key && !isTermKeyword(p + i, e - i);
            // Skipped while a here-document is pending, as the returned state can announce one
            // kind of following lines. A match consumes the whole line.
            if (key && e - i == 6 && startsWith(p, i, n, "format", 6) && pendingCount == 0) {
                std::size_t nameEnd = 0, eq = 0;
                if (formatHeader(p, e, n, nameEnd, eq)) {
                    const std::size_t name = e + runOf(p, e, n, kSpace);
                    emit(e, name - e, SpaceAttri);
                    emit(name, nameEnd - name, IdentifierAttri);
                    emit(nameEnd, eq - nameEnd, SpaceAttri);
                    emit(eq, 1, SymbolAttri);
                    emit(eq + 1, n - eq - 1, SpaceAttri);
                    formatFollows = true;
                    e = n;
                }
            }
            i = e;
        } else if (c == '$') {
            std::size_t e = i + 1;
            // In $#x, $#$r and $#{...} the '#' belongs to the sigil. Elsewhere $# falls to the
            // punctuation case below, so the '#' is not taken for a comment.
            if (e < n && p[e] == '#' && e + 1 < n && (isIdStart(p[e + 1]) || p[e + 1] == '$' || p[e + 1] == '{'))
                ++e;
            if (e < n && p[e] == ':' && e + 2 < n && p[e + 1] == ':')
                e += 2;
            if (e < n && isIdStart(p[e])) {
                for (;;) {
                    e += runOf(p, e, n, kIdChar);
                    if (e + 2 < n && p[e] == ':' && p[e + 1] == ':' && isIdStart(p[e + 2]))
                        e += 2;
                    else
                        break;
                }
            } else if (e < n && isDigit(p[e])) {
                e += runOf(p, e, n, kDigit);
            } else if (e < n && p[e] == '^' && e + 1 < n && isAsciiAlpha(p[e + 1])) {
                e += 2;
            } else if (e < n && p[e] != '{' && p[e] != '$' && isPunct(p[e])) {
                ++e; // $_ handled above; $& $@ $! $/ $, $; $. $0 ...
            }
            // For ${name} and $$ref the token is the bare '$': the brace becomes a symbol, and the
            // second '$' starts a variable of its own.
            emit(i, e - i, VariableAttri);
            i = e;
            term = false;
        } else if ((c == '@' || (c == '%' && term)) && i + 1 < n &&
                   (isIdStart(p[i + 1]) || p[i + 1] == '$' || p[i + 1] == '{' || p[i + 1] == ':' ||
                    (c == '@' && p[i + 1] == '_'))) {
            // For @$r and @{...} the token is the sigil alone. '%' needs term because in $a % $b
            // it is the modulus.
            std::size_t e = i + 1;
            if (isIdStart(p[e]) || p[e] == ':') {
                for (;;) {
                    e += runOf(p, e, n, kIdChar);
                    if (e + 2 < n && p[e] == ':' && p[e + 1] == ':' && isIdStart(p[e + 2]))
                        e += 2;
                    else if (e + 1 < n && p[e] == ':' && p[e + 1] == ':' && e == i + 1)
                        e += 2;
                    else
                        break;
                }
            }
            emit(i, e - i, VariableAttri);
            i = e;
            term = false;
        } else if (c == '*' && term && i + 1 < n && (isIdStart(p[i + 1]) || p[i + 1] == '"')) {
            // a glob: *STDOUT, *main::x, *" (of $")
            std::size_t e = i + 2;
            // The quote in *" is taken together with the star; otherwise it would open a string
            // running into later lines.
            if (p[i + 1] != '"')
                for (;;) {
                    e += runOf(p, e, n, kIdChar);
                    if (e + 2 < n && p[e] == ':' && p[e + 1] == ':' && isIdStart(p[e + 2]))
                        e += 2;
                    else
                        break;
                }
            emit(i, e - i, VariableAttri);
            i = e;
            term = false;
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(p[i + 1]) && term)) {
            std::size_t e = i + 1;
            if (c == '0' && e < n && ((p[e] | 0x20) == 'x' || (p[e] | 0x20) == 'b')) {
                ++e;
                while (e < n && (isHex(p[e]) || p[e] == '_'))
                    ++e;
            } else {
                while (e < n && (isDigit(p[e]) || p[e] == '_'))
                    ++e;
                if (e + 1 < n && p[e] == '.' && isDigit(p[e + 1])) {
                    ++e;
                    while (e < n && (isDigit(p[e]) || p[e] == '_'))
                        ++e;
                }
                // The exponent counts only when a digit follows the optional sign: 1e-5 is one
                // token, while 2eq stops after 2 and eq is read as a keyword.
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
            term = false;
        } else if (c == '"' || c == '\'' || c == '`') {
            // Just the opener is emitted here. The next turn of the loop scans the body, or the
            // next line does if this one ends.
            quote = Quote::opening(c, 1, false);
            emit(i, 1, StringAttri);
            ++i;
            mode = InQuote;
        } else if (c == '/' && term) {
            quote = Quote::opening('/', 1, true);
            emit(i, 1, StringAttri);
            ++i;
            mode = InQuote;
        } else if (c == '/') {
            // division, or the defined-or operator // and //=
            std::size_t e = i + 1;
            // Both slashes are taken at once: after a single one term would be true, and the
            // second slash of $x // 0 would open a pattern.
            if (e < n && p[e] == '/')
                ++e;
            if (e < n && p[e] == '=')
                ++e;
            emit(i, e - i, SymbolAttri);
            i = e;
            term = true;
        } else if (c == '<' && i + 1 < n && p[i + 1] == '<') {
            // a here-document where a term may start (its body follows from
            // the next line), else a left shift
            std::size_t k = i + 2;
            bool indented = false;
            if (term && k < n && p[k] == '~') {
                indented = true;
                ++k;
            }
            // Blanks may precede a quoted terminator only: << "EOT" is a here-document, << EOT a
            // shift. k moves past the quote, so k to e spans the bare terminator.
            const std::size_t quoteAt = k + runOf(p, k, n, kSpace);
            char q = 0;
            if (quoteAt < n && (p[quoteAt] == '"' || p[quoteAt] == '\'')) {
                q = p[quoteAt];
                k = quoteAt + 1;
            }
            std::size_t e = k;
            if (q) {
                while (e < n && p[e] != q)
                    ++e;
            } else {
                e += runOf(p, e, n, kIdChar);
            }
            // A quoted terminator may be empty: <<"" ends at the first empty line, and q tells it
            // from a shift. The shift token restarts at i + 2 and drops what was read ahead.
            if (!term || (e == k && !q)) {
                std::size_t s = i + 2;
                if (s < n && p[s] == '=')
                    ++s;
                emit(i, s - i, SymbolAttri);
                i = s;
                term = true;
                continue;
            }
            // The state has room for two documents; a further one on the line is coloured but not
            // recorded.
            if (pendingCount < 2) {
                pending[pendingCount].indented = indented;
                pending[pendingCount].hash = terminatorHash(p + k, e - k);
                ++pendingCount;
            }
            if (q && e < n)
                ++e;
            emit(i, e - i, StringAttri);
            // The rest of the line goes on as code. In f(<<A, <<B) the comma sets term again, so B
            // is recognised and stored second.
            i = e;
            term = false;
        } else {
            emit(i, 1, SymbolAttri);
            ++i;
            // A closing bracket ends a value, so f(2) / 3 divides; after other symbols a term is
            // expected.
            term = !(c == ')' || c == ']' || c == '}');
        }
    }
    // A state holds one mode, so this order is a priority, with an open quote first.
    if (mode == InQuote)
        return quote.pack();
    if (pendingCount > 0)
        return packHeredocs(pending, pendingCount);
    if (formatFollows)
        return InFormat;
    return InCode;
}

} // namespace lex
