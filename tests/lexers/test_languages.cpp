// Token classes of each language on small typical fragments.

#include "Highlighters.h"
#include "LexTestUtil.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// Checks the token classes of seven languages on small fragments. Each test builds a
// HighlighterSet and passes one of its highlighters with a table to runCases(), which colours a
// row's text afresh through lextest::lexAll() and compares the attribute that lextest::attrOf()
// finds for the fragment. Rows are independent, so they can be added or reordered freely. The PHP
// test goes on to check the highlighter's name as well, and to use a highlighter that stands
// outside a set.
struct Case {
    const char* text;
    // Found by byte search, so a short fragment hits its first appearance anywhere, even inside a
    // longer word. Check this before adding a row, and set occurrence if an earlier hit is in the
    // way.
    const char* fragment;
    // Holds no highlighter name, because attrOf() cuts it off. These rows therefore don't tell
    // which highlighter a token belongs to.
    const char* expected; // attribute name
    int occurrence = 0;
};

// The highlighter comes from the caller, whose set must live through the call.
void runCases(const lex::Highlighter& h, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        // Names the row in failure messages, also in those that lexAll() raises when tokens leave
        // a gap, overlap or are empty.
        SCOPED_TRACE(std::string(h.name()) + " | " + c.text + " | " + c.fragment);
        const lextest::Lexed l = lextest::lexAll(h, c.text);
        // If the fragment covers tokens of different classes, attrOf() returns the full joined
        // names, which can't equal a bare attribute name. A match thus means one class for the
        // whole fragment.
        EXPECT_EQ(lextest::attrOf(l, c.fragment, c.occurrence), c.expected);
    }
}

// The same character changes class with its place: a blank within a tag is SpaceAttri, while the
// blank after a comment belongs to the text.
TEST(LexerTokens, Html)
{
    lex::HighlighterSet set;
    // An entity may lack its semicolon, as "&nbsp" does, but a lone "&" or a "&#" without digits
    // stays text. Likewise "<" before a blank opens no tag; the last row checks just the first "<"
    // of its text, not the one in "3<4". The Cyrillic word is matched by its bytes, which must all
    // fall into text.
    runCases(set.html, {
        {"<p class=\"txt\">Привет &amp; мир</p>", "p", "KeyAttri"},
        {"<p class=\"txt\">Привет &amp; мир</p>", "<", "SymbolAttri"},
        {"<p class=\"txt\">Привет &amp; мир</p>", "</", "SymbolAttri"},
        {"<p class=\"txt\">Привет &amp; мир</p>", ">", "SymbolAttri"},
        {"<p class=\"txt\">Привет &amp; мир</p>", "class", "IdentifierAttri"},
        {"<p class=\"txt\">Привет &amp; мир</p>", "=", "SymbolAttri"},
        {"<p class=\"txt\">Привет &amp; мир</p>", "\"txt\"", "ValueAttri"},
        {"<p class=\"txt\">Привет &amp; мир</p>", "Привет", "TextAttri"},
        {"<p class=\"txt\">Привет &amp; мир</p>", "&amp;", "AndAttri"},
        {"a &#8470; b &#xA0; c &nbsp d", "&#8470;", "AndAttri"},
        {"a &#8470; b &#xA0; c &nbsp d", "&#xA0;", "AndAttri"},
        {"a &#8470; b &#xA0; c &nbsp d", "&nbsp", "AndAttri"},
        {"fish & chips &# x", "&", "TextAttri"},
        {"fish & chips &# x", "&#", "TextAttri"},
        {"<TABLE BORDER=0><Tr>", "TABLE", "KeyAttri"},
        {"<TABLE BORDER=0><Tr>", "Tr", "KeyAttri"},
        {"<TABLE BORDER=0><Tr>", "0", "ValueAttri"},
        {"<blah x='1'/><my:tag>", "blah", "UndefKeyAttri"},
        {"<blah x='1'/><my:tag>", "'1'", "ValueAttri"},
        {"<blah x='1'/><my:tag>", "/>", "SymbolAttri"},
        {"<blah x='1'/><my:tag>", "my:tag", "UndefKeyAttri"},
        {"x <!-- note <b> --> y", "<!-- note <b> -->", "CommentAttri"},
        {"x <!-- note <b> --> y", " y", "TextAttri"},
        {"<!DOCTYPE html>", "!DOCTYPE", "KeyAttri"},
        {"<!DOCTYPE html>", "html", "IdentifierAttri"},
        {"<img src=a.png alt=\"\">", " ", "SpaceAttri"},
        {"<img src=a.png alt=\"\">", "a.png", "ValueAttri"},
        {"a < b and 3<4", "<", "TextAttri"},
    });
}

