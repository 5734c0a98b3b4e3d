/*
 * Checks how system version facts and memory sizes become display text. The two version tests run
 * in two stages: a builder, windowsOsVersion or kernelOsVersion, turns raw values into a version
 * record, and osVersionText formats it, so a failing row may lie in either stage. The other tests
 * call osReleaseName and memoryText directly. The tests walk local tables and share no state, so a
 * new case is just a new row.
 */
#include "tools/AboutTexts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

using namespace pw;

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The three forms, from the Windows version information.
TEST(OsText, WindowsForms)
{
    // An empty service pack drops the colon as well, and a given one is inserted untrimmed: " A "
    // leaves two spaces after the colon. For platform 1, 0x040A08AE is cut to 0x08AE, which is
    // 2222, while platform 2 keeps all 32 bits.
    struct Case {
        quint32 platform, major, minor, build;
        const char* servicePack;
        const char* text;
    } cases[] = {
        {2, 5, 1, 2600, "Service Pack 2", "Windows NT 5.1 (Build 2600: Service Pack 2)"},
        {2, 5, 0, 2195, "", "Windows NT 5.0 (Build 2195)"},
        {2, 4, 0, 1381, "Service Pack 6", "Windows NT 4.0 (Build 1381: Service Pack 6)"},
        // The 95 family keeps the low 16 bits of the build number.
        {1, 4, 10, 0x040A08AE, " A ", "Windows 95 4.10 (Build 2222:  A )"},
        {1, 4, 0, 0x040003B6, "", "Windows 95 4.0 (Build 950)"},
        // Any other platform: the short form, no service pack.
        {0, 3, 10, 1234, "ignored", "Windows 3.10"},
        {3, 6, 2, 9200, "", "Windows 6.2"},
        // Numbers are shown as "%d" shows them.
        {2, 10, 0, 0xFFFFFFFF, "", "Windows NT 10.0 (Build -1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(osVersionText(windowsOsVersion(c.platform, c.major, c.minor, c.build,
                                                 QString::fromLatin1(c.servicePack))),
                  QString::fromLatin1(c.text))
            << c.text;
}

// The same three forms on this system: the kernel, the patch level as the
// build, the distribution's name in place of the service pack.
TEST(OsText, KernelForms)
{
    const QByteArray debian = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n";
    // The build comes from the version string when that holds release numbers starting with the
    // same major and minor: 6.1.0 with "6.1.76-1" gives 76. Otherwise the release's own third
    // number counts, as 44 in 6.18.44. A release without a third number gets the short form, even
    // with a known distribution.
    struct Case {
        const char* name;
        const char* release;
        const char* version;
        QByteArray osRelease;
        const char* text;
    } cases[] = {
        {"Linux", "6.1.0-18-amd64", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)", debian,
         "Linux 6.1 (Build 76: Debian GNU/Linux 12 (bookworm))"},
        {"Linux", "6.18.44-fc-v4775", "#1 SMP PREEMPT_DYNAMIC @0", debian,
         "Linux 6.18 (Build 44: Debian GNU/Linux 12 (bookworm))"},
        {"Linux", "5.10.0-28-amd64", "#1 SMP Debian 5.10.209-2 (2024-01-31)", "", "Linux 5.10 (Build 209)"},
        // A version string naming another kernel does not count.
        {"Linux", "6.1.0", "#1 built on 16.1.9 and 6.10.3", "", "Linux 6.1 (Build 0)"},
        {"Linux", "6.1", "", debian, "Linux 6.1"},
        {"FreeBSD", "14.0-RELEASE", "", "NAME=FreeBSD\nVERSION=14.0-RELEASE\n", "FreeBSD 14.0"},
        {"", "x", "", "", "Unknown 0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(osVersionText(kernelOsVersion(QString::fromLatin1(c.name), QString::fromLatin1(c.release),
                                                QString::fromLatin1(c.version), c.osRelease)),
                  QString::fromLatin1(c.text))
            << c.text;
}

TEST(OsText, DistributionName)
{
    // PRETTY_NAME wins wherever it stands; otherwise NAME is joined with VERSION. A quoted value
    // that runs over a line end is ignored, so NAME=x is used. The last row passes its length, 11,
    // because its first byte is a NUL.
    const std::pair<QByteArray, const char*> cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
        {"# comment\nNAME=Fedora\nVERSION=\"39 (Workstation Edition)\"\n", "Fedora 39 (Workstation Edition)"},
        {"NAME='Arch Linux'\n", "Arch Linux"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"\n", "Say \"hi\" \\ $HOME"},
        {"PRETTY_NAME=\"Альт Рабочая станция 10\"\n", "Альт Рабочая станция 10"},
        {"PRETTY_NAME=\"two\nlines\"\nNAME=x\n", "x"},
        {"ID=debian\n", ""},
        {"", ""},
        {QByteArray("\0\xff=garbage\n", 11), ""},
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(osReleaseName(file), QString::fromUtf8(name)) << file.constData();
}

TEST(MemoryText, GroupsOfThreeWithTheUsersSeparator)
{
    // Bytes are divided by 1024 and rounded down: the largest value ends in 983, not 984. A result
    // of zero shows no digit at all, so 0 and 1023 both give " KB".
    struct Case {
        quint64 bytes;
        const char* separator;
        const char* text;
    } cases[] = {
        {536870912, ",", "524,288 KB"},
        {536870912, "\u00A0", "524\u00A0288 KB"},
        {536870912, ".", "524.288 KB"},
        {0, ",", " KB"},
        {1023, ",", " KB"},
        {1024, ",", "1 KB"},
        {999 * 1024, ",", "999 KB"},
        {1000 * 1024, ",", "1,000 KB"},
        {25273004032ull, ",", "24,680,668 KB"},
        {~0ull, ",", "18,014,398,509,481,983 KB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memoryText(c.bytes, QString::fromUtf8(c.separator)), QString::fromUtf8(c.text)) << c.text;
}
