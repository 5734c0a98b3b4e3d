#pragma once
// Putting a snippet on the clipboard, and the one-line insert used by the
// direct writes.
#include <QString>

#include "platform/core/DocumentText.h"

namespace pw {

class Clipboard;

// One clipboard session: open (a failure is raised at once, nothing else
// happens), empty, the "HTML Format" item built from htmlText in the
// document's encoding (always put, the header is never empty), the same
// markup as text/html for Linux programs (skipped when empty, so that a
// program that prefers HTML pastes the plain text), the plain text (skipped
// when empty), close. Once opened the clipboard is always
// closed again; a failing close is raised too, but when an earlier step has
// failed its error is the one raised. Errors are PwError with
// "System Error.  Code: <code>.\r\n<system message>", or
// "A call to an OS function failed" when the system gives no code.
void clipboardPut(Clipboard& cb, const QString& plainText, const QString& htmlText,
                  TextEncoding enc);

// The error text for a failed clipboard (or other system) call.
QString osErrorText(int code, const QString& systemMessage);

// The line with text inserted before the character at the 1-based column:
// the first column-1 characters, the text, the rest. Characters are counted
// as the caret column counts them: one for a character outside the Basic
// Multilingual Plane too (a surrogate pair), so that none is cut in two. A
// column beyond the end appends (no blanks added); a column below 1 counts
// as 1.
QString insertIntoLine(const QString& line, int column, const QString& text);

} // namespace pw
