#pragma once
// Red wavy underlines under the misspelt words of the page's text
// (TextWords.h says what is text), in an indicator of the editor, which
// leaves the text's colours alone.
//
// Nothing waits for the check: the lines on the screen are checked first,
// in slices of a few milliseconds right after an edit or a scroll; the rest
// of the text in the same slices once typing has paused. The state of the
// scan at each line start is kept, so an edit rechecks its own lines and
// lexes on only until the states agree with the ones stored. Lines longer
// than kLongLine bytes are checked only in the pause, not at each key.
#include <QObject>
#include <QPoint>
#include <cstdint>
#include <string>
#include <vector>

#include "TextWords.h"

class QTimer;
class TSynEdit;
namespace lex { class Highlighter; struct Token; }
namespace pw { class WordChecker; }

class SpellMarks : public QObject {
    Q_OBJECT
public:
    // A child of the editor; the checker must outlive it.
    SpellMarks(TSynEdit& editor, pw::WordChecker& checker);
    ~SpellMarks() override;

    // Off: every mark goes and nothing is checked.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }

    // Byte positions of the document, as the editor's textBytes counts them.
    struct Range {
        long from = -1, to = -1;
        bool valid() const { return from >= 0 && to > from; }
        bool operator==(const Range& o) const { return from == o.from && to == o.to; }
    };
    // The marked word at (or just before) a position; invalid when none.
    Range markAt(long pos) const;
    Range markAtCaret() const;
    // The marked word under a point of the editor's viewport.
    Range markAtPoint(const QPoint& viewportPos) const;
    // Every marked word in order.
    std::vector<Range> marks() const;
    QString wordOf(Range r) const;
    // The word replaced, as one undo step (raises the change event).
    void replace(Range r, const QString& text);
    // Every line is checked anew (the dictionary changed).
    void recheckAll();

    // Lines remain to be checked.
    bool busy() const;
    // Checks everything left at once (tests; after a change of dictionary).
    void finish();

    // The editor's indicator that draws the marks.
    int indicator() const { return indicator_; }

    static constexpr std::size_t kLongLine = 64 * 1024;
    // Longest slice of work between two turns of the event loop, and the
    // typing pause after which the text off the screen is checked.
    static constexpr int kSliceMs = 4;
    static constexpr int kPauseMs = 300;

private:
    void onModified(int position, int modificationType, const char* text, int length, int linesAdded, int line,
                    int foldNow, int foldPrev, int token, int annotationLinesAdded);
    void applyPendingEdit();
    void reset();
    void schedule();
    void slice();
    // The pending edit applied; false when there is nothing to check with.
    bool ready();
    // Checks the unchecked lines of [from, to], lexing up to them as needed,
    // until `deadlineNs` (0: no limit); true when none is left there.
    bool work(int from, int to, bool inPause, qint64 deadlineNs);
    // Lexes line `line` (whose start state is known), checking its words
    // when `check`; stores the state at its end for the next line.
    void scan(int line, bool check);
    void markLine(int line, const std::string& bytes, const std::vector<pw::spelling::WordSpan>& words);
    int lineCount() const;
    void lineBytes(int line, std::string& out) const;
    std::pair<int, int> shownLines() const;
    bool highlighterChanged();
    void clearMarks();

    TSynEdit& editor_;
    pw::WordChecker& checker_;
    bool enabled_ = false;
    int indicator_ = -1;
    const lex::Highlighter* highlighter_ = nullptr;

    // Per line: the scan state at its start, and whether its marks are
    // right for that state. States of lines [0, known_] are right; after an
    // edit, those of (editEnd_, staleKnown_] are probably still right and
    // are taken as right once a line there ends in its stored state.
    std::vector<pw::spelling::ScanState> start_;
    std::vector<std::uint8_t> checked_;
    int known_ = 0;
    int staleKnown_ = 0;
    int editEnd_ = -1;
    int firstUnchecked_ = 0;   // no line before it is unchecked

    // The edit announced last: its line and the line count before it.
    int pendingLine_ = -1;
    int pendingLineCount_ = 0;

    bool paused_ = false;      // typing has paused: the whole text is checked
    QTimer* sliceTimer_ = nullptr;
    QTimer* pauseTimer_ = nullptr;

    std::string bytes_;
    std::vector<pw::spelling::WordSpan> words_;
    std::vector<lex::Token> tokens_;
};
