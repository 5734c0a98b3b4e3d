#pragma once

class QsciCommandSet;

namespace pw {

// The keys of the editor's own key map: caret and selection moves, deleting,
// overtype, select all and cancel, exactly the ones its help page lists.
// Home goes to column 1. Every other key of the component's map (line
// duplicate, transpose and delete, letter case, zoom, rectangular selection,
// ...) is taken off, so such a key does nothing in the editor. The clipboard,
// undo and redo, Enter, Tab and completion keys are TSynEdit::keyPressEvent's.

void setUpEditorKeys(QsciCommandSet& commands);

} // namespace pw