// Whether a word is a selector, a property or a value depends on the braces and colons before it,
// so most texts here are complete rules.
TEST(LexerTokens, Css)
{
    lex::HighlighterSet set;
    // One rule that passes through selector, property and value in turn. Fragments are looked up
    // by first appearance, so a change to this text can move the hit of several rows.
    const char* rule = ".card > h2 { font: bold 1.2em/1.4 \"DejaVu Sans\", sans-serif; color: #c0c0c0 !important; }";
    // In "1.2em/1.4" the unit belongs to the first number and the slash separates two numbers. A
    // sign or a percent mark is part of the number too, as in "-4px" and "50%". The unquoted
    // address in url(...) counts as a string although url itself is a value. For "<!--" only the
    // marker is checked, not the rest of its line.
    runCases(set.css, {
        {rule, "card", "IdentifierAttri"},
        {rule, "h2", "IdentifierAttri"},
        {rule, "{", "SymbolAttri"},
        {rule, "font", "KeyAttri"},
        {rule, ":", "SymbolAttri"},
        {rule, "bold", "ValueAttri"},
        {rule, "1.2em", "NumberAttri"},
        {rule, "1.4", "NumberAttri"},
        {rule, "\"DejaVu Sans\"", "StringAttri"},
        {rule, "sans-serif", "ValueAttri"},
        {rule, "color", "KeyAttri"},
        {rule, "#c0c0c0", "NumberAttri"},
        {rule, "important", "KeyAttri"},
        {"p { colour: red; margin: -4px 50%; }", "colour", "UndefPropertyAttri"},
        {"p { colour: red; margin: -4px 50%; }", "-4px", "NumberAttri"},
        {"p { colour: red; margin: -4px 50%; }", "50%", "NumberAttri"},
        {"a:hover { x: 1 } /* done */", "hover", "IdentifierAttri"},
        {"a:hover { x: 1 } /* done */", "/* done */", "CommentAttri"},
        {"@media (max-width: 800px) { .c { padding: 4px; } }", "@media", "KeyAttri"},
        {"@media (max-width: 800px) { .c { padding: 4px; } }", "c", "IdentifierAttri"},
        {"@media (max-width: 800px) { .c { padding: 4px; } }", "padding", "KeyAttri"},
        {"@media (max-width: 800px) { .c { padding: 4px; } }", "800px", "NumberAttri"},
        {"body { background: url(img/bg.png) no-repeat; }", "img/bg.png", "StringAttri"},
        {"body { background: url(img/bg.png) no-repeat; }", "url", "ValueAttri"},
        {"<!-- p { } -->", "<!--", "CommentAttri"},
    });
}

