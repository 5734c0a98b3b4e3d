#pragma once
// The search commands: the search and replace dialogs over the stored search
// state, and the passes that find forward and backward again without one.
#include <QString>

#include "search/SearchState.h"

namespace pw { class Beep; }
class FrameContext;
class QWidget;
class TSynEdit;

class SearchUi {
public:
    // The dialogs open over `dialogParent`; nothing found sounds `beep`.
    SearchUi(TSynEdit& editor, pw::Beep& beep, QWidget& dialogParent);

    // Opens the search dialog (or the replace dialog) filled from the state;
    // on OK stores what it holds and, with a search text, runs a pass.
    void ShowSearchReplaceDialog(bool replace);
    // One search or replace pass with the stored state. Nothing found (or
    // an empty search text): the beep, and the selection collapses onto its
    // end (onto its start when backwards). A regular expression that fails
    // sounds the beep and throws its SearchError; the text is unchanged.
    void DoSearchReplaceText(bool replace, bool backwards);

    const pw::SearchState& state() const { return state_; }
    bool continueFromCaret() const { return continueFromCaret_; }

private:
    TSynEdit& editor_;
    pw::Beep& beep_;
    QWidget& dialogParent_;
    pw::SearchState state_;
    // false: the next pass covers the whole scope; true: it starts at the caret.
    bool continueFromCaret_ = false;
};

// Installs the search commands into the main window: "Найти", "Искать
// вперед", "Искать назад" and "Заменить" of the "&Правка" menu, the
// standard toolbar and the editor's popup menu.
namespace pw { void installSearch(FrameContext& ctx); }
