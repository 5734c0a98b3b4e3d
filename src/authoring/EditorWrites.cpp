#include "authoring/EditorWrites.h"

#include "authoring/ClipboardPut.h"
#include "platform/editor/TSynEdit.h"

namespace pw {

void InsertString(TSynEdit& editor, const QString& text)
{
    const int line = editor.caretY();
    const QString result = pw::insertIntoLine(editor.getLine(line - 1), editor.caretX(), text);
    if (editor.lineCount() == 0)
        editor.addLine(result);
    else
        editor.putLine(line - 1, result);
}

void appendLines(TSynEdit& editor, const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    // One write for all of them: the editor splits the text at its breaks.
    editor.addLine(lines.join(QLatin1Char('\n')));
}

void snippetTransfer(TSynEdit& editor, Clipboard& clipboard, const QString& plain, const QString& html)
{
    pw::clipboardPut(clipboard, plain, html, editor.encoding());
    editor.pasteFromClipboard();
}

} // namespace pw
