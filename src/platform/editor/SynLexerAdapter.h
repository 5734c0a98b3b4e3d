#pragma once
// Paints the tokens of a lex::Highlighter into a QScintilla document.
//
// The highlighter state at the start of each line is kept as the line's
// Scintilla line state. The states of lines [0, knownStates()] are right for
// the text as it is; after an edit the ones after it are kept as they were,
// and lexing from the edit on stops as soon as a line ends in the state
// stored for the next one, beyond the changed lines.
//
// Scintilla asks for styles from the first unstyled byte up to the end of
// what it shows. When that byte is far above the shown lines (a jump to the
// end of a large page), only the shown lines are coloured, from their stored
// states, and the text above is left for Scintilla to ask for again.
//
// Once every state is known, the text above is styled in slices while the
// window is idle.
//
// The states themselves come from a pass on a thread of its own over a copy
// of the text, chunk by chunk, after the text is replaced, the highlighter
// changes or an edit leaves the states after it unknown; shown lines whose
// states the pass has not reached yet (and that are too far to lex at once)
// stay plain until it has. An edit while the pass runs, never waiting for
// it, keeps what it lexed before the edit's line and drops the rest (what it
// was given after an edit before all of it counts if its first state is
// still the one it started from); it goes on once typing pauses.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <Qsci/qscilexercustom.h>
#include <array>
#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Highlighter.h"
#include "StatePass.h"
#include "StyleTable.h"

class QTimer;

// Colour of the settings (0x00BBGGRR, or 0xFF0000nn for system colour nn)
// as a QColor; kColorNone gives `none`. System colours are the palette's
// (the application's by default).
QColor colorFromSetting(lex::Color c, const QColor& none);
QColor colorFromSetting(lex::Color c, const QColor& none, const QPalette& palette);

class SynLexerAdapter : public QsciLexerCustom {
    Q_OBJECT
public:
    explicit SynLexerAdapter(QObject* parent = nullptr);
    ~SynLexerAdapter() override;

    // The highlighter whose tokens are painted; nullptr paints plain text.
    // Not owned; see Highlighter::retire() for its lifetime.
    void setHighlighter(const lex::Highlighter* h);
    const lex::Highlighter* highlighter() const { return highlighter_; }

    // The palette the system colours (clWindow, clWindowText, ...) and the
    // default ink (its text colour) and paper (its base colour) come from:
    // the application's at creation. Setting it shows its colours at once.
    void setSystemPalette(const QPalette& palette);
    QColor ink() const;
    QColor paper() const;

    // Base font of every style (bold, italic and underline come from the
    // style table).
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

    // Applies the style table to the editor's styles again and has the text
    // coloured anew (lazily, as shown).
    void refresh();

    // Forgets all states (after the whole text was replaced).
    void restart();

    // Called by the editor just before every insertion (of `text`) and
    // deletion of `length` bytes at `position`; the lines it adds or removes
    // are counted once it is done.
    void textModified(int position, int length, bool insertion, const char* text);

    // A line from this many bytes on is lexed again from a point inside it
    // before the first byte to colour (see lex::ResumeSink), and no further
    // than where the states agree again with those before an edit.
    static constexpr std::size_t kLongLine = 16 * 1024;
    // How far apart the points to lex a long line again from are kept
    // (4096 bytes; tests take them closer).
    void setResumeSpacing(std::size_t bytes) { resumeSpacing_ = std::max<std::size_t>(1, bytes); }
    // A point of a long line to lex it again from.
    struct ResumePoint {
        std::size_t offset;   // from the line's start
        lex::State state;
    };

    // Scintilla style painting a token of (lexer, attr); 0 for unknown ones.
    int styleFor(lex::LexerId lexer, int attr) const;

    // Texts from this many bytes on (counted from the first line whose
    // state is not known) are lexed in the background; shorter runs of
    // unknown states are lexed at once when needed. 0: always in the
    // background.
    void setBackgroundFrom(std::size_t bytes) { backgroundFrom_ = bytes; }
    // Whether the background pass is at work (or about to start).
    bool passRunning() const;
    // The start states of lines [0, knownStates()] are known.
    int knownStates() const { return valid_; }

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
    StyleDef styleDef(const lex::Style& s) const;
    bool painting() const;
    void restyle();
    void applyPendingEdit();

    // Line geometry of the document.
    int lineCount() const;
    long lineStart(int line) const;
    lex::State storedState(int line) const;
    // Lexes lines [from, to] from the known state of `from` (from <=
    // knownStates()), storing the states it learns; styles them when `style`.
    // With `style`, it stops once the states agree with those stored again
    // where the lines are still styled as they should be, and has Scintilla
    // go on after those lines.
    void lexLines(int from, int to, bool style);
    // The start state of `line` is `state`, and that of line - 1 is known;
    // `styledNext`: the line is styled from it next. True when it agrees with
    // the stored state beyond the changed lines, so that all stored states
    // are known again.
    bool learn(int line, lex::State state, bool styledNext = false);
    // Makes the state of `line` known by lexing up to it, when that is
    // within the bytes allowed at once.
    bool reachAtOnce(int line);

