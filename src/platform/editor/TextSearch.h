#pragma once
// Types of the editor control's search and replace (TSynEdit::searchReplace).
// Header only, so that the search logic can name them without the widgets.
#include <QFlags>
#include <QString>

#include "PwError.h"

// The engine a search runs with: the text as it stands, or a regular
// expression (Perl syntax, PCRE2 through QRegularExpression).
enum class SearchEngine { Plain, Regex };

enum class SearchOption {
    MatchCase = 0x01,
    WholeWord = 0x02,     // an occurrence neither starts nor ends inside a word
    Backwards = 0x04,     // towards the start of the text
    EntireScope = 0x08,   // the whole scope from its start (end when backwards), not from the caret
    SelectedOnly = 0x10,  // the scope is the selection; ignored without one
    Replace = 0x20,
    ReplaceAll = 0x40,    // with Replace: every occurrence of the scope at once
    // Ask before each replacement. The editor asks only when a confirmation
    // handler is attached, and it offers none: every occurrence is replaced.
    Prompt = 0x80,
};
Q_DECLARE_FLAGS(SearchOptions, SearchOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(SearchOptions)

// A place in the text: column and line, both counted from 1 like the caret's.
struct CaretPos {
    int x = 1;
    int y = 1;
    friend bool operator==(CaretPos a, CaretPos b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(CaretPos a, CaretPos b) { return !(a == b); }
};

// A regular expression that cannot be compiled, or whose search was stopped
// by the match limit or the time budget. Thrown before anything changed; the
// message names the expression and the reason, in Russian.
class SearchError : public PwError {
public:
    enum class Reason { InvalidPattern, MatchLimit, TimeBudget };
    SearchError(QString message, Reason reason) : PwError(std::move(message)), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};
