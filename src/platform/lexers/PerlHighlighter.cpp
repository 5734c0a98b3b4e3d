#include "PerlHighlighter.h"

#include "LexUtil.h"

namespace lex {

using namespace detail;

namespace {

const KeywordSet& keywords()
{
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

struct Quote {
    char close = 0;
    char open = 0; // nesting opener, 0 for a same-character delimiter
    unsigned depth = 0;
    unsigned parts = 0;
    bool modifiers = false;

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
        if (q.parts == 0)
            q.parts = 1;
        return q;
    }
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
std::size_t scanQuote(const char* p, std::size_t i, std::size_t n, Quote& q, bool& done)
{
    done = false;
    while (i < n) {
        if (q.close == 0) {
            // waiting for the opening bracket of the second part
            i += runOf(p, i, n, kSpace);
            if (i >= n)
                return n;
            if (!isPunct(p[i])) {
                done = true;
                return i;
            }
            q = Quote::opening(p[i], q.parts, q.modifiers);
            ++i;
            continue;
        }
        const char c = p[i];
        if (c == '\\') {
            i += (i + 1 < n) ? 2 : 1;
            continue;
        }
        ++i;
        if (q.open && c == q.open) {
            if (q.depth < 31)
                ++q.depth;
        } else if (c == q.close) {
            if (q.depth > 0) {
                --q.depth;
                continue;
            }
            if (q.parts > 1) {
                --q.parts;
                if (q.open) {
                    // s{...}{...}: the second part has its own brackets
                    std::size_t k = i + runOf(p, i, n, kSpace);
                    if (k < n && isPunct(p[k])) {
                        q = Quote::opening(p[k], q.parts, q.modifiers);
                        i = k + 1;
                        continue;
                    }
                    if (k >= n) {
                        q.close = 0; // the second part starts on a later line
                        q.open = 0;
                        return n;
                    }
                    // no opener: the operator ends here
                } else {
                    continue; // s/a/b/: the closer opens the second part
                }
            }
            if (q.modifiers)
                while (i < n && isAsciiAlpha(p[i]))
                    ++i;
            done = true;
            return i;
        }
    }
    return n;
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
    if (mode > InQuote)
        mode = InCode;
    const std::size_t lineStart = i;

    // Whole-line modes.
    switch (mode) {
    case InData:
        emit(i, n - i, CommentAttri);
        return InData;
    case InPod:
        emit(i, n - i, CommentAttri);
        return startsWith(p, i, n, "=cut", 4) && (n - i == 4 || !isIdChar(p[i + 4])) ? InCode : InPod;
    case InHeredoc:
    case InHeredocLiteral:
    case InHeredocIndented:
    case InHeredocIndentedLiteral: {
        const std::uint32_t hash = (in >> 4) & 0xFFFFFu;
        std::size_t b = i;
        if (mode == InHeredocIndented || mode == InHeredocIndentedLiteral)
            b += runOf(p, i, n, kSpace);
        std::size_t e = n;
        if (e > b && p[e - 1] == '\r')
            --e;
        emit(i, n - i, StringAttri);
        if (e >= b && terminatorHash(p + b, e - b) == hash)
            return InCode;
        return in & 0xFFFFFFu;
    }
    default:
        break;
    }

    Quote quote;
    if (mode == InQuote)
        quote = Quote::unpack(in);
    bool regexOk = true;
    State pendingHeredoc = 0;

    // POD and the data section begin at the start of a line.
    if (mode == InCode && i < n) {
        if (p[i] == '=' && i + 1 < n && isAsciiAlpha(p[i + 1])) {
            emit(i, n - i, CommentAttri);
            return startsWith(p, i, n, "=cut", 4) ? InCode : InPod;
        }
        if ((startsWith(p, i, n, "__END__", 7) && (n - i == 7 || !isIdChar(p[i + 7]))) ||
            (startsWith(p, i, n, "__DATA__", 8) && (n - i == 8 || !isIdChar(p[i + 8])))) {
            emit(i, n - i, CommentAttri);
            return InData;
        }
    }

    while (i < n) {
        if (mode == InQuote) {
            bool done = false;
            const std::size_t e = scanQuote(p, i, n, quote, done);
            emit(i, e - i, StringAttri);
            i = e;
            if (!done)
                break;
            mode = InCode;
            regexOk = false;
            continue;
        }
        const char c = p[i];
        if (isSpace(c)) {
            const std::size_t k = runOf(p, i, n, kSpace);
            emit(i, k, SpaceAttri);
            i += k;
        } else if (c == '#') {
            emit(i, n - i, CommentAttri);
            i = n;
        } else if (isIdStart(c)) {
            std::size_t e = i + 1;
            for (;;) {
                e += runOf(p, e, n, kIdChar);
                if (e + 2 < n && p[e] == ':' && p[e + 1] == ':' && isIdStart(p[e + 2]))
                    e += 2;
                else
                    break;
            }
            const int qk = quoteKind(p + i, e - i);
            const bool afterArrow = i >= lineStart + 2 && p[i - 1] == '>' && p[i - 2] == '-';
            if (qk && e < n && isPunct(p[e]) && !afterArrow) {
                const char d = p[e];
                const bool fatComma = d == '=' && e + 1 < n && p[e + 1] == '>';
                if (!fatComma && d != ',' && d != ';' && d != ')' && d != ']' && d != '}' && d != '>' &&
                    d != '-' && !(d == '=' && (qk & 3) == 1)) {
                    quote = Quote::opening(d, static_cast<unsigned>(qk & 3), (qk & 0x10) != 0);
                    emit(i, e + 1 - i, StringAttri);
                    i = e + 1;
                    mode = InQuote;
                    continue;
                }
            }
            const bool key = keywords().find(p + i, e - i) != 0;
            emit(i, e - i, key ? KeyAttri : IdentifierAttri);
            regexOk = key;
            i = e;
        } else if (c == '$') {
            std::size_t e = i + 1;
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
            emit(i, e - i, VariableAttri);
            i = e;
            regexOk = false;
        } else if ((c == '@' || (c == '%' && regexOk)) && i + 1 < n &&
                   (isIdStart(p[i + 1]) || p[i + 1] == '$' || p[i + 1] == '{' || p[i + 1] == ':' ||
                    (c == '@' && p[i + 1] == '_'))) {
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
            regexOk = false;
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(p[i + 1]) && regexOk)) {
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
            regexOk = false;
        } else if (c == '"' || c == '\'' || c == '`') {
            quote = Quote::opening(c, 1, false);
            emit(i, 1, StringAttri);
            ++i;
            mode = InQuote;
        } else if (c == '/' && regexOk) {
            quote = Quote::opening('/', 1, true);
            emit(i, 1, StringAttri);
            ++i;
            mode = InQuote;
        } else if (c == '<' && i + 2 < n && p[i + 1] == '<' &&
                   (p[i + 2] == '"' || p[i + 2] == '\'' || p[i + 2] == '~' || isIdStart(p[i + 2]))) {
            // here-document: the body starts on the next line
            std::size_t k = i + 2;
            bool indented = false;
            if (p[k] == '~') {
                indented = true;
                ++k;
            }
            char q = 0;
            if (k < n && (p[k] == '"' || p[k] == '\'')) {
                q = p[k];
                ++k;
            }
            std::size_t e = k;
            if (q) {
                while (e < n && p[e] != q)
                    ++e;
            } else {
                e += runOf(p, e, n, kIdChar);
            }
            if (e == k && !q) {
                emit(i, 2, SymbolAttri);
                i += 2;
                regexOk = true;
                continue;
            }
            if (!pendingHeredoc) {
                const State m = q == '\'' ? (indented ? InHeredocIndentedLiteral : InHeredocLiteral)
                                          : (indented ? InHeredocIndented : InHeredoc);
                pendingHeredoc = m | (State(terminatorHash(p + k, e - k)) << 4);
            }
            if (q && e < n)
                ++e;
            emit(i, e - i, StringAttri);
            i = e;
            regexOk = false;
        } else {
            emit(i, 1, SymbolAttri);
            ++i;
            regexOk = !(c == ')' || c == ']' || c == '}');
        }
    }
    if (mode == InQuote)
        return quote.pack();
    if (pendingHeredoc)
        return pendingHeredoc;
    return InCode;
}

} // namespace lex
