#include "SearchUi.h"

#include <memory>

#include "TSynEdit.h"
#include "platform/services/Beep.h"
#include "search/dlgReplaceText.h"

SearchUi::SearchUi(TSynEdit& editor, Beep& beep, QWidget& dialogParent)
    : editor_(editor), beep_(beep), dialogParent_(dialogParent)
{
}

void SearchUi::ShowSearchReplaceDialog(bool replace)
{
    TTextReplaceDialog* replaceDialog = nullptr;
    std::unique_ptr<TTextSearchDialog> dialog;
    if (replace)
        dialog.reset(replaceDialog = new TTextReplaceDialog(&dialogParent_));
    else
        dialog = std::make_unique<TTextSearchDialog>(&dialogParent_);

    // The regular-expression box is not filled: it opens unchecked.
    dialog->setSearchBackwards(state_.backwards);
    dialog->setSearchCaseSensitive(state_.matchCase);
    dialog->setSearchFromCursor(state_.fromCaret);
    dialog->setSearchInSelectionOnly(state_.selectedOnly);
    dialog->setSearchText(state_.searchText);
    dialog->setSearchTextHistory(state_.searchHistory);
    if (replaceDialog) {
        replaceDialog->setReplaceText(state_.replaceText);
        replaceDialog->setReplaceTextHistory(state_.replaceHistory);
    }
    dialog->setSearchWholeWords(state_.wholeWords);

    if (dialog->exec() != QDialog::Accepted)
        return;

    state_.backwards = dialog->searchBackwards();
    state_.matchCase = dialog->searchCaseSensitive();
    state_.fromCaret = dialog->searchFromCursor();
    state_.selectedOnly = dialog->searchInSelectionOnly();
    state_.wholeWords = dialog->searchWholeWords();
    state_.regex = dialog->searchRegularExpression();
    state_.searchText = dialog->searchText();
    state_.searchHistory = dialog->searchTextHistory();
    if (replaceDialog) {
        state_.replaceText = replaceDialog->replaceText();
        state_.replaceHistory = replaceDialog->replaceTextHistory();
    }
    dialog.reset();

    continueFromCaret_ = state_.fromCaret;
    if (state_.searchText.isEmpty())
        return;
    DoSearchReplaceText(replace, state_.backwards);
    continueFromCaret_ = true;
}

void SearchUi::DoSearchReplaceText(bool replace, bool backwards)
{
    const SearchOptions options = search::passOptions(state_, continueFromCaret_, replace, backwards);
    editor_.setSearchEngine(search::passEngine(state_));
    int found = 0;
    try {
        found = editor_.searchReplace(state_.searchText, state_.replaceText, options);
    } catch (const SearchError&) {
        beep_.information();
        throw;
    }
    if (found != 0)
        return;
    beep_.information();
    if (backwards)
        editor_.setSelEnd(editor_.selStart());
    else
        editor_.setSelStart(editor_.selEnd());
    editor_.setCaretXY(editor_.selStart());
}
