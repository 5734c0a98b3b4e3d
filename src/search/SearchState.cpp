/*
 * Converts the dialogs' histories between list and text, and turns the stored search state into
 * the options and engine of one pass.
 */
#include "search/SearchState.h"

#include <QRegularExpression>

namespace pw {

// With "foo", "bar" in the list, the text "BAR" gives "BAR", "foo".
QStringList historyAfterOk(QStringList list, const QString& text)
{
    if (text.isEmpty())
        return list;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].compare(text, Qt::CaseInsensitive) == 0) {
            list.removeAt(i);
            break;
        }
    }
    list.prepend(text);
    return list;
}

QString historyText(const QStringList& list)
{
    return list.mid(0, kHistoryEntries).join(QStringLiteral("\r\n"));
}

QStringList historyEntries(const QString& text)
{
    if (text.isEmpty())
        return {};
    // CR LF comes first in the pattern; otherwise it would count as two breaks with an empty entry
    // between them.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (lines.last().isEmpty())
        lines.removeLast();   // a break after the last entry opens no entry
    return lines;
}

SearchOptions passOptions(const SearchState& state, bool continueFromCaret, bool replace, bool backwards)
{
    SearchOptions o;
    if (replace)
        o |= SearchOptions(SearchOption::Replace) | SearchOption::ReplaceAll | SearchOption::Prompt;
    if (backwards)
        o |= SearchOption::Backwards;
    if (state.matchCase)
        o |= SearchOption::MatchCase;
    // The caller's flag decides here, not state.fromCaret, because a repeated search goes on from
    // the caret even if the dialog's box was unchecked.
    if (!continueFromCaret)
        o |= SearchOption::EntireScope;
    if (state.selectedOnly)
        o |= SearchOption::SelectedOnly;
    if (state.wholeWords)
        o |= SearchOption::WholeWord;
    return o;
}

SearchEngine passEngine(const SearchState& state)
{
    return state.regex ? SearchEngine::Regex : SearchEngine::Plain;
}

} // namespace pw
