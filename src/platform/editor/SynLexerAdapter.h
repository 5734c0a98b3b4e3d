#pragma once
// Paints the tokens of a lex::Highlighter into a QScintilla document.
//
// Lines are lexed one by one; the highlighter state at the start of each
// line is kept as the line's Scintilla line state. After an edit, lexing
// restarts at the first changed line and stops as soon as a line ends in the
// state already stored for the start of the next, previously lexed, line.
// Scintilla asks only for the text it is about to show, so a large page is
// coloured screen by screen.

#include <QColor>
#include <QFont>
#include <Qsci/qscilexercustom.h>
#include <array>
#include <cstdint>
#include <vector>

#include "Highlighter.h"
#include "StyleTable.h"

// Colour of the settings (0x00BBGGRR, or 0xFF0000nn for system colour nn)
// as a QColor; kColorNone gives `none`.
QColor colorFromSetting(lex::Color c, const QColor& none);

class SynLexerAdapter : public QsciLexerCustom {
    Q_OBJECT
public:
    explicit SynLexerAdapter(QObject* parent = nullptr);

    // The highlighter whose tokens are painted; nullptr paints plain text.
    // Not owned.
    void setHighlighter(const lex::Highlighter* h);
    const lex::Highlighter* highlighter() const { return highlighter_; }

    // Base font of every style (bold, italic and underline come from the
    // attributes).
    void setBaseFont(const QFont& font);
    QFont baseFont() const { return baseFont_; }

    // The styles of every highlighter's attributes and their switches.
    const lex::StyleTable& styles() const { return styles_; }
    void setStyles(const lex::StyleTable& styles);
    // One attribute's style, shown at once.
    void setStyle(lex::LexerId lexer, int attr, const lex::Style& style);
    // A highlighter's switch; when it is the one in use, the text is
    // coloured anew (or painted plain).
    void setEnabled(lex::LexerId lexer, bool on);

    // Applies the style table to the editor's styles again, then has the
    // whole text coloured anew (lazily, as shown).
    void refresh();

    // Forgets what was lexed (after the whole text was replaced).
    void restart();

    // Called by the editor just before every insertion and deletion; the
    // lines it adds or removes are counted once it is done.
    void textModified(int position);

    // Scintilla style painting a token of (lexer, attr); 0 for unknown ones.
    int styleFor(lex::LexerId lexer, int attr) const;

    static constexpr int kMaxAttrs = 256;

    // QsciLexer
    const char* language() const override { return "Pagewright"; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    bool defaultEolFill(int style) const override;
    int styleBitsNeeded() const override { return 8; }
    void styleText(int start, int end) override;

private:
    struct StyleDef {
        QColor fore;
        QColor back;
        bool bold = false, italic = false, underline = false;
    };
    void rebuildStyles();
    void applyStyles();
    void applyStyle(int style);
    static StyleDef styleDef(const lex::Style& s);
    bool painting() const;
    void applyPendingEdit();

    const lex::Highlighter* highlighter_ = nullptr;
    lex::StyleTable styles_;
    QFont baseFont_;
    std::array<std::array<std::uint8_t, kMaxAttrs>, static_cast<int>(lex::LexerId::Count)> styleOf_{};
    std::array<StyleDef, 256> styleDefs_{};

    // Lines [0, lexedLines_) were lexed once; their stored start states are
    // those of the last lexing (valid where no edit touched them).
    int lexedLines_ = 0;
    // Lines changed since they were lexed: [dirtyFrom_, dirtyTo_]; -1 none.
    int dirtyFrom_ = -1, dirtyTo_ = -1;
    // The edit announced last: its line and the line count before it.
    int pendingLine_ = -1, pendingLineCount_ = 0;

    std::vector<lex::Token> tokens_;
    std::vector<char> styleBuf_;
};
