#pragma once
#include "platform/services/ClipboardWatch.h"

#include <QObject>
#include <functional>
#include <vector>

namespace pw {

// The system clipboard through QClipboard and its dataChanged signal. The
// signal is joined with the first handler, so the watch may be made before
// the application object.
class QtClipboardWatch : public QObject, public ClipboardWatch {
    Q_OBJECT
public:
    const QMimeData* contents() const override;
    void onChange(std::function<void()> changed) override;

private:
    std::vector<std::function<void()>> handlers_;
    bool joined_ = false;
};

} // namespace pw