// Covers the word classes, numbers, strings, templates and both uses of the slash.
TEST(LexerTokens, JScript)
{
    lex::HighlighterSet set;
    // In the replace() text the slashes number 0 to 3: 0 opens the pattern, 1 stands inside the
    // brackets and must not close it, 2 closes it, and 3 is the first division. A template is cut
    // at its substitution: "`t " is string, "${" and "}" are symbols, x is an ordinary name, and
    // occurrence 1 of the backtick is the closing one, string again. An HTML comment opener makes
    // a comment of the rest of the line.
    runCases(set.jscript, {
        {"var el = document.getElementById('sec-1'); // find", "var", "KeyAttri"},
        {"var el = document.getElementById('sec-1'); // find", "el", "IdentifierAttri"},
        {"var el = document.getElementById('sec-1'); // find", "document", "NonReservedKeyAttri"},
        {"var el = document.getElementById('sec-1'); // find", "'sec-1'", "StringAttri"},
        {"var el = document.getElementById('sec-1'); // find", "(", "SymbolAttri"},
        {"var el = document.getElementById('sec-1'); // find", "// find", "CommentAttri"},
        {"for (i = 0x1F; i < 1.5e3; i++) {}", "0x1F", "NumberAttri"},
        {"for (i = 0x1F; i < 1.5e3; i++) {}", "1.5e3", "NumberAttri"},
        {"for (i = 0x1F; i < 1.5e3; i++) {}", "for", "KeyAttri"},
        {"x = \"a \\\" b\" + y;", "\"a \\\" b\"", "StringAttri"},
        {"x = \"a \\\" b\" + y;", "y", "IdentifierAttri"},
        {"s = a.replace(/<[^>/]+>/g, ''); t = a / b / c;", "/<[^>/]+>/g", "StringAttri"},
        {"s = a.replace(/<[^>/]+>/g, ''); t = a / b / c;", "b", "IdentifierAttri", 0},
        {"s = a.replace(/<[^>/]+>/g, ''); t = a / b / c;", "/", "SymbolAttri", 3},
        {"return /ab+c/i.test(s);", "/ab+c/i", "StringAttri"},
        {"el.onclick = null; if (true) {}", "onclick", "EventAttri"},
        {"el.onclick = null; if (true) {}", "null", "KeyAttri"},
        {"el.onclick = null; if (true) {}", "true", "KeyAttri"},
        {"a = `t ${x}` ; /* c */ b", "`t ", "StringAttri"},
        {"a = `t ${x}` ; /* c */ b", "${", "SymbolAttri"},
        {"a = `t ${x}` ; /* c */ b", "x", "IdentifierAttri"},
        {"a = `t ${x}` ; /* c */ b", "}", "SymbolAttri"},
        {"a = `t ${x}` ; /* c */ b", "`", "StringAttri", 1},
        {"a = `t ${x}` ; /* c */ b", "/* c */", "CommentAttri"},
        {"<!-- hide", "<!-- hide", "CommentAttri"},
        {"$el = _x1;", "$el", "IdentifierAttri"},
    });
}

// Keywords are recognised in other letter cases too, so IF and THEN count as much as Dim and End.
TEST(LexerTokens, VBScript)
{
    lex::HighlighterSet set;
    // A doubled quote inside a string doesn't end it: of the three quotes after "hi", two form one
    // literal quote and the third closes the string. "&" starts a number when H or O with digits
    // follows, and a date between "#" signs is coloured as a number. Rem opens a comment only as a
    // whole word, so Remove stays an identifier.
    runCases(set.vbscript, {
        {"Dim x : x = MsgBox(\"He said \"\"hi\"\"\", vbOKOnly) ' ask", "Dim", "KeyAttri"},
        {"Dim x : x = MsgBox(\"He said \"\"hi\"\"\", vbOKOnly) ' ask", "x", "IdentifierAttri"},
        {"Dim x : x = MsgBox(\"He said \"\"hi\"\"\", vbOKOnly) ' ask", "MsgBox", "KeyAttri"},
        {"Dim x : x = MsgBox(\"He said \"\"hi\"\"\", vbOKOnly) ' ask", "\"He said \"\"hi\"\"\"", "StringAttri"},
        {"Dim x : x = MsgBox(\"He said \"\"hi\"\"\", vbOKOnly) ' ask", "' ask", "CommentAttri"},
        {"Dim x : x = MsgBox(\"He said \"\"hi\"\"\", vbOKOnly) ' ask", "(", "SymbolAttri"},
        {"IF a THEN b = &HFF + 12.5 + &O17", "IF", "KeyAttri"},
        {"IF a THEN b = &HFF + 12.5 + &O17", "THEN", "KeyAttri"},
        {"IF a THEN b = &HFF + 12.5 + &O17", "&HFF", "NumberAttri"},
        {"IF a THEN b = &HFF + 12.5 + &O17", "12.5", "NumberAttri"},
        {"IF a THEN b = &HFF + 12.5 + &O17", "&O17", "NumberAttri"},
        {"Rem a remark", "Rem a remark", "CommentAttri"},
        {"d = #1/2/2006# : Remove = 1", "#1/2/2006#", "NumberAttri"},
        {"d = #1/2/2006# : Remove = 1", "Remove", "IdentifierAttri"},
        {"End Sub", "End", "KeyAttri"},
        {"End Sub", "Sub", "KeyAttri"},
    });
}

