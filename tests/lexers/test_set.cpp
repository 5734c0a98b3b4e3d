// The highlighter set: names, lookups, attribute tables, fixed styles and
// the on/off switches.

#include "Highlighters.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

TEST(HighlighterSet, NamesIdsAndLookups)
{
    lex::HighlighterSet set;
    const std::pair<const char*, lex::LexerId> expected[] = {
        {"SynHTMLSyn1", lex::LexerId::Html},      {"SynCssSyn1", lex::LexerId::Css},
        {"SynJScriptSyn1", lex::LexerId::JScript}, {"SynVBScriptSyn1", lex::LexerId::VBScript},
        {"SynPHPSyn1", lex::LexerId::Php},        {"SynXMLSyn1", lex::LexerId::Xml},
        {"SynPerlSyn1", lex::LexerId::Perl},      {"SynMultiSyn1", lex::LexerId::Multi},
    };
    const lex::Highlighter* members[] = {&set.html, &set.css, &set.jscript, &set.vbscript,
                                         &set.php,  &set.xml, &set.perl,    &set.multi};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_STREQ(members[i]->name(), expected[i].first);
        EXPECT_EQ(members[i]->id(), expected[i].second);
        EXPECT_EQ(set.byId(expected[i].second), members[i]);
        EXPECT_EQ(set.byName(expected[i].first), members[i]);
        EXPECT_EQ(set.all()[i], members[i]);
        EXPECT_EQ(members[i]->resolve(expected[i].second), members[i]);
    }
    EXPECT_EQ(set.byId(lex::LexerId::Count), nullptr);
    EXPECT_EQ(set.byName("SynHTMLSyn2"), nullptr);
    EXPECT_EQ(set.byName(""), nullptr);
    EXPECT_EQ(set.html.resolve(lex::LexerId::Css), nullptr);
    EXPECT_EQ(set.php.resolve(lex::LexerId::Html), &set.html);
}

// The attributes the settings colour, by highlighter; every highlighter's
// names are unique.
TEST(HighlighterSet, AttributeTables)
{
    lex::HighlighterSet set;
    const std::map<std::string, std::vector<std::string>> required = {
        {"SynHTMLSyn1", {"KeyAttri", "IdentifierAttri", "AndAttri", "UndefKeyAttri", "CommentAttri", "SymbolAttri",
                         "SpaceAttri", "TextAttri", "ValueAttri"}},
        {"SynCssSyn1", {"KeyAttri", "IdentifierAttri", "CommentAttri", "NumberAttri", "StringAttri", "SymbolAttri",
                        "SpaceAttri", "ValueAttri"}},
        {"SynJScriptSyn1", {"KeyAttri", "IdentifierAttri", "NumberAttri", "StringAttri", "CommentAttri", "SymbolAttri",
                            "SpaceAttri"}},
        {"SynVBScriptSyn1", {"KeyAttri", "IdentifierAttri", "NumberAttri", "StringAttri", "CommentAttri",
                             "SymbolAttri", "SpaceAttri"}},
        {"SynPHPSyn1", {"KeyAttri", "IdentifierAttri", "NumberAttri", "StringAttri", "CommentAttri", "SymbolAttri",
                        "SpaceAttri", "VariableAttri"}},
        {"SynPerlSyn1", {"KeyAttri", "IdentifierAttri", "NumberAttri", "StringAttri", "CommentAttri", "SymbolAttri",
                         "SpaceAttri", "VariableAttri"}},
        {"SynXMLSyn1", {"ElementAttri", "AttributeAttri", "NamespaceAttributeAttri", "CommentAttri", "SymbolAttri",
                        "TextAttri", "SpaceAttri"}},
    };
    for (const auto& [name, attrs] : required) {
        SCOPED_TRACE(name);
        lex::Highlighter* h = set.byName(name);
        ASSERT_NE(h, nullptr);
        for (const std::string& a : attrs)
            EXPECT_GE(h->attributeIndex(a), 0) << a;
        std::set<std::string> names;
        for (const lex::Attribute& a : h->attributes())
            EXPECT_TRUE(names.insert(a.name).second) << "duplicate " << a.name;
        EXPECT_EQ(h->attributeIndex("NoSuchAttri"), -1);
        EXPECT_EQ(h->attribute("NoSuchAttri"), nullptr);
    }
    EXPECT_EQ(set.multi.attributes().size(), lex::MultiHighlighter::kSchemeCount + 1);
}

