#pragma once
#include "platform/services/ClipboardWatch.h"

#include <QObject>
#include <vector>

// The system clipboard through QClipboard and its dataChanged signal.
class QtClipboardWatch : public QObject, public ClipboardWatch {
    Q_OBJECT
public:
    QtClipboardWatch();
    const QMimeData* contents() const override;
    void onChange(std::function<void()> changed) override;

private:
    std::vector<std::function<void()>> handlers_;
};
