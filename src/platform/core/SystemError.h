#pragma once
// The operating system's error codes as Russian text, for the error boxes.
#include <QString>

namespace pw {

// The Russian text of an errno value: the C library's own Russian message
// when its catalogue is installed, else our table of the common codes, else
// a text naming the code. Never empty.
QString systemErrorText(int code);

// As systemErrorText, reading the messages from the given catalogue file
// (a gettext .mo file; an empty or missing path means none).
QString systemErrorText(int code, const QString& catalogue);

} // namespace pw
