/*
 * Connects eight menu items to eight highlighters through one table, which serves both to register
 * the handlers and to move the check mark.
 */
#include "shell/HighlighterMenu.h"

#include <QAction>

#include "platform/editor/TSynEdit.h"
#include "platform/lexers/Highlighters.h"
#include "shell/FrameContext.h"

void pw::installHighlighterMenu(FrameContext& ctx)
{
    struct Row { ItemId item; lex::LexerId highlighter; };
    static const Row rows[] = {
        {items::TBXItem101, lex::LexerId::Multi}, {items::TBXItem105, lex::LexerId::Html},
        {items::TBXItem104, lex::LexerId::Css},   {items::TBXItem103, lex::LexerId::JScript},
        {items::TBXItem102, lex::LexerId::VBScript}, {items::TBXItem127, lex::LexerId::Php},
        {items::TBXItem129, lex::LexerId::Xml},   {items::TBXItem128, lex::LexerId::Perl},
    };
    for (const Row& chosen : rows) {
        // The row is captured by value because the loop variable ends with each pass; ctx is
        // captured by reference and must outlive the handlers.
        ctx.actions.on(chosen.item, [&ctx, chosen] {
            // Writing every item's state leaves exactly one checked.
            for (const Row& r : rows)
                ctx.actions[r.item].setChecked(r.item == chosen.item);
            ctx.editor.setHighlighter(ctx.highlighters.byId(chosen.highlighter));
        });
    }
}
