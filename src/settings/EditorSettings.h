#pragma once
// editor.ini: the colouring switch and the colour of each configurable
// token class, as a table of keys.
#include <QString>
#include <QVector>

#include "platform/lexers/Highlighter.h"

namespace lex { struct HighlighterSet; class StyleTable; }

namespace pw {

class IniFile;

inline const QString kEditorIniName = QStringLiteral("editor.ini");

// Which of a highlighter's attributes a colour key holds.
enum class ColourRole {
    Named,      // ColourKey::attribute
    Keyword,    // the highlighter's keyword attribute
    Identifier, // the highlighter's identifier attribute
};

struct ColourKey {
    const char* section;
    const char* key;
    lex::LexerId highlighter;
    ColourRole role;
    const char* attribute; // for ColourRole::Named
};

// Every colour key in reading order: [HTML], [JavaScript], [VBScript],
// [PHP], [Perl], [XML]. [XML] Number is read after Key and sets the same
// element names, so it decides their colour.
const QVector<ColourKey>& colourKeys();

// [Syntax] Highlight, default false.
bool readHighlightSwitch(const IniFile& editorIni);
void writeHighlightSwitch(IniFile& editorIni, bool on);

// The token class a colour key sets in `highlighters`: its named attribute
// or the highlighter's keyword or identifier attribute; -1 when the
// highlighter has none.
int colourKeyAttribute(const ColourKey& key, const lex::HighlighterSet& highlighters);

// The colours of the keys' token classes in `styles`, in the order of
// colourKeys() (0 for a key whose class is missing).
QVector<lex::Color> colourKeyValues(const lex::HighlighterSet& highlighters, const lex::StyleTable& styles);
// Sets the token class of each key to its value, key by key in the order of
// colourKeys(), so [XML] Number ends over Key.
void applyColourKeyValues(const lex::HighlighterSet& highlighters, lex::StyleTable& styles,
                          const QVector<lex::Color>& values);
// Writes the values, in the order of colourKeys(), key by key; a refused
// write throws PwError and the keys after it stay unwritten.
void writeColourKeyValues(IniFile& editorIni, const QVector<lex::Color>& values);

enum class ColourTransfer { Read, Write };
// Reads every colour key (default 0, black) into the foreground of its
// token class in `styles`, or writes the foregrounds back in table order.
// The highlighters name the classes. A key whose token class the
// highlighter does not have is read and ignored.
void transferColourKeys(IniFile& editorIni, const lex::HighlighterSet& highlighters, lex::StyleTable& styles,
                        ColourTransfer direction);

} // namespace pw
