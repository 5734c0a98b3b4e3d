#pragma once
// Undo, redo, cut, copy and paste: the "&Правка" menu, the standard toolbar
// and the popup twins, and the enabled state of the Undo, Redo and Paste items.
#include "shell/Items.h"

#include <QMetaObject>

class FrameContext;
class TSynEdit;

class EditCommands {
public:
    // Installs the fifteen items; the menu and toolbar Undo, Redo and Paste
    // start disabled.
    explicit EditCommands(FrameContext& ctx);
    ~EditCommands();
    EditCommands(const EditCommands&) = delete;
    EditCommands& operator=(const EditCommands&) = delete;

    // Menu and toolbar twins; the popup twins run only the editor operation.
    void UndoCommand();
    void RedoCommand();
    void CutCommand();
    void CopyCommand();
    void PasteCommand();

    // After a change event: both Save items, and the Undo and Redo items
    // whose list is not empty. Never disables an item.
    void enableAfterChange();
    // After a save through the dialog and after every line-list write of
    // the editor (which raises no change event): the Undo and Redo items
    // follow the editor's lists exactly.
    void syncUndoRedoItems();

private:
    // One step of undo or redo: without a step to take the toolbar item is
    // disabled; once the list is empty the menu item is.
    void step(bool (TSynEdit::*can)() const, void (TSynEdit::*take)(), ItemId toolbarItem, ItemId menuItem);

    FrameContext& ctx_;
    QMetaObject::Connection historyWatch_;
};
