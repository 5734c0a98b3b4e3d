#include "platform/services/QtClipboardWatch.h"

#include <QClipboard>
#include <QGuiApplication>

#include <functional>
#include <utility>

namespace pw {

const QMimeData* QtClipboardWatch::contents() const
{
    QClipboard* cb = QGuiApplication::clipboard();
    return cb ? cb->mimeData(QClipboard::Clipboard) : nullptr;
}

void QtClipboardWatch::onChange(std::function<void()> changed)
{
    handlers_.push_back(std::move(changed));
    if (joined_)
        return;
    // With no clipboard yet, the handler stays stored and a later call tries the connection again.
    if (QClipboard* cb = QGuiApplication::clipboard()) {
        joined_ = true;
        connect(cb, &QClipboard::dataChanged, this, [this] {
            // A handler may add another; go by index.
            for (size_t i = 0; i < handlers_.size(); ++i)
                handlers_[i]();
        });
    }
}

} // namespace pw