// PHP is lexed both inside its tags and in the text around them, and the closing tag has to be
// seen even within a line comment.
TEST(LexerTokens, Php)
{
    lex::HighlighterSet set;
    // Begins and ends outside PHP, so this one line shows the change into code and back. It is
    // used again below with a highlighter of its own.
    const char* line = "<b><?php echo $name . \"Hi $who\"; // say ?> <i>";
    // The comment stops before "?>", giving "// say " and then a keyword. A variable in a
    // double-quoted string is a token of its own, so only "Hi " with its opening quote is string;
    // in the Perl table below such a string stays whole. The last text has no closing tag and
    // simply ends in its comment.
    runCases(set.php, {
        {line, "<?php", "KeyAttri"},
        {line, "echo", "KeyAttri"},
        {line, "$name", "VariableAttri"},
        {line, ".", "SymbolAttri"},
        {line, "\"Hi ", "StringAttri"},
        {line, "$who", "VariableAttri"},
        {line, "// say ", "CommentAttri"},
        {line, "?>", "KeyAttri"},
        {"<? if ($a == 0x1F) { print 'x'; } ?>", "<?", "KeyAttri"},
        {"<? if ($a == 0x1F) { print 'x'; } ?>", "if", "KeyAttri"},
        {"<? if ($a == 0x1F) { print 'x'; } ?>", "0x1F", "NumberAttri"},
        {"<? if ($a == 0x1F) { print 'x'; } ?>", "'x'", "StringAttri"},
        {"<?php FUNCTION Foo() { RETURN NULL; } /* c */ ?>", "FUNCTION", "KeyAttri"},
        {"<?php FUNCTION Foo() { RETURN NULL; } /* c */ ?>", "Foo", "IdentifierAttri"},
        {"<?php FUNCTION Foo() { RETURN NULL; } /* c */ ?>", "/* c */", "CommentAttri"},
        {"<?= $x ?>", "<?=", "KeyAttri"},
        {"<?php # hash comment", "# hash comment", "CommentAttri"},
    });
    // the PHP highlighter colours the whole text: around the PHP blocks
    // with its own inline text, not as HTML
    const lextest::Lexed l = lextest::lexAll(set.php, line);
    // Uses classOf() rather than attrOf(), since here the highlighter's name is the point. The
    // whole tag must be one class of text, not split into symbols and a key as the HTML
    // highlighter does.
    EXPECT_EQ(lextest::classOf(l, "<b>"), "SynPHPSyn1:TextAttri");
    EXPECT_EQ(lextest::classOf(l, " <i>"), "SynPHPSyn1:TextAttri");
    // Catches a token of another highlighter anywhere in the line, also where no row looks.
    // rfind() with position 0 tests for a prefix: it gives 0 on a match and npos otherwise.
    for (const lextest::Span& s : l.spans)
        EXPECT_EQ(s.cls.rfind("SynPHPSyn1:", 0), 0u) << s.cls;
    // Belongs to no HighlighterSet, so it must resolve its own token ids; lexAll() reports a fault
    // if resolve() gives null.
    lex::PhpHighlighter alone;
    const lextest::Lexed a = lextest::lexAll(alone, line);
    // The class names must be the same as within a set, including the instance name before the
    // colon.
    EXPECT_EQ(lextest::classOf(a, "<b>"), "SynPHPSyn1:TextAttri");
    EXPECT_EQ(lextest::classOf(a, "echo"), "SynPHPSyn1:KeyAttri");
}

// Namespace declarations have classes of their own for name and value, apart from ordinary
// attributes.
TEST(LexerTokens, Xml)
{
    lex::HighlighterSet set;
    // Holds most constructs in a single line, each meant to be found by its first appearance;
    // "r:root", for instance, hits the opening tag.
    const char* doc = "<?xml version=\"1.0\"?><r:root xmlns:r=\"urn:x\" id='7'>a &amp; {b}<![CDATA[<x>]]><!-- c --></r:root>";
    // Braces have no meaning here, either in text or in a quoted value. The whole DOCTYPE, inner
    // declaration included, is one class, so the ">" that ends the declaration must not end it.
    // "note" appears twice in there, which makes occurrence 2 the element. Both "xmlns" alone and
    // "xmlns:r" count as namespace declarations.
    runCases(set.xml, {
        {doc, "<?xml version=\"1.0\"?>", "ProcessingInstructionAttri"},
        {doc, "r:root", "ElementAttri"},
        {doc, "xmlns:r", "NamespaceAttributeAttri"},
        {doc, "\"urn:x\"", "NamespaceAttributeValueAttri"},
        {doc, "id", "AttributeAttri"},
        {doc, "'7'", "AttributeValueAttri"},
        {doc, "&amp;", "EntityRefAttri"},
        {doc, "{b}", "TextAttri"},
        {doc, "<![CDATA[<x>]]>", "CDATAAttri"},
        {doc, "<!-- c -->", "CommentAttri"},
        {doc, "</", "SymbolAttri"},
        {"<!DOCTYPE note [<!ELEMENT note (#PCDATA)>]><note/>", "<!DOCTYPE note [<!ELEMENT note (#PCDATA)>]>", "DocTypeAttri"},
        {"<!DOCTYPE note [<!ELEMENT note (#PCDATA)>]><note/>", "note", "ElementAttri", 2},
        {"<a xmlns=\"u\" b=\"{x}\"/>", "xmlns", "NamespaceAttributeAttri"},
        {"<a xmlns=\"u\" b=\"{x}\"/>", "\"{x}\"", "AttributeValueAttri"},
    });
}

