#pragma once
// Russian texts for libtidy's messages and the filling of their arguments.
// All strings are UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace pw::tidy::checker {

// Russian format of a libtidy message code (TidyStrings value): UTF-8 text
// with %1 ... %9 standing for the message's arguments in libtidy's order.
// nullptr for a code without a Russian text.
const char* russianFormat(unsigned code);

// Russian name of a report level (TidyReportLevel value), used as the kind
// field of a report line.
const char* kindName(int level);

// libtidy passes some of its own English words as arguments ("plain text",
// "replacing", ...); these get their Russian form, anything else is kept.
std::string translateArgument(const std::string& arg);

// Fills %1 ... %9 of a format with the arguments. The result is one line
// that a reader splitting at ':' outside double quotes takes whole: control
// characters become blanks, double quotes inside arguments become
// apostrophes and an argument with a colon that would stand outside quotes
// is quoted.
std::string fillFormat(std::string_view format, const std::vector<std::string>& args);

} // namespace pw::tidy::checker
