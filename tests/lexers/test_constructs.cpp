// Constructs of real code that are easy to colour wrongly, one minimal text
// each: the fragment named must get the class given, and what follows the
// construct must be coloured as code again.

#include "Highlighters.h"
#include "LexTestUtil.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// Runs short source texts in six languages through the highlighters and compares the class given
// to a chosen piece of each text with the class expected. check() looks up the highlighter a row
// names, lextest::lexAll() colours the text line by line from state 0, and lextest::classOf()
// reports the class of the piece. Rows often share one text: one looks at the construct itself,
// another at the code behind it, so a construct that ends too early or too late shows up. No lexer
// state passes from row to row.
struct Construct {
    const char* lexer;    // instance name
    const char* text;
    // Searched as plain bytes, so it may be part of a token or span several. Pieces of different
    // classes come back joined by " + ", which matches no expected value in these tables.
    const char* fragment;
    const char* expected; // "Highlighter:Attribute"
    // Counts from 0. In the first title text of the Html table, "title" with occurrence 1 is the
    // name in the closing tag at offset 16, not the one at offset 1.
    int occurrence = 0;
};

// Must return void, because ASSERT_NE leaves the function with a plain return. The list's array
// lives until the call ends, so the loop can refer to the rows without copying them.
void check(std::initializer_list<Construct> cases)
{
    // Built once per table and kept outside the loop, so it outlives the pointers that byName()
    // hands out below.
    lex::HighlighterSet set;
    for (const Construct& c : cases) {
        // A failure is reported at a line in this function or in lexAll(), the same for all rows;
        // the trace tells which row was running. It leaves out the occurrence, so rows differing
        // only in that look alike.
        SCOPED_TRACE(std::string(c.lexer) + " | " + c.text + " | " + c.fragment);
        const lex::Highlighter* h = set.byName(c.lexer);
        // Stops the whole table, not just this row, since h is dereferenced next.
        ASSERT_NE(h, nullptr);
        const lextest::Lexed l = lextest::lexAll(*h, c.text);
        // classOf() yields a std::string, so the contents are compared, not pointers. A fragment
        // that is missing from the text gives "<fragment not found>" and fails here too.
        EXPECT_EQ(lextest::classOf(l, c.fragment, c.occurrence), c.expected);
    }
}

// These names must be the ones byName() knows. The same text stands before the colon in the
// expected classes, so a token coloured by another highlighter fails even if its attribute has the
// same name.
constexpr const char* Perl = "SynPerlSyn1";
constexpr const char* JS = "SynJScriptSyn1";
constexpr const char* Html = "SynHTMLSyn1";
constexpr const char* Xml = "SynXMLSyn1";
constexpr const char* Css = "SynCssSyn1";
constexpr const char* Php = "SynPHPSyn1";

