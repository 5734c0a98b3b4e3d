#pragma once
#include "platform/services/SystemInfo.h"

namespace pw {

// uname, sysinfo, the os-release file and the system locale.
class QtSystemInfo : public SystemInfo {
public:
    QString kernelName() const override;
    QString kernelRelease() const override;
    QString kernelVersion() const override;
    QByteArray osRelease() const override;
    quint64 totalPhysicalMemory() const override;
    QString thousandsSeparator() const override;
};

} // namespace pw
