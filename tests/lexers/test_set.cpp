// The highlighter set: names, lookups, attribute tables, fixed styles and
// the on/off switches.

#include "Highlighters.h"
#include "StyleTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks that the highlighters of a set can be found by id, name and position, that their
// attribute tables are consistent, and that a separate style table holds their colours and
// switches. A highlighter supplies the lexer id and the attribute index; the style table takes
// that pair and gives back a style, from its defaults or from what setForeground stored. No test
// shares state with another, since each builds its own objects. The last one uses a small
// highlighter defined here, whose returned state reveals which bytes lexLine and lexSpan handed to
// it.
TEST(HighlighterSet, NamesIdsAndLookups)
{
    lex::HighlighterSet set;
    const std::pair<const char*, lex::LexerId> expected[] = {
        {"SynHTMLSyn1", lex::LexerId::Html},      {"SynCssSyn1", lex::LexerId::Css},
        {"SynJScriptSyn1", lex::LexerId::JScript}, {"SynVBScriptSyn1", lex::LexerId::VBScript},
        {"SynPHPSyn1", lex::LexerId::Php},        {"SynXMLSyn1", lex::LexerId::Xml},
        {"SynPerlSyn1", lex::LexerId::Perl},      {"SynMultiSyn1", lex::LexerId::Multi},
    };
    // Entry i must be the highlighter that expected[i] describes. The order must also be that of
    // set.all(), because the loop compares all three by position.
    const lex::Highlighter* members[] = {&set.html, &set.css, &set.jscript, &set.vbscript,
                                         &set.php,  &set.xml, &set.perl,    &set.multi};
    // The bound comes from expected alone, so a row added there needs its member added too, or
    // members[i] reads past its end.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_STREQ(members[i]->name(), expected[i].first);
        EXPECT_EQ(members[i]->id(), expected[i].second);
        // Pointers are compared, so a lookup has to give the set's own member and not an equal
        // object elsewhere.
        EXPECT_EQ(set.byId(expected[i].second), members[i]);
        EXPECT_EQ(set.byName(expected[i].first), members[i]);
        EXPECT_EQ(set.all()[i], members[i]);
        EXPECT_EQ(members[i]->resolve(expected[i].second), members[i]);
    }
    // Count is the enumerator that names no highlighter, and asking for it gives null instead of a
    // member.
    EXPECT_EQ(set.byId(lex::LexerId::Count), nullptr);
    // One differing last character is enough to miss, so names are matched whole and not by
    // prefix.
    EXPECT_EQ(set.byName("SynHTMLSyn2"), nullptr);
    EXPECT_EQ(set.byName(""), nullptr);
    EXPECT_EQ(set.html.resolve(lex::LexerId::Css), nullptr);
    EXPECT_EQ(set.php.resolve(lex::LexerId::Html), nullptr);   // PHP hands no text to HTML
}

// The attributes the settings colour, by highlighter; every highlighter's
// names are unique.
TEST(HighlighterSet, AttributeTables)
{
    lex::HighlighterSet set;
    // These are minimums, not full tables: a highlighter may have further attributes, as XML has
    // CDATAAttri. The multi-language highlighter is left out because only its table size is
    // checked, at the end.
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
        // Must stop the test here, as the rest of the loop body dereferences h.
        ASSERT_NE(h, nullptr);
        for (const std::string& a : attrs)
            EXPECT_GE(h->attributeIndex(a), 0) << a;
        // insert reports false in second when the name is already there, which is how a duplicate
        // shows up. Names have to be unique because attributeIndex can return only one index for a
        // name.
        std::set<std::string> names;
        for (const lex::AttributeInfo& a : h->attributes())
            EXPECT_TRUE(names.insert(a.name).second) << "duplicate " << a.name;
        // An unknown name gives -1, and -1 in turn has no name, so the two lookups agree on what
        // "not found" means.
        EXPECT_EQ(h->attributeIndex("NoSuchAttri"), -1);
        EXPECT_EQ(h->attributeName(-1), nullptr);
        // The table's size is the first index past its end, the closest one that must be refused.
        EXPECT_EQ(h->attributeName(static_cast<int>(h->attributes().size())), nullptr);
        for (const std::string& a : attrs)
            EXPECT_EQ(h->attributeName(h->attributeIndex(a)), a);
    }
    // One attribute for each scheme and one more besides, so a new scheme has to bring its
    // attribute with it.
    EXPECT_EQ(set.multi.attributes().size(), lex::MultiHighlighter::kSchemeCount + 1);
}