// Much of this turns on whether a term or an operator may come next. The same two slashes are an
// operator after $x but an empty pattern after split.
TEST(Constructs, Perl)
{
    // Several rows look past the construct because a wrong reading swallows what follows. If
    // "last" after the arrow counted as a keyword, the slash behind it would open a pattern and
    // take in 10 and $z; if "1<<index" opened a here-document, the next line with $t would be its
    // body. For two here-documents on one line the pending terminators must be kept in order
    // across line ends: "one" belongs to A, "two" to B, and occurrence 1 of "B" is the terminator
    // line, itself a string.
    check({
        // defined-or after a variable, a closing bracket or brace
        {Perl, "my $v = $x // 0;\nmy $w = 1;", "$w", "SynPerlSyn1:VariableAttri"},
        {Perl, "my $v = $x // 0;\nmy $w = 1;", "0", "SynPerlSyn1:NumberAttri"},
        {Perl, "my $v = $x // 0;\nmy $w = 1;", "//", "SynPerlSyn1:SymbolAttri"},
        {Perl, "$h{a} // 1; $a[0] //= 2; f() // 3; my $k;", "$k", "SynPerlSyn1:VariableAttri"},
        {Perl, "$h{a} // 1; $a[0] //= 2; f() // 3; my $k;", "2", "SynPerlSyn1:NumberAttri"},
        {Perl, "$h{a} // 1; $a[0] //= 2; f() // 3; my $k;", "3", "SynPerlSyn1:NumberAttri"},
        // an empty pattern where a term is expected stays a pattern
        {Perl, "my @c = split //, $s;", "//", "SynPerlSyn1:StringAttri"},
        // a keyword as a method name before a division
        {Perl, "my $n = $this->last / 10; my $z = 2;", "last", "SynPerlSyn1:IdentifierAttri"},
        {Perl, "my $n = $this->last / 10; my $z = 2;", "10", "SynPerlSyn1:NumberAttri"},
        {Perl, "my $n = $this->last / 10; my $z = 2;", "$z", "SynPerlSyn1:VariableAttri"},
        // a comma as the delimiter of s and m
        {Perl, "$p =~ s,a/b,c,g; my $q;", "s,a/b,c,g", "SynPerlSyn1:StringAttri"},
        {Perl, "$p =~ s,a/b,c,g; my $q;", "$q", "SynPerlSyn1:VariableAttri"},
        {Perl, "if ($p =~ m,^/x,) { $r = 1 }", "m,^/x,", "SynPerlSyn1:StringAttri"},
        {Perl, "if ($p =~ m,^/x,) { $r = 1 }", "$r", "SynPerlSyn1:VariableAttri"},
        // a left shift is no here-document
        {Perl, "my $m = 1<<index($s, 'a');\nmy $t = 3;", "index", "SynPerlSyn1:KeyAttri"},
        {Perl, "my $m = 1<<index($s, 'a');\nmy $t = 3;", "<<", "SynPerlSyn1:SymbolAttri"},
        {Perl, "my $m = 1<<index($s, 'a');\nmy $t = 3;", "$t", "SynPerlSyn1:VariableAttri"},
        {Perl, "$x << 2;\nmy $u;", "$u", "SynPerlSyn1:VariableAttri"},
        // a blank before a quoted terminator
        {Perl, "print << \"EOS\";\nbody $x\nEOS\nmy $after;", "body $x", "SynPerlSyn1:StringAttri"},
        {Perl, "print << \"EOS\";\nbody $x\nEOS\nmy $after;", "$after", "SynPerlSyn1:VariableAttri"},
        // two here-documents on one line: their bodies follow in turn
        {Perl, "print <<A, <<'B';\none\nA\ntwo\nB\nmy $c;", "one", "SynPerlSyn1:StringAttri"},
        {Perl, "print <<A, <<'B';\none\nA\ntwo\nB\nmy $c;", "two", "SynPerlSyn1:StringAttri"},
        {Perl, "print <<A, <<'B';\none\nA\ntwo\nB\nmy $c;", "B", "SynPerlSyn1:StringAttri", 1},
        {Perl, "print <<A, <<'B';\none\nA\ntwo\nB\nmy $c;", "$c", "SynPerlSyn1:VariableAttri"},
        {Perl, "f(<<~X, <<Y);\n  a\n  X\nb\nY\nmy $g;", "b", "SynPerlSyn1:StringAttri", 0},
        {Perl, "f(<<~X, <<Y);\n  a\n  X\nb\nY\nmy $g;", "$g", "SynPerlSyn1:VariableAttri"},
        // a comment between the parts of a bracketed substitution
        {Perl, "s(abc) # note\n(x)g; my $d;", "# note", "SynPerlSyn1:CommentAttri"},
        {Perl, "s(abc) # note\n(x)g; my $d;", "(x)g", "SynPerlSyn1:StringAttri"},
        {Perl, "s(abc) # note\n(x)g; my $d;", "$d", "SynPerlSyn1:VariableAttri"},
        {Perl, "s{a}   {b}; my $d2;", "$d2", "SynPerlSyn1:VariableAttri"},
        // a format's body up to its lone dot
        {Perl, "format STDOUT =\n@<<<< @>>>> 'x\n$name, $v\n.\nmy $e;", "@<<<< @>>>> 'x", "SynPerlSyn1:StringAttri"},
        {Perl, "format STDOUT =\n@<<<< @>>>> 'x\n$name, $v\n.\nmy $e;", "$e", "SynPerlSyn1:VariableAttri"},
        {Perl, "format STDOUT =\n@<<<< @>>>> 'x\n$name, $v\n.\nmy $e;", "format", "SynPerlSyn1:KeyAttri"},
        {Perl, "format =\n@#.##\n$n\n.\nmy $e2;", "$e2", "SynPerlSyn1:VariableAttri"},
        // the glob of the list separator
        {Perl, "local *\" = \\$sep; my $f;", "*\"", "SynPerlSyn1:VariableAttri"},
        {Perl, "local *\" = \\$sep; my $f;", "$f", "SynPerlSyn1:VariableAttri"},
        {Perl, "$a = $b *\"2\";", "\"2\"", "SynPerlSyn1:StringAttri"},
    });
}