    // Styling the text above the shown lines, in slices while the window is
    // idle, once all states are known, so that Scintilla asks for no more
    // (it lays lines out anew whenever it has to ask).
    void scheduleCatchUp();
    void catchUp();

    // Background pass.
    // Starts the pass after `delayMs` (0: at the next turn of the event loop).
    void schedulePass(int delayMs);
    void startPass();
    void stopPass();
    void feedPass();
    void passDelivered(lex::StatePass::Result result);

    const lex::Highlighter* highlighter_ = nullptr;
    // Its guard: once it is retired, the highlighter may be gone and is not
    // used any more (the text is painted plain).
    std::shared_ptr<lex::UseGuard> guard_;
    bool usable() const { return highlighter_ && !guard_->retired; }
    lex::StyleTable styles_;
    QPalette palette_;
    QFont baseFont_;
    std::array<std::array<std::uint8_t, kMaxAttrs>, static_cast<int>(lex::LexerId::Count)> styleOf_{};
    std::array<StyleDef, 256> styleDefs_{};

    // The start states of lines [0, valid_] are right. Those of lines
    // (valid_, stale_] are stored from an earlier text; lines from edited_
    // on have not changed since.
    int valid_ = 0, stale_ = 0, edited_ = 0;
    // Lines [0, styled_) are styled as lexing them from their stored states
    // gives, but perhaps for those in [wrongFrom_, wrongTo_) (lines changed
    // by edits, or whose stored state changed without them being styled).
    int styled_ = 0;
    // Lines [islandFrom_, islandTo_), shown far below styled_, are styled so
    // too (but for the wrong ones).
    int islandFrom_ = 0, islandTo_ = 0;
    int wrongFrom_ = 0, wrongTo_ = 0;
    void markWrong(int from, int to);
    // Styled as its stored state gives (in the styled lines from the top or
    // the island, and not a wrong one).
    bool styledRight(int line) const
    {
        return (line < styled_ || (line >= islandFrom_ && line < islandTo_)) &&
               !(line >= wrongFrom_ && line < wrongTo_);
    }
    // The edit announced last: its line and the line count before it.
    int pendingLine_ = -1, pendingLineCount_ = 0;
    bool shownPlain_ = false; // shown lines were left plain for the pass

    std::size_t backgroundFrom_ = 512 * 1024;
    std::unique_ptr<lex::StatePass> pass_;
    QTimer* passTimer_ = nullptr;
    QTimer* catchUpTimer_ = nullptr;
    bool shownOnly_ = false;   // shown lines were styled apart from the text above
    std::uint64_t generation_ = 0;
    bool passActive_ = false;
    int feedLine_ = 0;     // the next line to hand to the pass
    bool firstChunk_ = false;
    // The chunks handed over and not yet delivered: their first lines as the
    // text is numbered now (edits before them shift them), and the state the
    // next one delivered starts from; it counts only if that is still the
    // known state of its first line.
    struct InFlight {
        int firstLine;
        int lineCount;
        int limit; // its states count up to the start of this line (an edit after it)
    };
    std::deque<InFlight> inFlight_;
    bool passClosing_ = false; // an edit cut the pass short: nothing more is handed over
    void passEdited(int line, int delta);
    lex::State expectedStart_ = 0;
    // Copies the bytes [from, to) of the document without moving its gap.
    void copyText(long from, long to, std::string& out) const;

    std::vector<lex::Token> tokens_;
    std::vector<char> styleBuf_;

    // The points to lex a long line again from, of the long line styled last.
    struct LongLine {
        long start = -1;              // the line's start in the document
        lex::State startState = 0;    // the state it was lexed from
        lex::State endState = 0;      // and the one it ended in
        bool styled = false;          // styled whole as lexing gives, but for the text edited since
        std::vector<ResumePoint> points;   // ascending
        // The text changed since it was styled: [editedFrom, editedTo) of the line as it is.
        long editedFrom = LONG_MAX, editedTo = -1;
    };
    LongLine longLine_;
    std::size_t resumeSpacing_ = 4096;
    void longLineEdited(long position, long length, bool insertion, const char* text);
    // Lexes the long line at `pos` (n bytes before its line end, its next
    // line at `next`) from a point before its first byte not styled
    // (`endStyled`, of the document) and styles what changed; the state at
    // its end.
    lex::State lexLongLine(long pos, std::size_t n, long next, lex::State state, long endStyled);
};