TEST(HighlighterSet, KeywordAndIdentifierRoles)
{
    lex::HighlighterSet set;
    // The casts give the list a single element type; pointers to different derived classes would
    // not let the loop deduce one.
    for (lex::Highlighter* h : {static_cast<lex::Highlighter*>(&set.html), static_cast<lex::Highlighter*>(&set.jscript),
                                static_cast<lex::Highlighter*>(&set.vbscript), static_cast<lex::Highlighter*>(&set.php),
                                static_cast<lex::Highlighter*>(&set.perl), static_cast<lex::Highlighter*>(&set.css)}) {
        SCOPED_TRACE(h->name());
        EXPECT_EQ(h->keywordAttribute(), h->attributeIndex("KeyAttri"));
        EXPECT_EQ(h->identifierAttribute(), h->attributeIndex("IdentifierAttri"));
    }
    // XML fills the two roles with element and attribute names, so code that colours "the keyword"
    // of any highlighter must ask for the role and not look up KeyAttri.
    EXPECT_EQ(set.xml.keywordAttribute(), set.xml.attributeIndex("ElementAttri"));
    EXPECT_EQ(set.xml.identifierAttribute(), set.xml.attributeIndex("AttributeAttri"));
    EXPECT_EQ(set.multi.keywordAttribute(), -1);
}