// A slash is read by what precedes it, and a closing brace by what it matches, so both need memory
// of earlier tokens.
TEST(Constructs, JavaScript)
{
    // In "`${ {a: 1}.a }`" the first closing brace ends the object literal and only the second
    // ends the substitution; mixing them up would leave w coloured as a string. After a closing
    // parenthesis the word before its opening partner decides: "if (x) /re/" holds a pattern, "(a)
    // / 2 / 3" two divisions. Read as a pattern, "/ 2 /" would turn the 2 into a string.
    check({
        // templates nested in ${...}, and a backtick in a string there
        {JS, "s = `a${`b`}c`; x = 1;", "c`", "SynJScriptSyn1:StringAttri"},
        {JS, "s = `a${`b`}c`; x = 1;", "x", "SynJScriptSyn1:IdentifierAttri"},
        {JS, "s = `a${`b`}c`; x = 1;", "${", "SynJScriptSyn1:SymbolAttri"},
        {JS, "t = `a${\"`\"}b`; y = 2;", "y", "SynJScriptSyn1:IdentifierAttri"},
        {JS, "t = `a${\"`\"}b`; y = 2;", "b`", "SynJScriptSyn1:StringAttri"},
        {JS, "t = `a${ f(`b${c}`) }\nd` + z;", "z", "SynJScriptSyn1:IdentifierAttri"},
        {JS, "t = `a${ f(`b${c}`) }\nd` + z;", "d`", "SynJScriptSyn1:StringAttri"},
        {JS, "t = `${ {a: 1}.a }` + w;", "w", "SynJScriptSyn1:IdentifierAttri"},
        // a #! line at the top
        {JS, "#!/usr/bin/env node\nvar a = 1;", "#!/usr/bin/env node", "SynJScriptSyn1:CommentAttri"},
        {JS, "#!/usr/bin/env node\nvar a = 1;", "var", "SynJScriptSyn1:KeyAttri"},
        // division after ++ and --
        {JS, "a = i++ / 2 / 3;", "2", "SynJScriptSyn1:NumberAttri"},
        {JS, "a = i-- / n / m;", "n", "SynJScriptSyn1:IdentifierAttri"},
        {JS, "a = ++i / 2 / 3;", "3", "SynJScriptSyn1:NumberAttri"},
        // a pattern after the condition of if, while, for
        {JS, "if (x) /re/.test(s) && go();", "/re/", "SynJScriptSyn1:StringAttri"},
        {JS, "while (f(a)) /b+/g.exec(t);", "/b+/g", "SynJScriptSyn1:StringAttri"},
        {JS, "v = (a) / 2 / 3;", "2", "SynJScriptSyn1:NumberAttri"},
    });
}

