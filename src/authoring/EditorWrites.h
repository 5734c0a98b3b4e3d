#pragma once
// The ways markup reaches the editor, shared by every writer of markup.
#include <QString>
#include <QStringList>

class TSynEdit;

namespace pw {

class Clipboard;

// The text into the caret line at the caret column (a line-list write: one
// undo step of its own, no change event); the column counts characters as
// the caret does. An empty document gets the text as its first line. Follow
// it with FrameContext::directWriteStatusUpdate().
void InsertString(TSynEdit& editor, const QString& text);

// The lines after the last line (a line-list write). Follow it with
// FrameContext::directWriteStatusUpdate().
void appendLines(TSynEdit& editor, const QStringList& lines);

// Snippet transfer: the text onto the clipboard (plain, and as "HTML
// Format" from html), then pasted at the caret as one undo step, which
// raises the change event. A clipboard failure raises PwError before the
// document changes.
void snippetTransfer(TSynEdit& editor, Clipboard& clipboard, const QString& plain, const QString& html);

} // namespace pw
