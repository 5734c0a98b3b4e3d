#pragma once
// What the window does about its file when it becomes active again: the
// file's stamp now against the one of its last load or save through the
// editor. A change is asked about once; a file gone is reported once.
#include "platform/core/FileWrite.h"

namespace pw {

class DiskChange {
public:
    enum class Action {
        None,
        AskReload,      // the file changed: ask whether to load it again
        ReportMissing,  // the file was deleted or moved away
    };
    // `known`: the stamp of the last load or save (exists == false when the
    // editor never loaded or saved the file); `now`: the file's stamp now.
    Action next(const FileStamp& known, const FileStamp& now);

private:
    FileStamp asked_;          // the change last asked about
    bool missingReported_ = false;
};

} // namespace pw
