#include "EditorZoom.h"

#include <cmath>

#include "TSynEdit.h"

namespace pw {

void scaleEditorView(TSynEdit& editor, double ratio, double totalScale)
{
    const long base = editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE,
                                           static_cast<unsigned long>(QsciScintillaBase::STYLE_DEFAULT));
    editor.zoomTo(int(std::rint(double(base) * totalScale)) - int(base));
    // The gutter is sized for its digits when their number changes; until
    // then it keeps its share of the view.
    editor.setMarginWidth(0, int(std::rint(editor.marginWidth(0) * ratio)));
}

int editorZoom(const TSynEdit& editor)
{
    return int(editor.SendScintilla(QsciScintillaBase::SCI_GETZOOM));
}

} // namespace pw
