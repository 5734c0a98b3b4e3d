#pragma once
// Red wavy underlines under the misspelt words of the page's text
// (TextWords.h says what is text), in an indicator of the editor, which
// leaves the text's colours alone.
//
// Nothing waits for the check: the lines on the screen are checked first,
// in slices of a few milliseconds right after an edit or a scroll; the rest
// of the text in the same slices once typing has paused. The state of the
// scan at each line start is kept, so an edit rechecks its own lines and
// lexes on only until the states agree with the ones stored.
//
// A line of kLongLine bytes or more is checked in stretches between points
// inside it, where the scan's state is kept (every few kilobytes, where the
// highlighter can start lexing again): the part of it on the screen after
// each key, the rest in the pause, each slice stopping at a point. An edit
// rechecks the stretch around it, scanning on only until the state at a
// point after the edit agrees with the one stored there. A stretch the
// highlighter offered no point in is scanned in one go, in the pause.
//
// The answers of the dictionary are kept for the words asked last.
#include <QObject>
#include <QPoint>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "TextWords.h"
#include "WordCache.h"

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

    static constexpr std::size_t kLongLine = 16 * 1024;
    // Longest slice of work between two turns of the event loop, and the
    // typing pause after which the text off the screen is checked.
    static constexpr int kSliceMs = 4;
    static constexpr int kPauseMs = 300;
    // How far apart the points of a long line are kept (4096 bytes; tests
    // take them closer).
    void setPointSpacing(std::size_t bytes) { pointSpacing_ = std::max<std::size_t>(1, bytes); }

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
    // until `deadlineNs` (0: no limit); true when none is left there. Of a
    // long line, while typing goes on, only the part on the screen.
    bool work(int from, int to, bool inPause, qint64 deadlineNs);
    // Lexes line `line` (whose start state is known), checking its words
    // when `check` (of a long line while typing goes on, the part on the
    // screen); stores the state at its end for the next line. False when
    // the deadline came first.
    bool scan(int line, bool check, bool inPause, qint64 deadlineNs);
    void markLine(int line, const std::string& bytes, const std::vector<pw::spelling::WordSpan>& words);
    // The marks of positions [from, to) are those of the words (offsets from
    // `base`) in [first, last).
    void setMarks(long from, long to, long base, const pw::spelling::WordSpan* first,
                  const pw::spelling::WordSpan* last);
    int lineCount() const;
    long lineLength(int line) const;
    long breakEnd(int line) const;   // where the line's break ends
    void lineBytes(int line, std::string& out) const;
    std::pair<int, int> shownLines() const;
    bool highlighterChanged();
    void clearMarks();

    // A long line's points: the scan's state at each, and whether the marks
    // up to the next point (or the line's end) are right.
    struct Point {
        std::uint32_t offset = 0;   // from the line's start
        bool checked = false;
        pw::spelling::ScanState state = 0;
    };
    struct LongLine {
        std::vector<Point> points;   // ascending, the first at 0
        // The states of points [0, valid) are right; those after are from
        // before an edit and count once a state scanned at one of them from
        // `editedTo` on agrees with it.
        std::size_t valid = 1;
        std::uint32_t editedTo = 0;
        bool endKnown = false;       // `end` is the state at the line's end when all points are right
        pw::spelling::ScanState end = 0;
        bool scanned = false;        // the scan reached the line's end once
        bool complete() const;
    };
    struct Run;
    // Scans the long line `line` (whose start state is known) until the
    // words of bytes [goalFrom, goalTo) are checked and, with `needEnd`, the
    // state at its end is known; false when the deadline came first.
    bool scanLong(int line, std::size_t goalFrom, std::size_t goalTo, bool needEnd, qint64 deadlineNs);
    // While typing goes on, the stretch from point i is not scanned.
    static bool tooLongWhileTyping(const LongLine& l, std::size_t i, std::size_t n);
    // The point to scan the long line from next for that, or npos.
    std::size_t nextRun(const LongLine& l, std::size_t n, std::size_t goalFrom, std::size_t goalTo, bool needEnd) const;
    // Bytes of the long line around the part of it on the screen.
    std::pair<std::size_t, std::size_t> shownPart(int line) const;
    // A long line's points follow an edit of its text: the insertion once
    // it is made, the deletion before.
    void longLineInserted(long position, long length, bool linesChanged);
    // The long line at a position, if it is one kept, and its start.
    std::map<int, LongLine>::iterator longLineAt(long position, long& start);
    void longLineDeleting(long position, long length);
    void longLineEdited(LongLine& l, long offset, long length, bool insertion);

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

    // The edit announced last: its line and the line count before it; an
    // insertion's place and length.
    int pendingLine_ = -1;
    int pendingLineCount_ = 0;
    long pendingInsertAt_ = -1;
    long pendingInsertLength_ = 0;

    bool paused_ = false;      // typing has paused: the whole text is checked
    bool checkAfterPaint_ = false;   // the lines on the screen once it shows an edit
    QTimer* sliceTimer_ = nullptr;
    QTimer* pauseTimer_ = nullptr;

    std::map<int, LongLine> long_;   // by line
    std::size_t pointSpacing_ = 4096;
    pw::WordCache cache_;

    std::string bytes_;
    std::vector<pw::spelling::WordSpan> words_, misspelt_;
    std::vector<lex::Token> tokens_;
};
