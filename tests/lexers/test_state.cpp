// State carried from line to line, and lexing that holds on any input.

#include "Highlighters.h"
#include "LexTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Lexes text line by line, feeding the state returned for one line into the next, and checks both
// the colouring and the promises that hold for any input. A table of short texts covers constructs
// that stay open over a line break. The later tests use random bytes, huge lines and repeated
// openers, where no exact tokens are expected and lextest::checkLine judges the result instead.
// State 0 is the start of a text. lexLine appends to the token vector, so the tests clear it
// before lexing a line whose tokens they check.
struct Carry {
    const char* lexer;    // instance name
    const char* text;     // several lines
    const char* fragment; // on a line after the opening one
    const char* expected; // its class
    // Counts from 0 and may be left out of a row. In the JScript text with two "var", occurrence 0
    // lies inside the comment and is not a keyword, while occurrence 1 follows the closing mark
    // and is.
    int occurrence = 0;
};

TEST(LexerState, CarriedAcrossLines)
{
    lex::HighlighterSet set;
    // Texts often appear in several rows, to check a fragment inside the open construct and
    // another after it closes. Some rows mark limits: a JScript quote ends with its line unless a
    // backslash precedes the break; "  EOTX" doesn't close a heredoc named EOT, but an indented
    // "N;" closes one named N; and code after a Perl heredoc opener stays code, as the body starts
    // on the next line. In the `a${ b + text, the state must remember across the break that the
    // coming brace returns to the template.
    const Carry cases[] = {
        {"SynHTMLSyn1", "a <!-- open\n<b>still</b>\nend --> <i>x</i>", "<b>still</b>", "SynHTMLSyn1:CommentAttri"},
        {"SynHTMLSyn1", "a <!-- open\n<b>still</b>\nend --> <i>x</i>", "i", "SynHTMLSyn1:KeyAttri", 1},
        {"SynHTMLSyn1", "<a href=\"one\ntwo\" title=t>x", "two\"", "SynHTMLSyn1:ValueAttri"},
        {"SynHTMLSyn1", "<a href=\"one\ntwo\" title=t>x", "title", "SynHTMLSyn1:IdentifierAttri"},
        {"SynHTMLSyn1", "<img\n  src='p.png'\n  alt=x>done", "src", "SynHTMLSyn1:IdentifierAttri"},
        {"SynHTMLSyn1", "<img\n  src='p.png'\n  alt=x>done", "done", "SynHTMLSyn1:TextAttri"},
        {"SynCssSyn1", "p { color: red; /* one\ntwo: 3px; */\nmargin: 0 }", "two: 3px; */", "SynCssSyn1:CommentAttri"},
        {"SynCssSyn1", "p { color: red; /* one\ntwo: 3px; */\nmargin: 0 }", "margin", "SynCssSyn1:KeyAttri"},
        {"SynCssSyn1", "p {\n  color:\n    red;\n}\nb {}", "red", "SynCssSyn1:ValueAttri"},
        {"SynCssSyn1", "p {\n  color:\n    red;\n}\nb {}", "b", "SynCssSyn1:IdentifierAttri"},
        {"SynJScriptSyn1", "a = 1; /* x\nvar y\n*/ var z", "var y", "SynJScriptSyn1:CommentAttri"},
        {"SynJScriptSyn1", "a = 1; /* x\nvar y\n*/ var z", "var", "SynJScriptSyn1:KeyAttri", 1},
        {"SynJScriptSyn1", "s = `one\ntwo ${x}\nthree` + q", "two ", "SynJScriptSyn1:StringAttri"},
        {"SynJScriptSyn1", "s = `one\ntwo ${x}\nthree` + q", "x", "SynJScriptSyn1:IdentifierAttri"},
        {"SynJScriptSyn1", "s = `one\ntwo ${x}\nthree` + q", "three`", "SynJScriptSyn1:StringAttri"},
        {"SynJScriptSyn1", "s = `a${ b +\n c }d\ne` + q", "c", "SynJScriptSyn1:IdentifierAttri"},
        {"SynJScriptSyn1", "s = `a${ b +\n c }d\ne` + q", "e`", "SynJScriptSyn1:StringAttri"},
        {"SynJScriptSyn1", "s = `a${ b +\n c }d\ne` + q", "q", "SynJScriptSyn1:IdentifierAttri"},
        {"SynJScriptSyn1", "s = `one\ntwo ${x}\nthree` + q", "q", "SynJScriptSyn1:IdentifierAttri"},
        {"SynJScriptSyn1", "s = 'one\\\ntwo' + r", "two'", "SynJScriptSyn1:StringAttri"},
        {"SynJScriptSyn1", "s = 'one\\\ntwo' + r", "r", "SynJScriptSyn1:IdentifierAttri"},
        {"SynJScriptSyn1", "s = 'open\nvar t", "var", "SynJScriptSyn1:KeyAttri"},
        {"SynVBScriptSyn1", "x = \"open\nDim y", "Dim", "SynVBScriptSyn1:KeyAttri"},
        {"SynPHPSyn1", "<p>\n<?php\n$a = 1; /* c\nstill */ echo $a;\n?>\n<b>", "$a", "SynPHPSyn1:VariableAttri"},
        {"SynPHPSyn1", "<p>\n<?php\n$a = 1; /* c\nstill */ echo $a;\n?>\n<b>", "still */", "SynPHPSyn1:CommentAttri"},
        {"SynPHPSyn1", "<p>\n<?php\n$a = 1; /* c\nstill */ echo $a;\n?>\n<b>", "<b>", "SynPHPSyn1:TextAttri"},
        {"SynPHPSyn1", "<?php $s = \"one\ntwo $v\nthree\"; $t = 1;", "$v", "SynPHPSyn1:VariableAttri"},
        {"SynPHPSyn1", "<?php $s = \"one\ntwo $v\nthree\"; $t = 1;", "three\"", "SynPHPSyn1:StringAttri"},
        {"SynPHPSyn1", "<?php $s = \"one\ntwo $v\nthree\"; $t = 1;", "$t", "SynPHPSyn1:VariableAttri"},
        {"SynPHPSyn1", "<?php $h = <<<EOT\necho $x;\n  EOTX\nEOT;\necho 1;", "  EOTX", "SynPHPSyn1:StringAttri"},
        {"SynPHPSyn1", "<?php $h = <<<EOT\necho $x;\n  EOTX\nEOT;\necho 1;", "echo", "SynPHPSyn1:StringAttri"},
        {"SynPHPSyn1", "<?php $h = <<<EOT\necho $x;\n  EOTX\nEOT;\necho 1;", "echo", "SynPHPSyn1:KeyAttri", 1},
        {"SynPHPSyn1", "<?php $h = <<<'N'\n$x\n    N;\n$y", "$x", "SynPHPSyn1:StringAttri"},
        {"SynPHPSyn1", "<?php $h = <<<'N'\n$x\n    N;\n$y", "$y", "SynPHPSyn1:VariableAttri"},
        {"SynPHPSyn1", "<a href=\"<?php echo $u ?>\nx\">t</a>", "x\">t</a>", "SynPHPSyn1:TextAttri"},
        {"SynPHPSyn1", "<?php $a = 1;\n$b = 2; ?>\n<?php $c;", "$b", "SynPHPSyn1:VariableAttri"},
        {"SynPHPSyn1", "<?php $a = 1;\n$b = 2; ?>\n<?php $c;", "$c", "SynPHPSyn1:VariableAttri"},
        {"SynXMLSyn1", "<a>\n<!-- c\n<b/>\n-->\n<![CDATA[\n<x>\n]]><c/>", "<b/>", "SynXMLSyn1:CommentAttri"},
        {"SynXMLSyn1", "<a>\n<!-- c\n<b/>\n-->\n<![CDATA[\n<x>\n]]><c/>", "<x>", "SynXMLSyn1:CDATAAttri"},
        {"SynXMLSyn1", "<a>\n<!-- c\n<b/>\n-->\n<![CDATA[\n<x>\n]]><c/>", "c", "SynXMLSyn1:ElementAttri", 1},
        {"SynXMLSyn1", "<e\n  xmlns:p=\"u\"\n  p:a='v\nw'>", "xmlns:p", "SynXMLSyn1:NamespaceAttributeAttri"},
        {"SynXMLSyn1", "<e\n  xmlns:p=\"u\"\n  p:a='v\nw'>", "w'", "SynXMLSyn1:AttributeValueAttri"},
        {"SynPerlSyn1", "my $x;\n=pod\nmy $y;\n=cut\nmy $z;", "my $y;", "SynPerlSyn1:CommentAttri"},
        {"SynPerlSyn1", "my $x;\n=pod\nmy $y;\n=cut\nmy $z;", "$z", "SynPerlSyn1:VariableAttri"},
        {"SynPerlSyn1", "print <<\"END\" . $q;\nmy $a = 1;\nEND\nmy $b;", "$q", "SynPerlSyn1:VariableAttri"},
        {"SynPerlSyn1", "print <<\"END\" . $q;\nmy $a = 1;\nEND\nmy $b;", "my $a = 1;", "SynPerlSyn1:StringAttri"},
        {"SynPerlSyn1", "print <<\"END\" . $q;\nmy $a = 1;\nEND\nmy $b;", "$b", "SynPerlSyn1:VariableAttri"},
        {"SynPerlSyn1", "print <<~EOT;\n  text\n  EOT\nfoo();", "foo", "SynPerlSyn1:IdentifierAttri"},
        {"SynPerlSyn1", "print <<'E';\n$v\nE\n$w", "$w", "SynPerlSyn1:VariableAttri"},
        {"SynPerlSyn1", "my @w = qw(\n  a b\n  c);\nmy $n;", "a b", "SynPerlSyn1:StringAttri"},
        {"SynPerlSyn1", "my @w = qw(\n  a b\n  c);\nmy $n;", "$n", "SynPerlSyn1:VariableAttri"},
        {"SynPerlSyn1", "$s = \"one\ntwo\"; $t", "$t", "SynPerlSyn1:VariableAttri"},
        {"SynPerlSyn1", "s{a}\n{b}x; $k", "$k", "SynPerlSyn1:VariableAttri"},
        {"SynPerlSyn1", "1;\n__END__\nmy $data = 1;", "my $data = 1;", "SynPerlSyn1:CommentAttri"},
    };
    for (const Carry& c : cases) {
        SCOPED_TRACE(std::string(c.lexer) + " | " + c.text + " | " + c.fragment);
        const lex::Highlighter* h = set.byName(c.lexer);
        // A misspelt name in the table ends the test here, before h is dereferenced.
        ASSERT_NE(h, nullptr);
        const lextest::Lexed l = lextest::lexAll(*h, c.text);
        // The expected class is the instance name, a colon and the attribute name, so a token with
        // the right attribute but credited to another lexer fails as well.
        EXPECT_EQ(lextest::classOf(l, c.fragment, c.occurrence), c.expected);
    }
}

