#pragma once
// Undo, redo, cut, copy and paste: the "&Правка" menu, the standard toolbar
// and the popup twins, and the enabled state of the Undo, Redo and Paste items.
class FrameContext;

class EditCommands {
public:
    // Installs the fifteen items; the menu and toolbar Undo, Redo and Paste
    // start disabled.
    explicit EditCommands(FrameContext& ctx);

    // Menu and toolbar twins; the popup twins run only the editor operation.
    void UndoCommand();
    void RedoCommand();
    void CutCommand();
    void CopyCommand();
    void PasteCommand();

    // After a change event: both Save items, and the Undo and Redo items
    // whose list is not empty. Never disables an item.
    void enableAfterChange();
    // After a save through the dialog: the Undo and Redo items follow the
    // editor's lists exactly.
    void syncUndoRedoItems();

private:
    FrameContext& ctx_;
};
