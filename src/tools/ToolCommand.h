#pragma once
#include <functional>

namespace pw {

// Runs a command of a tool window: a PwError it raises ends the command and
// its message is shown in the error box; the program goes on.
using CommandRunner = std::function<void(const std::function<void()>&)>;

} // namespace pw