// Letters such as q, s and m open quoting constructs only in some places, and "%", "/" and "#"
// have several readings as well.
TEST(LexerTokens, Perl)
{
    lex::HighlighterSet set;
    // In the qw text occurrence 0 of "q" lies in "qw" and occurrence 1 is the hash key before
    // "=>", a plain name; likewise "%" is first the sigil of %h, then the operator. In the text
    // with $#arr two slashes enclose the pattern, so occurrence 2 is the division, and neither "#"
    // there starts a comment. Braces nest in "m{a{2}b}x", so the inner pair doesn't end it. The
    // doubled backslash in "$name\\n" keeps the text on one line.
    runCases(set.perl, {
        {"my $x = 42; # answer", "my", "KeyAttri"},
        {"my $x = 42; # answer", "$x", "VariableAttri"},
        {"my $x = 42; # answer", "42", "NumberAttri"},
        {"my $x = 42; # answer", "# answer", "CommentAttri"},
        {"my $x = 42; # answer", "=", "SymbolAttri"},
        {"print \"Hello, $name\\n\" if @list > 0x1f;", "\"Hello, $name\\n\"", "StringAttri"},
        {"print \"Hello, $name\\n\" if @list > 0x1f;", "@list", "VariableAttri"},
        {"print \"Hello, $name\\n\" if @list > 0x1f;", "0x1f", "NumberAttri"},
        {"print \"Hello, $name\\n\" if @list > 0x1f;", "if", "KeyAttri"},
        {"$s =~ s/foo/bar/gi; $t =~ m{a{2}b}x;", "s/foo/bar/gi", "StringAttri"},
        {"$s =~ s/foo/bar/gi; $t =~ m{a{2}b}x;", "m{a{2}b}x", "StringAttri"},
        {"$s =~ s/foo/bar/gi; $t =~ m{a{2}b}x;", "$t", "VariableAttri"},
        {"my @w = qw(a b c); my %h = (q => 1); $r = $a % $b;", "qw(a b c)", "StringAttri"},
        {"my @w = qw(a b c); my %h = (q => 1); $r = $a % $b;", "%h", "VariableAttri"},
        {"my @w = qw(a b c); my %h = (q => 1); $r = $a % $b;", "q", "IdentifierAttri", 1},
        {"my @w = qw(a b c); my %h = (q => 1); $r = $a % $b;", "%", "SymbolAttri", 1},
        {"if ($line =~ /^\\s*#/) { $n = $#arr / 2; }", "/^\\s*#/", "StringAttri"},
        {"if ($line =~ /^\\s*#/) { $n = $#arr / 2; }", "$#arr", "VariableAttri"},
        {"if ($line =~ /^\\s*#/) { $n = $#arr / 2; }", "/", "SymbolAttri", 2},
        {"tr/a-z/A-Z/; $_ = $1; $obj->s(1);", "tr/a-z/A-Z/", "StringAttri"},
        {"tr/a-z/A-Z/; $_ = $1; $obj->s(1);", "$_", "VariableAttri"},
        {"tr/a-z/A-Z/; $_ = $1; $obj->s(1);", "$1", "VariableAttri"},
        {"tr/a-z/A-Z/; $_ = $1; $obj->s(1);", "s", "IdentifierAttri", 0},
        {"sub foo { return $Pkg::var; }", "sub", "KeyAttri"},
        {"sub foo { return $Pkg::var; }", "foo", "IdentifierAttri"},
        {"sub foo { return $Pkg::var; }", "$Pkg::var", "VariableAttri"},
    });
}

} // namespace
