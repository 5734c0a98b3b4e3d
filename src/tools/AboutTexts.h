#pragma once
// The texts of the About window: the operating system and the memory.
#include <QByteArray>
#include <QString>
#include <optional>

namespace pw {

// The parts of the operating-system text.
struct OsVersion {
    QString name;
    int major = 0;
    int minor = 0;
    std::optional<qint64> build;  // none: the short form
    QString servicePack;          // on this system: the distribution's name
};

// "%s %d.%d" without a build, "%s %d.%d (Build %d)" without a service-pack
// text, otherwise "%s %d.%d (Build %d: %s)".
QString osVersionText(const OsVersion& v);

// From the Windows version information: platform 1 (the Windows 95 family)
// is "Windows 95" with the low 16 bits of the build number as its build,
// platform 2 (the NT family) "Windows NT" with the whole build number, any
// other "Windows" in the short form.
OsVersion windowsOsVersion(quint32 platformId, quint32 major, quint32 minor, quint32 buildNumber,
                           const QString& servicePack);

// From the kernel: its name, the major and minor version and the patch
// level as the build, read from the release ("6.1.76-amd64"). A
// distribution kernel whose release keeps a fixed patch level
// ("6.1.0-18-amd64") names the real one in its version string ("... Debian
// 6.1.76-1 ..."), which then gives the build. A release without a patch
// level gives the short form. The distribution's name from os-release takes
// the place of the service pack.
OsVersion kernelOsVersion(const QString& kernelName, const QString& release, const QString& version,
                          const QByteArray& osRelease);

// PRETTY_NAME of an os-release file, else NAME and VERSION; quotes and
// backslash escapes removed. Empty when neither is there.
QString osReleaseName(const QByteArray& osRelease);

// The total divided by 1024, rounded down, in digit groups of three with
// the separator between them, then " KB"; 0 gives only " KB":
// 536870912 -> "524,288 KB".
QString memoryText(quint64 totalBytes, const QString& thousandsSeparator);

} // namespace pw