// The shortest comments, with two or three dashes, must close at their own ">"; otherwise the i
// tag behind them would be coloured as comment.
TEST(Constructs, Html)
{
    // Inside title and textarea, tags and comments are plain text but entities still count. The
    // closing tag is matched without regard to case and may have a blank before its ">". The
    // opening tag may run over a line end, so the state must carry the pending element. A longer
    // name such as "titles" must not start this mode.
    check({
        // empty comments
        {Html, "a <!--> b <i>c</i>", "<!-->", "SynHTMLSyn1:CommentAttri"},
        {Html, "a <!--> b <i>c</i>", "i", "SynHTMLSyn1:KeyAttri", 0},
        {Html, "a <!---> b <i>c</i>", "<!--->", "SynHTMLSyn1:CommentAttri"},
        {Html, "a <!---> b <i>c</i>", "i", "SynHTMLSyn1:KeyAttri", 0},
        // the content of title and textarea is text
        {Html, "<title>a <b> c</title><p>", "<b>", "SynHTMLSyn1:TextAttri"},
        {Html, "<title>a <b> c</title><p>", "p", "SynHTMLSyn1:KeyAttri"},
        {Html, "<title>a <b> c</title><p>", "title", "SynHTMLSyn1:KeyAttri", 1},
        {Html, "<TEXTAREA name=t><i>x</i> &amp;\n<!-- no -->\n</Textarea><b>", "<!-- no -->", "SynHTMLSyn1:TextAttri"},
        {Html, "<TEXTAREA name=t><i>x</i> &amp;\n<!-- no -->\n</Textarea><b>", "&amp;", "SynHTMLSyn1:AndAttri"},
        {Html, "<TEXTAREA name=t><i>x</i> &amp;\n<!-- no -->\n</Textarea><b>", "b", "SynHTMLSyn1:KeyAttri"},
        {Html, "<TEXTAREA name=t><i>x</i> &amp;\n<!-- no -->\n</Textarea><b>", "i", "SynHTMLSyn1:TextAttri"},
        {Html, "<title\n>x <b></title >y", "<b>", "SynHTMLSyn1:TextAttri"},
        {Html, "<title\n>x <b></title >y", "y", "SynHTMLSyn1:TextAttri"},
        {Html, "<titles><b>", "b", "SynHTMLSyn1:KeyAttri"},
    });
}

// The DOCTYPE ends at the first ">" that is outside quotes, comments and the bracketed subset, so
// these contexts have to survive line ends.
TEST(Constructs, Xml)
{
    // In the first text the "]" and ">" inside the quotes are skipped, and the piece from "b>" to
    // the final "]>" must be of one class. Occurrence 1 of "r" is the element after the DOCTYPE. A
    // comment within the subset keeps its own class instead of taking that of the DOCTYPE.
    check({
        // a ']' or '>' in a quoted literal ends neither the subset nor the DOCTYPE
        {Xml, "<!DOCTYPE r [<!ENTITY e \"a]b>\">]><r/>", "b>\">]>", "SynXMLSyn1:DocTypeAttri"},
        {Xml, "<!DOCTYPE r [<!ENTITY e \"a]b>\">]><r/>", "r", "SynXMLSyn1:ElementAttri", 1},
        {Xml, "<!DOCTYPE r [\n<!ENTITY e 'x]'>\n<!ELEMENT r ANY>\n]>\n<r a='1'/>", "]>", "SynXMLSyn1:DocTypeAttri"},
        {Xml, "<!DOCTYPE r [\n<!ENTITY e 'x]'>\n<!ELEMENT r ANY>\n]>\n<r a='1'/>", "a", "SynXMLSyn1:AttributeAttri"},
        {Xml, "<!DOCTYPE r [\n<!-- a ] and > -->\n<!ENTITY e 'x'>\n]>\n<r/>", "<!-- a ] and > -->", "SynXMLSyn1:CommentAttri"},
        {Xml, "<!DOCTYPE r [\n<!-- a ] and > -->\n<!ENTITY e 'x'>\n]>\n<r/>", "<!ENTITY e 'x'>", "SynXMLSyn1:DocTypeAttri"},
        {Xml, "<!DOCTYPE r SYSTEM \"a>b.dtd\"><r/>", "b.dtd\">", "SynXMLSyn1:DocTypeAttri"},
        {Xml, "<!DOCTYPE r SYSTEM \"a>b.dtd\"><r/>", "r", "SynXMLSyn1:ElementAttri", 1},
    });
}