// Lexing a part of a line through lexSpan gives the same tokens, shifted, as
// lexing that part as a line of its own.
TEST(LexerState, SpanMatchesLine)
{
    lex::HighlighterSet set;
    // Holds scraps of HTML, CSS, script and Perl or PHP, so that the different highlighters find
    // something of their own to split.
    const std::string inner = "<p class=x>a &amp; b</p> p { c: 1 } var s = 'q'; $v = 2 # c";
    // The padding makes the neighbours of the span differ from the edges of a real line. If a
    // highlighter let bytes outside the span shape a token, the two results would differ.
    const std::string line = "@@@@" + inner + "####";
    for (lex::Highlighter* h : set.all()) {
        SCOPED_TRACE(h->name());
        std::vector<lex::Token> whole, part;
        const lex::State a = h->lexLine(inner.data(), inner.size(), 0, whole);
        // The end is exclusive and counts from the start of the line, hence 4 plus the length and
        // not the length alone.
        const lex::State b = h->lexSpan(line.data(), 4, 4 + inner.size(), 0, part);
        // Equal states mean that no line offset finds its way into the state, which would make the
        // next line depend on where the span stood.
        EXPECT_EQ(a, b);
        // The sizes must match before the loop, which indexes part by the length of whole.
        ASSERT_EQ(whole.size(), part.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(whole[i].start + 4, part[i].start);
            EXPECT_EQ(whole[i].length, part[i].length);
            EXPECT_EQ(whole[i].attr, part[i].attr);
            EXPECT_EQ(whole[i].lexer, part[i].lexer);
        }
    }
}

