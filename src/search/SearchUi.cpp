/*
 * Runs the search commands over one stored search state. A dialog is filled from that state; on OK
 * its values are copied back and a pass starts at once, while the find-again commands run a pass
 * without a dialog. continueFromCaret_ links the two: the dialog sets it from its check box and
 * turns it on after its pass, so that later passes go on from the caret.
 */
#include "search/SearchUi.h"

#include <memory>
#include <stdexcept>

#include "platform/editor/TSynEdit.h"
#include "platform/services/Beep.h"
#include "search/dlgReplaceText.h"
#include "shell/FrameContext.h"

using namespace pw;

SearchUi::SearchUi(TSynEdit& editor, Beep& beep, QWidget& dialogParent)
    : editor_(editor), beep_(beep), dialogParent_(dialogParent)
{
}

void SearchUi::ShowSearchReplaceDialog(bool replace)
{
    // Points to the same object as dialog, which owns it; null for a plain search, so it also
    // tells whether the replacement fields exist.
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

    // Cancel leaves the stored state and continueFromCaret_ as they were.
    if (dialog->exec() != QDialog::Accepted)
        return;

    state_.backwards = dialog->searchBackwards();
    state_.matchCase = dialog->searchCaseSensitive();
    state_.fromCaret = dialog->searchFromCursor();
    state_.selectedOnly = dialog->searchInSelectionOnly();
    state_.wholeWords = dialog->searchWholeWords();
    state_.regex = dialog->searchRegularExpression();
    state_.searchText = dialog->searchText();
    // Already includes the text just searched for: the dialog updates its histories before exec()
    // returns.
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
    // Also reached when the pass found nothing, but not when it throws.
    continueFromCaret_ = true;
}

void SearchUi::DoSearchReplaceText(bool replace, bool backwards)
{
    // The direction comes from the command, so finding backward once does not change the direction
    // stored from the dialog.
    const SearchOptions options = pw::passOptions(state_, continueFromCaret_, replace, backwards);
    editor_.setSearchEngine(pw::passEngine(state_));
    int found = 0;
    try {
        found = editor_.searchReplace(state_.searchText, state_.replaceText, options);
    } catch (const SearchError&) {
        // The error goes on to the caller after the beep; selection and caret are not moved here.
        beep_.information();
        throw;
    }
    if (found != 0)
        return;
    beep_.information();
    // With a selection from 5 to 9, a forward pass leaves both ends at 9 and a backward one at 5.
    // The caret can then be set from selStart() in either case.
    if (backwards)
        editor_.setSelEnd(editor_.selStart());
    else
        editor_.setSelStart(editor_.selEnd());
    editor_.setCaretXY(editor_.selStart());
}

void pw::installSearch(FrameContext& ctx)
{
    if (!ctx.services.beep)
        throw std::logic_error("installSearch: the services have no beep");
    // The dialogs are made for each call; the state lives as long as the
    // window's actions that hold it.
    const auto ui = std::make_shared<SearchUi>(ctx.editor, *ctx.services.beep, ctx.window);
    // Each lambda holds a copy of the shared pointer, so all the items work on one state: a search
    // started from the menu can be continued from the toolbar.
    const auto searchDialog = [ui] { ui->ShowSearchReplaceDialog(false); };
    const auto replaceDialog = [ui] { ui->ShowSearchReplaceDialog(true); };
    const auto findForward = [ui] { ui->DoSearchReplaceText(false, false); };
    const auto findBackward = [ui] { ui->DoSearchReplaceText(false, true); };
    // Menu, toolbar and popup twins.
    for (ItemId id : {items::TBXItem115, items::TBXItem82, items::TBXItem119})
        ctx.actions.on(id, searchDialog);
    for (ItemId id : {items::TBXItem114, items::TBXItem84, items::TBXItem118})
        ctx.actions.on(id, findForward);
    for (ItemId id : {items::TBXItem113, items::TBXItem85, items::TBXItem117})
        ctx.actions.on(id, findBackward);
    for (ItemId id : {items::TBXItem112, items::TBXItem83, items::TBXItem116})
        ctx.actions.on(id, replaceDialog);
}
