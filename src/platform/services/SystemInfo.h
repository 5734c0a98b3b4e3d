#pragma once
#include <QByteArray>
#include <QString>

namespace pw {

// What the About window tells of the computer.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // The kernel's name, release and version as uname reports them, e.g.
    // "Linux", "6.1.0-18-amd64", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)".
    virtual QString kernelName() const = 0;
    virtual QString kernelRelease() const = 0;
    virtual QString kernelVersion() const = 0;
    // The distribution's os-release file (/etc/os-release, else
    // /usr/lib/os-release); empty when there is none.
    virtual QByteArray osRelease() const = 0;
    // Total physical memory in bytes.
    virtual quint64 totalPhysicalMemory() const = 0;
    // The user's thousands separator.
    virtual QString thousandsSeparator() const = 0;
};

} // namespace pw
