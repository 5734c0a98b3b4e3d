/*
 * Connects undo, redo, cut, copy and paste to their menu, toolbar and popup items and keeps the
 * enabled state of some of them in line with the editor. The constructor wires the items from one
 * table. After that the state moves along two paths: the commands adjust items as they run, and
 * the editor's historyChanged signal runs syncUndoRedoItems().
 */
#include "shell/EditCommands.h"

#include <QAction>

#include "platform/editor/TSynEdit.h"
#include "shell/FrameContext.h"

using namespace items;

EditCommands::EditCommands(FrameContext& ctx) : ctx_(ctx)
{
    struct Row { ItemId menu, tool, popup; void (EditCommands::*command)(); void (TSynEdit::*op)(); };
    const Row rows[] = {
        {TBXItem19, TBXItem12, TBXItem13, &EditCommands::UndoCommand, &TSynEdit::undoStep},
        {TBXItem20, TBXItem11, TBXItem15, &EditCommands::RedoCommand, &TSynEdit::redoStep},
        {TBXItem23, TBXItem2, TBXItem18, &EditCommands::CutCommand, &TSynEdit::cutToClipboard},
        {TBXItem22, TBXItem4, TBXItem17, &EditCommands::CopyCommand, &TSynEdit::copyToClipboard},
        {TBXItem21, TBXItem3, TBXItem16, &EditCommands::PasteCommand, &TSynEdit::pasteFromClipboard},
    };
    TSynEdit& editor = ctx_.editor;
    for (const Row& r : rows) {
        // The lambdas capture copies of the member pointers, since the table ends with the
        // constructor.
        const auto command = r.command;
        const auto op = r.op;
        ctx_.actions.on(r.menu, [this, command] { (this->*command)(); });
        ctx_.actions.on(r.tool, [this, command] { (this->*command)(); });
        ctx_.actions.on(r.popup, [&editor, op] { (editor.*op)(); });
    }
    for (ItemId id : {TBXItem19, TBXItem12, TBXItem20, TBXItem11, TBXItem21, TBXItem3})
        ctx_.actions[id].setEnabled(false);
    historyWatch_ = QObject::connect(&editor, &TSynEdit::historyChanged, &editor, [this] { syncUndoRedoItems(); });
}

EditCommands::~EditCommands()
{
    // The connection's context is the editor, so it could outlive this object, and its lambda
    // would then use a dangling this.
    QObject::disconnect(historyWatch_);
}

void EditCommands::step(bool (TSynEdit::*can)() const, void (TSynEdit::*take)(), ItemId toolbarItem,
                        ItemId menuItem)
{
    TSynEdit& e = ctx_.editor;
    // The list is asked again after the step to see whether that was the last one. With one step
    // left, the first call takes it and disables the menu item; a second call finds none and
    // disables the toolbar item.
    if ((e.*can)())
        (e.*take)();
    else
        ctx_.actions[toolbarItem].setEnabled(false);
    if (!(e.*can)())
        ctx_.actions[menuItem].setEnabled(false);
}

void EditCommands::UndoCommand()
{
    step(&TSynEdit::canUndo, &TSynEdit::undoStep, TBXItem12, TBXItem19);
}

void EditCommands::RedoCommand()
{
    step(&TSynEdit::canRedo, &TSynEdit::redoStep, TBXItem11, TBXItem20);
}

void EditCommands::CutCommand()
{
    ctx_.editor.cutToClipboard();
    // The two Paste items start disabled; a cut or copy enables them.
    ctx_.actions[TBXItem21].setEnabled(true);
    ctx_.actions[TBXItem3].setEnabled(true);
}

void EditCommands::CopyCommand()
{
    ctx_.editor.copyToClipboard();
    ctx_.actions[TBXItem21].setEnabled(true);
    ctx_.actions[TBXItem3].setEnabled(true);
}

void EditCommands::PasteCommand()
{
    ctx_.editor.pasteFromClipboard();
}

void EditCommands::enableAfterChange()
{
    const TSynEdit& e = ctx_.editor;
    ctx_.actions[TBXItem9].setEnabled(true);
    ctx_.actions[TBXItem27].setEnabled(true);
    if (e.canUndo())
        ctx_.actions[TBXItem12].setEnabled(true);
    if (e.canRedo())
        ctx_.actions[TBXItem11].setEnabled(true);
    if (e.canUndo())
        ctx_.actions[TBXItem19].setEnabled(true);
    if (e.canRedo())
        ctx_.actions[TBXItem20].setEnabled(true);
}

void EditCommands::syncUndoRedoItems()
{
    // Unlike enableAfterChange(), this also disables, so an emptied list greys both its items; the
    // popup twins are left as they are.
    const bool u = ctx_.editor.canUndo();
    const bool r = ctx_.editor.canRedo();
    ctx_.actions[TBXItem12].setEnabled(u);
    ctx_.actions[TBXItem19].setEnabled(u);
    ctx_.actions[TBXItem11].setEnabled(r);
    ctx_.actions[TBXItem20].setEnabled(r);
}
