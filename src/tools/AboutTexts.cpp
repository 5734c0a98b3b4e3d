/*
 * Turns raw system facts into the texts for the operating system and the memory. Windows version
 * numbers or kernel strings are first sorted into an OsVersion, and osVersionText then picks one
 * of three forms by which parts are filled. On the kernel route the release gives the numbers, the
 * version string may correct the patch level, and os-release gives the distribution's name. No
 * results are carried from one call to the next.
 */
#include "tools/AboutTexts.h"

#include <QList>
#include <QRegularExpression>

namespace pw {

QString osVersionText(const OsVersion& v)
{
    // Tests for a missing build, not for zero: a build of 0 is still shown as "(Build 0)". Without
    // a build the service-pack text is dropped as well.
    if (!v.build)
        return QStringLiteral("%1 %2.%3").arg(v.name).arg(v.major).arg(v.minor);
    if (v.servicePack.isEmpty())
        return QStringLiteral("%1 %2.%3 (Build %4)").arg(v.name).arg(v.major).arg(v.minor).arg(*v.build);
    return QStringLiteral("%1 %2.%3 (Build %4: %5)")
        .arg(v.name)
        .arg(v.major)
        .arg(v.minor)
        .arg(*v.build)
        .arg(v.servicePack);
}

OsVersion windowsOsVersion(quint32 platformId, quint32 major, quint32 minor, quint32 buildNumber,
                           const QString& servicePack)
{
    OsVersion v;
    // The numbers are shown as the signed values "%d" makes of them.
    v.major = qint32(major);
    v.minor = qint32(minor);
    switch (platformId) {
    case 1:
        v.name = QStringLiteral("Windows 95");
        // On this family the high 16 bits repeat the version: 67109814 is 0x040003B6, and the low
        // half 0x03B6 gives 950.
        v.build = qint32(buildNumber & 0xFFFF);
        v.servicePack = servicePack;
        break;
    case 2:
        v.name = QStringLiteral("Windows NT");
        v.build = qint32(buildNumber);
        v.servicePack = servicePack;
        break;
    default:
        v.name = QStringLiteral("Windows");
        break;
    }
    return v;
}

namespace {
// The leading dotted numbers of a release: "6.1.0-18-amd64" -> 6, 1, 0.
QList<qint64> leadingNumbers(const QString& text)
{
    // At most nine digits a part, so a number fits an int when kernelOsVersion narrows it.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,9})(?:\\.(\\d{1,9}))?(?:\\.(\\d{1,9}))?"));
    QList<qint64> out;
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return out;
    // Stops at the first absent part, so the list has no gaps and its size tells which parts
    // exist.
    for (int i = 1; i <= 3 && m.hasCaptured(i); ++i)
        out << m.captured(i).toLongLong();
    return out;
}
} // namespace

OsVersion kernelOsVersion(const QString& kernelName, const QString& release, const QString& version,
                          const QByteArray& osRelease)
{
    OsVersion v;
    v.name = kernelName.trimmed().isEmpty() ? QStringLiteral("Unknown") : kernelName.trimmed();
    const QList<qint64> numbers = leadingNumbers(release);
    v.major = numbers.size() > 0 ? int(numbers[0]) : 0;
    v.minor = numbers.size() > 1 ? int(numbers[1]) : 0;
    if (numbers.size() > 2) {
        v.build = numbers[2];
        // "major.minor.patch" in the version string names the real patch level.
        const QRegularExpression real(QStringLiteral("(?<![\\d.])%1\\.%2\\.(\\d{1,9})(?![\\d])")
                                          .arg(numbers[0])
                                          .arg(numbers[1]));
        // Major and minor must match the release, so other dotted numbers in the text are passed
        // over; the look-behind keeps 6.1 from matching inside 16.1.76. Release 6.1.0-18 with
        // "Debian 6.1.76-1" gives 76; without a match the release's own 0 stays.
        const QRegularExpressionMatch m = real.match(version);
        if (m.hasMatch())
            v.build = m.captured(1).toLongLong();
    }
    v.servicePack = osReleaseName(osRelease);
    return v;
}

namespace {
// A value of an os-release line: quoted ("..." or '...') or bare, with
// backslash escapes of the double-quoted form; none for a quote left open.
std::optional<QString> osReleaseValue(QStringView raw)
{
    raw = raw.trimmed();
    if (!raw.isEmpty() && (raw.front() == u'"' || raw.front() == u'\'')) {
        const QChar quote = raw.front();
        if (raw.size() < 2 || raw.back() != quote)
            return std::nullopt;
        raw = raw.sliced(1, raw.size() - 2);
        if (quote == u'\'')
            return raw.toString();
    }
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // The backslash is dropped and the next character kept as it is; one at the very end has
        // nothing to escape and stays.
        if (raw[i] == u'\\' && i + 1 < raw.size())
            ++i;
        out += raw[i];
    }
    return out;
}
} // namespace

QString osReleaseName(const QByteArray& osRelease)
{
    QString pretty, name, version;
    const QString text = QString::fromUtf8(osRelease);
    // Lines that cannot be read as key and value are skipped, and when a key is repeated the last
    // readable value wins.
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView l = line.trimmed();
        if (l.isEmpty() || l.front() == u'#')
            continue;
        const qsizetype eq = l.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QStringView key = l.left(eq).trimmed();
        const std::optional<QString> raw = osReleaseValue(l.sliced(eq + 1));
        if (!raw)
            continue;
        const QString value = raw->simplified();
        if (key == u"PRETTY_NAME")
            pretty = value;
        else if (key == u"NAME")
            name = value;
        else if (key == u"VERSION")
            version = value;
    }
    if (!pretty.isEmpty())
        return pretty;
    if (!name.isEmpty() && !version.isEmpty())
        return name + QLatin1Char(' ') + version;
    return name;
}

QString memoryText(quint64 totalBytes, const QString& thousandsSeparator)
{
    const quint64 kb = totalBytes / 1024;
    QString digits = kb == 0 ? QString() : QString::number(kb);
    // Works from the right, so an insertion does not shift the places still to come, and i > 0
    // avoids a leading separator. 1234567 becomes 1234,567 at i = 4, then 1,234,567 at i = 1.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, thousandsSeparator);
    return digits + QStringLiteral(" KB");
}

} // namespace pw