// Any bytes, any start state, long lines: tokens cover the line, states stay
// within 31 bits, and no byte outside the line is read (checked under the
// sanitizers of the fuzz build; here the cover and state promises).
TEST(LexerState, AnyInputAnyState)
{
    lex::HighlighterSet set;
    // A fixed seed gives the same inputs on every run, so a failure can be repeated. Values are
    // taken with % because the engine's output is set by the standard, while that of the library's
    // distributions is not.
    std::mt19937 rng(20061);
    // Mostly characters that open, close or escape something, so random strings hit real
    // constructs far more often than uniform bytes would. The line break makes many inputs span
    // several lines.
    const std::string alphabet = "<>/!-?=\"'`&#;:{}[]()$@%*\\\n\t abcxyzSCRIPTstylephpEOT=cut__END__0123456789.\x80\xD0\xFF";
    std::vector<lex::Token> toks;
    for (lex::Highlighter* h : set.all()) {
        SCOPED_TRACE(h->name());
        for (int round = 0; round < 400; ++round) {
            // Lengths run from 0 to 199; an empty input still gives one empty line below.
            const std::size_t len = rng() % 200;
            std::string s;
            // About one byte in four is drawn from all 256 values, zero included, and the others
            // come from the alphabet.
            for (std::size_t i = 0; i < len; ++i)
                s += (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
            // The mask keeps the start state within 31 bits. It may be a value no highlighter
            // would return itself, and lexing has to cope with that too; odd rounds start from 0
            // instead.
            lex::State st = rng() & 0x7FFFFFFF;
            if (round % 2)
                st = 0;
            // one pass as lines, states chained; also the raw state into each
            std::size_t pos = 0;
            // The comparison includes s.size() so that the empty line after a final break is lexed
            // as well. For "ab\n" the first line is bytes 0 to 2; pos becomes 3, equal to the
            // size, and an empty line follows before pos reaches 4 and the loop ends.
            while (pos <= s.size()) {
                std::size_t e = s.find('\n', pos);
                if (e == std::string::npos)
                    e = s.size();
                toks.clear();
                st = h->lexLine(s.data() + pos, e - pos, st, toks);
                // checkLine describes a problem in words and returns an empty string when there is
                // none. Stopping at the first failure matters because the states are chained: a
                // bad one would spoil the lines after it.
                ASSERT_EQ(lextest::checkLine(*h, e - pos, toks, st), "") << "input: " << s;
                pos = e + 1;
            }
        }
    }
}

TEST(LexerState, VeryLongLineAndBinary)
{
    lex::HighlighterSet set;
    std::string big;
    const std::string piece = "<p class=\"c\">text &amp; more</p><style>p{color:red}</style>"
                              "<script>var a = 1; /* c */</script>\x01\x00\xFF";
    // Adds whole pieces until the text reaches 10 MiB. It contains no line break, so this is a
    // single line.
    while (big.size() < (10u << 20))
        big.append(piece.data(), piece.size() + 0);
    // The explicit length keeps the two zero bytes, at which a string built from the bare literal
    // would end.
    big.append(std::string("\0\0\xFE", 3));
    std::vector<lex::Token> toks;
    for (lex::Highlighter* h : set.all()) {
        SCOPED_TRACE(h->name());
        toks.clear();
        const lex::State st = h->lexLine(big.data(), big.size(), 0, toks);
        EXPECT_EQ(lextest::checkLine(*h, big.size(), toks, st), "");
    }
    // unterminated constructs at the end of a huge line
    const std::string open[] = {"<!--", "<a href=\"", "/*", "`", "<![CDATA[", "<?php \"", "qq{", "<<<EOT"};
    // Openers go to all highlighters, including those for which they are ordinary text, since a
    // lexer must also cover what means nothing to it.
    for (const std::string& o : open) {
        // A mebibyte of x follows and nothing closes the construct, so the token or state has to
        // run to the end of the line.
        std::string s = o + std::string(1u << 20, 'x');
        for (lex::Highlighter* h : set.all()) {
            toks.clear();
            const lex::State st = h->lexLine(s.data(), s.size(), 0, toks);
            EXPECT_EQ(lextest::checkLine(*h, s.size(), toks, st), "") << h->name() << " " << o;
        }
    }
}

// Repeated openers that never close must not make a line's lexing scan the
// rest of the line again for each of them.
TEST(LexerState, RepeatedOpenersOnOneLine)
{
    lex::HighlighterSet set;
    // Copies of "<s" come to 524,288 on one line; if each scanned what is left, that would be
    // about 270 billion byte visits. Units like `${ also nest deeper with each copy, some 350,000
    // times, while the returned state must still fit in 31 bits.
    const char* units[] = {"(/[", "<s", "<script language=", "<!-", "&#x", "$#{", "qq{", "<<\"", "<?", "#1 ",
                           "s{a}", "/*", "</", "<![CDATA", "<<<", "\\", "@{", "url(", "\"\\",
                           "<script t=", "<style \"", "<script a='", "`${", "<title>", "<!DOCTYPE x [\"",
                           "<< \"", "format =", "<?php \"${", "<?php \"{$", "a{b:c;", "x\";", "a{&:", "`${`${", "s(a)#",
                           "<<A,", "<textarea>", "<!ENTITY '", "<script type=module>"};
    std::vector<lex::Token> toks;
    for (const char* u : units) {
        std::string line;
        // Whole units are added until the line has at least 1 MiB, so the last one is never cut in
        // the middle.
        while (line.size() < (1u << 20))
            line += u;
        for (lex::Highlighter* h : set.all()) {
            toks.clear();
            const lex::State st = h->lexLine(line.data(), line.size(), 0, toks);
            EXPECT_EQ(lextest::checkLine(*h, line.size(), toks, st), "") << h->name() << " " << u;
        }
    }
}

TEST(LexerState, EmptyLineKeepsState)
{
    lex::HighlighterSet set;
    std::vector<lex::Token> toks;
    struct Open {
        lex::Highlighter* h;
        const char* line;
    };
    // Each line leaves a comment or POD block open. The row for the multi-language highlighter
    // opens its comment within a style element, so its state has to carry both the embedded
    // language and the open comment.
    const Open opens[] = {{&set.html, "<!-- x"}, {&set.css, "/* x"}, {&set.jscript, "/* x"}, {&set.php, "<?php /* x"},
                          {&set.xml, "<!-- x"}, {&set.perl, "=pod"}, {&set.multi, "<style>/* x"}};
    for (const Open& o : opens) {
        SCOPED_TRACE(o.h->name());
        const lex::State st = o.h->lexLine(o.line, std::strlen(o.line), 0, toks);
        // Were the state 0 here, the open construct would be lost, and the next check would only
        // show that an empty line keeps the start state.
        EXPECT_NE(st, 0u);
        // Drops the opening line's tokens, so the emptiness check below speaks for the empty line
        // alone.
        toks.clear();
        // A blank line inside a comment must hand on exactly the state it got, or the comment
        // would end there.
        EXPECT_EQ(o.h->lexLine("", 0, st, toks), st);
        EXPECT_TRUE(toks.empty());
    }
}

} // namespace
