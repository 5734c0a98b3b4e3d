#pragma once
// Lexing whole texts for the tests: lines split at '\n', state carried from
// line to line, every token checked for the basic promises.

#include "Highlighter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lextest {

struct Span {
    std::size_t start; // offset in the whole text
    std::size_t length;
    std::string cls;   // "SynHTMLSyn1:KeyAttri"
};

struct Lexed {
    std::string text;
    std::vector<Span> spans;
    std::vector<lex::State> endStates; // state at the end of each line
};

// Checks that the tokens of one line are contiguous, cover it and name
// existing attributes; returns a description of the first fault or "".
inline std::string checkLine(const lex::Highlighter& h, std::size_t n, const std::vector<lex::Token>& toks,
                             lex::State st)
{
    std::size_t pos = 0;
    for (const lex::Token& t : toks) {
        if (t.start != pos)
            return "gap or overlap at " + std::to_string(pos);
        if (t.length == 0)
            return "empty token at " + std::to_string(pos);
        const lex::Highlighter* owner = h.resolve(t.lexer);
        if (!owner)
            return "unresolved lexer id at " + std::to_string(pos);
        if (t.attr >= owner->attributes().size())
            return "attribute out of range at " + std::to_string(pos);
        pos += t.length;
    }
    if (pos != n)
        return "tokens cover " + std::to_string(pos) + " of " + std::to_string(n);
    if (st >= (lex::State(1) << 31))
        return "state above 31 bits";
    return "";
}

inline Lexed lexAll(const lex::Highlighter& h, const std::string& text, lex::State start = 0)
{
    Lexed r;
    r.text = text;
    lex::State st = start;
    std::vector<lex::Token> toks;
    std::size_t lineStart = 0;
    for (;;) {
        std::size_t e = text.find('\n', lineStart);
        if (e == std::string::npos)
            e = text.size();
        toks.clear();
        st = h.lexLine(text.data() + lineStart, e - lineStart, st, toks);
        const std::string fault = checkLine(h, e - lineStart, toks, st);
        EXPECT_EQ(fault, "") << "line at " << lineStart << " of: " << text;
        for (const lex::Token& t : toks) {
            const lex::Highlighter* owner = h.resolve(t.lexer);
            std::string cls = owner ? std::string(owner->name()) + ":" +
                                          (t.attr < owner->attributes().size() ? owner->attributes()[t.attr].name : "?")
                                    : "?";
            r.spans.push_back({lineStart + t.start, t.length, cls});
        }
        r.endStates.push_back(st);
        if (e >= text.size())
            break;
        lineStart = e + 1;
    }
    return r;
}

// The class of the bytes of the `occurrence`-th `fragment` in the text; when
// they fall into tokens of different classes, these classes joined by " + ".
inline std::string classOf(const Lexed& l, const std::string& fragment, int occurrence = 0)
{
    std::size_t at = l.text.find(fragment);
    for (int k = 0; k < occurrence && at != std::string::npos; ++k)
        at = l.text.find(fragment, at + 1);
    if (at == std::string::npos || fragment.empty())
        return "<fragment not found>";
    std::string result;
    const std::size_t end = at + fragment.size();
    for (const Span& s : l.spans) {
        if (s.start + s.length <= at || s.start >= end)
            continue;
        if (result.empty())
            result = s.cls;
        else if (result.size() < s.cls.size() || result.compare(result.size() - s.cls.size(), s.cls.size(), s.cls) != 0)
            result += " + " + s.cls;
    }
    return result;
}

// The class name without the highlighter: "KeyAttri".
inline std::string attrOf(const Lexed& l, const std::string& fragment, int occurrence = 0)
{
    std::string c = classOf(l, fragment, occurrence);
    if (c.find(" + ") != std::string::npos || c.find(':') == std::string::npos)
        return c;
    return c.substr(c.find(':') + 1);
}

} // namespace lextest
