#pragma once
// The one error path of every window: a command that raises PwError ends
// there, and its text is shown in the application's error box through the
// dialogs service. What the command did before the error stays done.
#include <functional>

#include "platform/core/PwError.h"
#include "platform/services/Services.h"

namespace pw {

inline void runCommand(Dialogs& dialogs, const std::function<void()>& command)
{
    try {
        command();
    } catch (const PwError& e) {
        dialogs.error(e.message());
    }
}

} // namespace pw