// A name followed by a colon can be a property or a selector with a pseudo-class, and nesting
// allows both inside one block.
TEST(Constructs, Css)
{
    // After the inner "}" the outer block goes on, so margin and left are properties again, while
    // inside @media the names a and b are selectors. The colour row guards the other side:
    // accepting newer, prefixed and custom names must not make an unknown word a known property.
    check({
        // properties again after a nested rule
        {Css, "a { color: red; &:hover { color: blue; } margin: 0; }", "margin", "SynCssSyn1:KeyAttri"},
        {Css, "a { color: red; &:hover { color: blue; } margin: 0; }", "hover", "SynCssSyn1:IdentifierAttri"},
        {Css, "a { color: red; &:hover { color: blue; } margin: 0; }", "blue", "SynCssSyn1:ValueAttri"},
        {Css, "a {\n  .b { top: 0 }\n  left: 1px;\n}\nc { }", "left", "SynCssSyn1:KeyAttri"},
        {Css, "a {\n  .b { top: 0 }\n  left: 1px;\n}\nc { }", "b", "SynCssSyn1:IdentifierAttri"},
        {Css, "a {\n  .b { top: 0 }\n  left: 1px;\n}\nc { }", "c", "SynCssSyn1:IdentifierAttri"},
        {Css, "@media print { a { x: 1 } b { color: red } }", "color", "SynCssSyn1:KeyAttri"},
        {Css, "@media print { a { x: 1 } b { color: red } }", "b", "SynCssSyn1:IdentifierAttri"},
        // today's property names, vendor prefixes, custom properties
        {Css, "p { font-variant-alternates: normal; }", "font-variant-alternates", "SynCssSyn1:KeyAttri"},
        {Css, "p { -webkit-user-select: none; -moz-osx-font-smoothing: auto }", "-webkit-user-select", "SynCssSyn1:KeyAttri"},
        {Css, "p { -webkit-user-select: none; -moz-osx-font-smoothing: auto }", "-moz-osx-font-smoothing", "SynCssSyn1:KeyAttri"},
        {Css, "p { --main-color: #fff; color: var(--main-color) }", "--main-color", "SynCssSyn1:KeyAttri"},
        {Css, "p { inset-inline-start: 0; container-type: size; text-wrap: balance }", "inset-inline-start", "SynCssSyn1:KeyAttri"},
        {Css, "p { inset-inline-start: 0; container-type: size; text-wrap: balance }", "container-type", "SynCssSyn1:KeyAttri"},
        {Css, "p { inset-inline-start: 0; container-type: size; text-wrap: balance }", "text-wrap", "SynCssSyn1:KeyAttri"},
        {Css, "p { colour: red }", "colour", "SynCssSyn1:UndefPropertyAttri"},
    });
}

// Interpolation has to give the string back after the closing brace, and a number may take only
// one decimal point.
TEST(Constructs, Php)
{
    // "1.2.3" splits into the number 1.2, the concatenation dot and the number 3. Occurrence 1 of
    // "." picks that second dot; reading ".3" as a number would fail there.
    check({
        {Php, "<?php $s = \"a ${var} b\"; ?>", "${var}", "SynPHPSyn1:VariableAttri"},
        {Php, "<?php $s = \"a ${var} b\"; ?>", " b\"", "SynPHPSyn1:StringAttri"},
        {Php, "<?php $s = \"a {$o->p} b\"; ?>", "{$o->p}", "SynPHPSyn1:VariableAttri"},
        {Php, "<?php $v = 1.2.3; ?>", "1.2", "SynPHPSyn1:NumberAttri"},
        {Php, "<?php $v = 1.2.3; ?>", ".", "SynPHPSyn1:SymbolAttri", 1},
        {Php, "<?php $v = 1.2.3; ?>", "3", "SynPHPSyn1:NumberAttri"},
        {Php, "<?php $v = 1.5e3 . 2; ?>", "1.5e3", "SynPHPSyn1:NumberAttri"},
    });
}

} // namespace
