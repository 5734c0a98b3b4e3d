#pragma once
#include <functional>

class QMimeData;

namespace pw {

// The clipboard as the clipboard page follows it: its contents and a notice
// after every change, by this program or any other.
class ClipboardWatch {
public:
    virtual ~ClipboardWatch() = default;
    // The current contents; nullptr when the clipboard holds nothing.
    virtual const QMimeData* contents() const = 0;
    // changed runs on the user-interface thread after every change, for as
    // long as the watch lives.
    virtual void onChange(std::function<void()> changed) = 0;
};

} // namespace pw
