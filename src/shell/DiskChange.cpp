/*
 * Compares two file stamps and remembers its last answers, so that the same state isn't raised
 * twice in a row.
 */
#include "shell/DiskChange.h"

namespace pw {

DiskChange::Action DiskChange::next(const FileStamp& known, const FileStamp& now)
{
    if (!known.exists)
        return Action::None;
    if (!now.exists) {
        if (missingReported_)
            return Action::None;
        missingReported_ = true;
        return Action::ReportMissing;
    }
    missingReported_ = false;
    if (now == known) {
        // Back at the known stamp, a later change counts as new.
        asked_ = FileStamp();
        return Action::None;
    }
    if (now == asked_)
        return Action::None;
    asked_ = now;
    return Action::AskReload;
}

} // namespace pw
