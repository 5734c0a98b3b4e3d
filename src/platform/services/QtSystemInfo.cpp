#include "platform/services/QtSystemInfo.h"

#include <QFile>
#include <QLocale>

#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace pw {

namespace {
// One field of uname; empty when the call fails.
enum class Field { Name, Release, Version };

QString unameField(Field field)
{
    utsname u{};
    if (uname(&u) != 0)
        return QString();
    const char* text = field == Field::Name ? u.sysname : field == Field::Release ? u.release : u.version;
    return QString::fromLocal8Bit(text);
}
} // namespace

QString QtSystemInfo::kernelName() const
{
    return unameField(Field::Name);
}

QString QtSystemInfo::kernelRelease() const
{
    return unameField(Field::Release);
}

QString QtSystemInfo::kernelVersion() const
{
    return unameField(Field::Version);
}

QByteArray QtSystemInfo::osRelease() const
{
    // The file is a few hundred bytes; a stray huge one is not read whole.
    constexpr qint64 kLimit = 64 * 1024;
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly))
            return f.read(kLimit);
    }
    return QByteArray();
}

quint64 QtSystemInfo::totalPhysicalMemory() const
{
    struct sysinfo s {};
    if (sysinfo(&s) != 0)
        return 0;
    return quint64(s.totalram) * quint64(s.mem_unit ? s.mem_unit : 1);
}

QString QtSystemInfo::thousandsSeparator() const
{
    return QLocale::system().groupSeparator();
}

} // namespace pw