TEST(HighlighterSet, KeywordAndIdentifierRoles)
{
    lex::HighlighterSet set;
    for (lex::Highlighter* h : {static_cast<lex::Highlighter*>(&set.html), static_cast<lex::Highlighter*>(&set.jscript),
                                static_cast<lex::Highlighter*>(&set.vbscript), static_cast<lex::Highlighter*>(&set.php),
                                static_cast<lex::Highlighter*>(&set.perl), static_cast<lex::Highlighter*>(&set.css)}) {
        SCOPED_TRACE(h->name());
        EXPECT_EQ(h->keywordAttribute(), h->attributeIndex("KeyAttri"));
        EXPECT_EQ(h->identifierAttribute(), h->attributeIndex("IdentifierAttri"));
    }
    EXPECT_EQ(set.xml.keywordAttribute(), set.xml.attributeIndex("ElementAttri"));
    EXPECT_EQ(set.xml.identifierAttribute(), set.xml.attributeIndex("AttributeAttri"));
    EXPECT_EQ(set.multi.keywordAttribute(), -1);
}

TEST(HighlighterSet, FixedStylesAndBlackDefaults)
{
    lex::HighlighterSet set;
    struct Fixed {
        lex::Highlighter* h;
        const char* attr;
        lex::Color fg;
        bool bold, italic;
    };
    const Fixed fixed[] = {
        {&set.css, "CommentAttri", lex::colors::Gray, false, false},
        {&set.css, "NumberAttri", lex::colors::Fuchsia, false, false},
        {&set.css, "KeyAttri", lex::colors::Navy, false, false},
        {&set.css, "StringAttri", lex::colors::Blue, true, false},
        {&set.css, "SymbolAttri", lex::colors::Navy, true, false},
        {&set.html, "CommentAttri", lex::colors::Black, false, true},
        {&set.html, "SymbolAttri", lex::colors::Navy, false, false},
        {&set.jscript, "IdentifierAttri", lex::colors::Black, true, false},
        {&set.jscript, "SymbolAttri", lex::colors::Green, true, false},
    };
    std::set<std::pair<const lex::Highlighter*, std::string>> fixedKeys;
    for (const Fixed& f : fixed) {
        SCOPED_TRACE(std::string(f.h->name()) + " " + f.attr);
        const lex::Attribute* a = f.h->attribute(f.attr);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->foreground, f.fg);
        EXPECT_EQ(a->bold, f.bold);
        EXPECT_EQ(a->italic, f.italic);
        EXPECT_EQ(a->background, lex::kColorNone);
        fixedKeys.insert({f.h, f.attr});
    }
    // every other attribute of the seven language highlighters is plain black
    for (lex::Highlighter* h : set.all()) {
        if (h == &set.multi)
            continue;
        for (const lex::Attribute& a : h->attributes()) {
            if (fixedKeys.count({h, a.name}))
                continue;
            SCOPED_TRACE(std::string(h->name()) + " " + a.name);
            EXPECT_EQ(a.foreground, lex::colors::Black);
            EXPECT_EQ(a.background, lex::kColorNone);
            EXPECT_FALSE(a.bold);
            EXPECT_FALSE(a.italic);
            EXPECT_FALSE(a.underline);
        }
    }
}

