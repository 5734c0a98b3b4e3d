#pragma once
// Number fields of the wizards: the text is read as a whole number when the
// command needs it, and a text that does not hold one ends the command.
#include <QString>

#include <optional>

namespace pw {

// Blanks around an optional sign and decimal digits, in the range of int;
// nullopt for anything else (empty, other characters, out of range).
std::optional<int> wholeNumber(const QString& text);

// "'TEXT' is not a valid integer value".
QString notAnIntegerText(const QString& text);

} // namespace pw