TEST(HighlighterSet, FixedStylesAndBlackDefaults)
{
    lex::HighlighterSet set;
    const lex::StyleTable styles;
    struct Fixed {
        lex::Highlighter* h;
        const char* attr;
        lex::Color fg;
        bool bold, italic;
    };
    // The two Black rows are needed although black looks like a default: attributes not listed
    // here must have WindowText, which is a separate colour value.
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
    // The key includes the highlighter because names repeat between them: CommentAttri is fixed
    // for CSS and for HTML, with different styles.
    std::set<std::pair<const lex::Highlighter*, std::string>> fixedKeys;
    for (const Fixed& f : fixed) {
        SCOPED_TRACE(std::string(f.h->name()) + " " + f.attr);
        const int i = f.h->attributeIndex(f.attr);
        // Stops before a missing name's -1 could be used as a style index.
        ASSERT_GE(i, 0);
        const lex::Style& a = styles.style(f.h->id(), i);
        EXPECT_EQ(a.foreground, f.fg);
        EXPECT_EQ(a.bold, f.bold);
        EXPECT_EQ(a.italic, f.italic);
        EXPECT_EQ(a.background, lex::kColorNone);
        // A fresh table and the static defaults must agree, so either can be used to find what an
        // attribute looks like before any setting is applied.
        EXPECT_EQ(a, lex::StyleTable::defaultStyle(f.h->id(), i));
        fixedKeys.insert({f.h, f.attr});
    }
    // every other attribute of the seven language highlighters is plain, in
    // the window's text colour (black on a light desktop, light on a dark one)
    for (lex::Highlighter* h : set.all()) {
        if (h == &set.multi)
            continue;
        for (const lex::AttributeInfo& info : h->attributes()) {
            if (fixedKeys.count({h, info.name}))
                continue;
            SCOPED_TRACE(std::string(h->name()) + " " + info.name);
            // Here the attribute's own id serves as the index, where the loop above used
            // attributeIndex; both must lead to the same slot.
            const lex::Style& a = styles.style(h->id(), info.id);
            EXPECT_EQ(a.foreground, lex::colors::WindowText);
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
    lex::StyleTable styles;
    EXPECT_TRUE(styles.setForeground(set.jscript, "KeyAttri", lex::colors::Red));
    EXPECT_TRUE(styles.setForeground(set.vbscript, "KeyAttri", lex::colors::Blue));
    // Both highlighters have an attribute called KeyAttri, yet each keeps its own colour, as the
    // lexer id is part of the key.
    EXPECT_EQ(styles.foreground(set.jscript, "KeyAttri"), lex::colors::Red);
    EXPECT_EQ(styles.foreground(set.vbscript, "KeyAttri"), lex::colors::Blue);
    EXPECT_EQ(styles.foreground(set.php, "KeyAttri"), lex::colors::WindowText);
    EXPECT_EQ(styles.foreground(set.jscript, "IdentifierAttri"), lex::colors::Black);
    EXPECT_TRUE(styles.style(lex::LexerId::JScript, lex::JScriptHighlighter::IdentifierAttri).bold);
    // a foreground keeps the rest of the style
    EXPECT_TRUE(styles.setForeground(set.jscript, "IdentifierAttri", lex::colors::Teal));
    EXPECT_TRUE(styles.style(lex::LexerId::JScript, lex::JScriptHighlighter::IdentifierAttri).bold);
    // unknown names change nothing
    const lex::StyleTable before = styles;
    // HTML has no NumberAttri, so the setter returns false and the getter gives an empty optional,
    // which can't be mistaken for a real colour.
    EXPECT_FALSE(styles.setForeground(set.html, "NumberAttri", lex::colors::Red));
    EXPECT_EQ(styles.foreground(set.html, "NumberAttri"), std::nullopt);
    // Compares all attributes of all highlighters with the copy, so a refused write that landed in
    // some other slot would be noticed.
    for (lex::Highlighter* h : set.all())
        for (const lex::AttributeInfo& a : h->attributes())
            EXPECT_EQ(styles.style(h->id(), a.id), before.style(h->id(), a.id));
    // XML: Key and Number both colour the element names; the later wins
    styles.setForeground(lex::LexerId::Xml, set.xml.keywordAttribute(), lex::colors::Green);
    // This writes by name to the slot the line before wrote by index, since XML's keyword
    // attribute is ElementAttri. Green is replaced and Teal is read back through either route.
    styles.setForeground(set.xml, "ElementAttri", lex::colors::Teal);
    EXPECT_EQ(styles.foreground(lex::LexerId::Xml, set.xml.keywordAttribute()), lex::colors::Teal);
    // attributes beyond a table read plain and can be set
    EXPECT_EQ(styles.style(lex::LexerId::Html, 200), lex::Style{});
    // Writing by index involves no name that could be unknown, so the colour is kept even at 200,
    // where a moment ago the style read as plain.
    styles.setForeground(lex::LexerId::Html, 200, lex::colors::Red);
    EXPECT_EQ(styles.foreground(lex::LexerId::Html, 200), lex::colors::Red);
    EXPECT_EQ(styles.style(lex::LexerId::Count, 0), lex::Style{});
}

// Each highlighter has its own switch, all on at start; the multi-language
// one does not follow the switches of the highlighters it uses; no switch
// is part of a highlighter, so its tokens stay as they are.
TEST(HighlighterSet, EnabledSwitches)
{
    lex::HighlighterSet set;
    lex::StyleTable styles;
    for (lex::Highlighter* h : set.all())
        EXPECT_TRUE(styles.enabled(h->id())) << h->name();
    styles.setEnabled(lex::LexerId::Multi, false);
    EXPECT_FALSE(styles.enabled(lex::LexerId::Multi));
    for (lex::Highlighter* h : set.all()) {
        if (h != &set.multi) {
            EXPECT_TRUE(styles.enabled(h->id())) << h->name();
        }
    }
    styles.setEnabled(lex::LexerId::Php, false);
    EXPECT_FALSE(styles.enabled(lex::LexerId::Php));
    // Turning Multi back on must not bring Php back with it; the next two checks would catch a
    // shared or cascading switch.
    styles.setEnabled(lex::LexerId::Multi, true);
    EXPECT_TRUE(styles.enabled(lex::LexerId::Multi));
    EXPECT_FALSE(styles.enabled(lex::LexerId::Php));
    // An id without a highlighter reads as off, although real ids start as on.
    EXPECT_FALSE(styles.enabled(lex::LexerId::Count));
}

// A highlighter implements one function; lexLine and lexSpan reach it, the
// span with offsets from the line's start and earlier tokens left alone.
class OneTokenPerByte : public lex::Highlighter {
public:
    // The order must match kAttributes, because the enumerator is stored in tokens as the index
    // into that table.
    enum Attr : std::uint8_t { TextAttri, AttrCount };
    static constexpr lex::AttributeInfo kAttributes[] = {LEX_ATTRIBUTE(TextAttri)};
    OneTokenPerByte() : Highlighter("Bytes", lex::LexerId::Html, kAttributes) {}

protected:
    lex::State lex(const char* p, std::size_t from, std::size_t to, lex::State in,
                   std::vector<lex::Token>& out) const override
    {
        // i runs over offsets from the start of the line, so a span from 2 to 5 yields tokens
        // starting at 2, 3 and 4, not 0, 1 and 2.
        for (std::size_t i = from; i < to; ++i)
            out.push_back({static_cast<std::uint32_t>(i), 1, lex::LexerId::Html, TextAttri});
        // Encodes the arguments in the result: the state passed in, plus the byte count, plus the
        // first byte. The condition keeps p[from] from being read when the span is empty.
        return in + static_cast<lex::State>(to - from) + (to > from ? static_cast<unsigned char>(p[from]) : 0);
    }
};

TEST(HighlighterSet, OneVirtualServesLineAndSpan)
{
    OneTokenPerByte h;
    const std::string line = "abcdef";
    std::vector<lex::Token> toks{{0, 1, lex::LexerId::Html, 0}}; // earlier tokens stay as they are
    // The state 10 comes in, bytes 2 to 4 are three, and line[2] is 'c', so the sum proves that
    // state, bounds and base pointer all arrived unchanged. The three tokens join the one already
    // there, making four.
    EXPECT_EQ(h.lexSpan(line.data(), 2, 5, 10, toks), 10u + 3u + 'c');
    ASSERT_EQ(toks.size(), 4u);
    EXPECT_EQ(toks[0].start, 0u);
    EXPECT_EQ(toks[1].start, 2u);
    EXPECT_EQ(toks[3].start, 4u);
    toks.clear();
    EXPECT_EQ(h.lexLine(line.data(), line.size(), 0, toks), 6u + 'a');
    EXPECT_EQ(toks.size(), 6u);
    toks.clear();
    EXPECT_EQ(h.lexSpan(line.data(), 5, 2, 0, toks), 0u);   // an inverted span is empty
    EXPECT_TRUE(toks.empty());
    EXPECT_EQ(h.attributeIndex("TextAttri"), 0);
    EXPECT_STREQ(h.name(), "Bytes");
    // The constructor was given no keyword role, and the role then reads as -1, the same value as
    // an unknown attribute.
    EXPECT_EQ(h.keywordAttribute(), -1);
}

} // namespace