TEST(HighlighterSet, ForegroundsSetOneByOne)
{
    lex::HighlighterSet set;
    set.jscript.attribute("KeyAttri")->foreground = lex::colors::Red;
    set.vbscript.attribute("KeyAttri")->foreground = lex::colors::Blue;
    EXPECT_EQ(set.jscript.attribute("KeyAttri")->foreground, lex::colors::Red);
    EXPECT_EQ(set.vbscript.attribute("KeyAttri")->foreground, lex::colors::Blue);
    EXPECT_EQ(set.php.attribute("KeyAttri")->foreground, lex::colors::Black);
    EXPECT_EQ(set.jscript.attribute("IdentifierAttri")->foreground, lex::colors::Black);
    EXPECT_TRUE(set.jscript.attribute("IdentifierAttri")->bold);
    // XML: Key and Number both colour the element names; the later wins
    set.xml.attributes()[static_cast<std::size_t>(set.xml.keywordAttribute())].foreground = lex::colors::Green;
    set.xml.attribute("ElementAttri")->foreground = lex::colors::Teal;
    EXPECT_EQ(set.xml.attributes()[static_cast<std::size_t>(set.xml.keywordAttribute())].foreground, lex::colors::Teal);
}

// Each highlighter has its own switch, all on at start; a switch changes no
// tokens (the editor shows the text plain), and the multi-language one does
// not follow the switches of the highlighters it uses.
TEST(HighlighterSet, EnabledSwitches)
{
    lex::HighlighterSet set;
    for (lex::Highlighter* h : set.all())
        EXPECT_TRUE(h->enabled()) << h->name();
    set.multi.setEnabled(false);
    EXPECT_FALSE(set.multi.enabled());
    for (lex::Highlighter* h : set.all())
        if (h != &set.multi) {
            EXPECT_TRUE(h->enabled()) << h->name();
        }
    set.php.setEnabled(false);
    EXPECT_FALSE(set.php.enabled());
    EXPECT_FALSE(set.multi.enabled());
    set.multi.setEnabled(true);
    EXPECT_TRUE(set.multi.enabled());
    EXPECT_FALSE(set.php.enabled());

    const std::string line = "<p>x</p><style>p{}</style>";
    std::vector<lex::Token> before, after;
    set.multi.lexLine(line.data(), line.size(), 0, before);
    set.html.setEnabled(false);
    set.css.setEnabled(false);
    set.multi.lexLine(line.data(), line.size(), 0, after);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].attr, after[i].attr);
        EXPECT_EQ(before[i].lexer, after[i].lexer);
    }
}

// A highlighter that implements only lexLine gets a lexSpan that lexes the
// span as a line and shifts the offsets.
class OneTokenPerByte : public lex::Highlighter {
public:
    OneTokenPerByte() { addAttribute("TextAttri"); }
    const char* name() const override { return "Bytes"; }
    lex::LexerId id() const override { return lex::LexerId::Html; }
    lex::State lexLine(const char* p, std::size_t n, lex::State in, std::vector<lex::Token>& out) const override
    {
        for (std::size_t i = 0; i < n; ++i)
            out.push_back({static_cast<std::uint32_t>(i), 1, lex::LexerId::Html, 0});
        return in + static_cast<lex::State>(n) + (n ? static_cast<unsigned char>(p[0]) : 0);
    }
};

TEST(HighlighterSet, DefaultSpanShiftsOffsets)
{
    OneTokenPerByte h;
    const std::string line = "abcdef";
    std::vector<lex::Token> toks{{0, 1, lex::LexerId::Html, 0}}; // earlier tokens stay as they are
    EXPECT_EQ(h.lexSpan(line.data(), 2, 5, 10, toks), 10u + 3u + 'c');
    ASSERT_EQ(toks.size(), 4u);
    EXPECT_EQ(toks[0].start, 0u);
    EXPECT_EQ(toks[1].start, 2u);
    EXPECT_EQ(toks[3].start, 4u);
    EXPECT_EQ(h.attributeIndex("TextAttri"), 0);
}

} // namespace
