#pragma once
// The file changed by another program: when the main window becomes active
// again (never while one of the program's dialogs is open), the document's
// file is compared with what the editor last loaded or saved. A change is
// offered for loading again (keeping the caret line; for a modified
// document with a warning and No as the default); a file deleted or moved
// away marks the document modified and is reported once.
#include <QObject>

#include "shell/DiskChange.h"

class FrameContext;

class ReloadOnChange : public QObject {
    Q_OBJECT
public:
    explicit ReloadOnChange(FrameContext& ctx);

    // Compares the file now (what the activation runs, a turn of the event
    // loop later).
    void check();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload(const QString& path);

    FrameContext& ctx_;
    pw::DiskChange change_;
    bool asking_ = false;
};

namespace pw { void installReloadOnChange(FrameContext& ctx); }
