#pragma once

class TSynEdit;

namespace pw {

// The editor's view scaled after a display change: the text and the line
// numbers through the component's zoom, in whole points from their set
// sizes, and the gutter's width in proportion. The fonts set for the editor,
// and so its printing, stay as they are.

// ratio: this change's factor; totalScale: the product of every change's
// factor so far, this one included.
void scaleEditorView(TSynEdit& editor, double ratio, double totalScale);

// Points the component adds to every font at present.
int editorZoom(const TSynEdit& editor);

} // namespace pw
