/*
 * Maps the colour keys of editor.ini to highlighter attributes and moves colours between the file,
 * a style table and plain value lists. One table of keys, built on first use, drives every
 * transfer. Each key is resolved to an attribute index by colourKeyAttribute when it is needed, so
 * the table itself depends on no highlighter set. Value lists carry no key names and are matched
 * to the table by position alone.
 */
#include "settings/EditorSettings.h"

#include "platform/core/IniFile.h"
#include "platform/lexers/Highlighters.h"
#include "platform/lexers/StyleTable.h"

namespace pw {

namespace {
const QString kSyntax = QStringLiteral("Syntax");
const QString kHighlight = QStringLiteral("Highlight");

void addLanguage(QVector<ColourKey>& keys, const char* section, lex::LexerId id)
{
    // Keyword and identifier are found through their role, so they carry no attribute name; the
    // other three are looked up by name. The section pointer is stored as it is, so it must
    // outlive the table, as a string literal does.
    keys << ColourKey{section, "Key", id, ColourRole::Keyword, ""}
         << ColourKey{section, "Ident", id, ColourRole::Identifier, ""}
         << ColourKey{section, "Number", id, ColourRole::Named, "NumberAttri"}
         << ColourKey{section, "String", id, ColourRole::Named, "StringAttri"}
         << ColourKey{section, "Comment", id, ColourRole::Named, "CommentAttri"};
}

QVector<ColourKey> fillColourKeys()
{
    using lex::LexerId;
    QVector<ColourKey> keys = {
        {"HTML", "Tags", LexerId::Html, ColourRole::Named, "KeyAttri"},
        {"HTML", "Ident", LexerId::Html, ColourRole::Named, "IdentifierAttri"},
        {"HTML", "Symbol", LexerId::Html, ColourRole::Named, "AndAttri"},
        {"HTML", "Undef", LexerId::Html, ColourRole::Named, "UndefKeyAttri"},
        {"HTML", "Comment", LexerId::Html, ColourRole::Named, "CommentAttri"},
    };
    addLanguage(keys, "JavaScript", LexerId::JScript);
    addLanguage(keys, "VBScript", LexerId::VBScript);
    addLanguage(keys, "PHP", LexerId::Php);
    addLanguage(keys, "Perl", LexerId::Perl);
    // XML uses the same five key names as the languages above, but Number and String stand for
    // element and namespace attributes here, so addLanguage does not fit.
    keys << ColourKey{"XML", "Key", LexerId::Xml, ColourRole::Keyword, ""}
         << ColourKey{"XML", "Ident", LexerId::Xml, ColourRole::Identifier, ""}
         << ColourKey{"XML", "Number", LexerId::Xml, ColourRole::Named, "ElementAttri"}
         << ColourKey{"XML", "String", LexerId::Xml, ColourRole::Named, "NamespaceAttributeAttri"}
         << ColourKey{"XML", "Comment", LexerId::Xml, ColourRole::Named, "CommentAttri"};
    return keys;
}
} // namespace

const QVector<ColourKey>& colourKeys()
{
    // The table has 30 keys, five per section: HTML takes positions 0 to 4, JavaScript 5 to 9, and
    // XML 25 to 29. Reordering it changes the meaning of every value list.
    static const QVector<ColourKey> keys = fillColourKeys();
    return keys;
}

bool readHighlightSwitch(const IniFile& editorIni)
{
    return editorIni.readBool(kSyntax, kHighlight, false);
}

void writeHighlightSwitch(IniFile& editorIni, bool on)
{
    editorIni.writeBool(kSyntax, kHighlight, on);
}

int colourKeyAttribute(const ColourKey& key, const lex::HighlighterSet& highlighters)
{
    // A set without this highlighter gives the same -1 as a missing attribute, so callers need
    // only one test.
    const lex::Highlighter* h = highlighters.byId(key.highlighter);
    if (!h)
        return -1;
    switch (key.role) {
    case ColourRole::Keyword: return h->keywordAttribute();
    case ColourRole::Identifier: return h->identifierAttribute();
    case ColourRole::Named: break;
    }
    return h->attributeIndex(key.attribute);
}

QVector<lex::Color> colourKeyValues(const lex::HighlighterSet& highlighters, const lex::StyleTable& styles)
{
    QVector<lex::Color> values;
    for (const ColourKey& k : colourKeys()) {
        const int attr = colourKeyAttribute(k, highlighters);
        // A missing class still adds a value. Leaving it out would shift every later colour to the
        // wrong key.
        values << (attr >= 0 ? styles.foreground(k.highlighter, attr) : 0);
    }
    return values;
}

void applyColourKeyValues(const lex::HighlighterSet& highlighters, lex::StyleTable& styles,
                          const QVector<lex::Color>& values)
{
    const QVector<ColourKey>& keys = colourKeys();
    // The shorter of the two lists ends the loop: keys without a value keep their colour, and
    // surplus values are ignored.
    for (int i = 0; i < keys.size() && i < values.size(); ++i) {
        const int attr = colourKeyAttribute(keys[i], highlighters);
        if (attr >= 0)
            styles.setForeground(keys[i].highlighter, attr, values[i]);
    }
}

void writeColourKeyValues(IniFile& editorIni, const QVector<lex::Color>& values)
{
    const QVector<ColourKey>& keys = colourKeys();
    // No highlighter is consulted here, so a key is written even when its token class is missing,
    // unlike in transferColourKeys.
    for (int i = 0; i < keys.size() && i < values.size(); ++i)
        editorIni.writeInteger(QLatin1String(keys[i].section), QLatin1String(keys[i].key), values[i]);
}

void transferColourKeys(IniFile& editorIni, const lex::HighlighterSet& highlighters, lex::StyleTable& styles,
                        ColourTransfer direction)
{
    for (const ColourKey& k : colourKeys()) {
        const int attr = colourKeyAttribute(k, highlighters);
        const QString section = QLatin1String(k.section);
        const QString key = QLatin1String(k.key);
        if (direction == ColourTransfer::Read) {
            // A key absent from the file reads as 0 and is applied like any other value, so it
            // replaces the colour that the style table held before.
            const int colour = editorIni.readInteger(section, key, 0);
            if (attr >= 0)
                styles.setForeground(k.highlighter, attr, colour);
        } else if (attr >= 0) {
            // Keys without a token class are not written, so whatever the file holds for them
            // stays.
            editorIni.writeInteger(section, key, styles.foreground(k.highlighter, attr));
        }
    }
}

} // namespace pw
