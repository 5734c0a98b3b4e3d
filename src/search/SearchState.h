#pragma once
// The search state the main window keeps for the whole process (never
// saved), the rules of the search dialogs' histories, and the option set of
// one search or replace pass.
#include <QString>
#include <QStringList>

#include "platform/editor/TextSearch.h"

namespace pw {

struct SearchState {
    bool backwards = false;
    bool matchCase = false;
    bool fromCaret = false;
    bool selectedOnly = false;
    bool wholeWords = false;
    bool regex = false;
    QString searchText;
    QString searchHistory;    // at most kHistoryEntries entries, newest first, joined by CR LF
    QString replaceText;
    QString replaceHistory;
};

inline constexpr int kHistoryEntries = 10;

// A history list after OK with `text` in its box: the text moves to the top.
// An entry that equals it but for letter case is dropped, so the text keeps
// its new letter case; the other entries keep their order. An empty text
// leaves the list alone. The list is not cut here.
QStringList historyAfterOk(QStringList list, const QString& text);

// The first kHistoryEntries entries (fewer if the list is shorter), joined
// by CR LF with none after the last.
QString historyText(const QStringList& list);

// The lines of a history text (CR LF, LF or CR between them).
QStringList historyEntries(const QString& text);

// The editor options of one pass: replace, replace all and prompt when
// replacing; backwards from the command; match case, selected only and
// whole word from the state; entire scope unless the pass continues from
// the caret.
SearchOptions passOptions(const SearchState& state, bool continueFromCaret, bool replace, bool backwards);

SearchEngine passEngine(const SearchState& state);

} // namespace pw
