/*
 * Tests the functions that keep the list of utilities and the program path of each. The list file
 * holds one entry name per line; the ini file holds the path under the key exe, in a section named
 * like the entry. The first two tests need no files, and the rest work on files whose paths prog()
 * gives. Several tests compare raw bytes, so the line ends and code page 1251 belong to the
 * behaviour that is fixed here.
 */
#include "ToolTestSupport.h"

#include "platform/core/IniFile.h"
#include "platform/core/SystemError.h"
#include "tools/Utilities.h"
#include "platform/core/SystemError.h"
#include <cerrno>
#include <utility>

using namespace pw;

TEST(UtilityEntryName, IsTheFileNameUpToItsFirstDot)
{
    // The folder part goes first, at either kind of slash, and the dot is looked for only in what
    // is left: v1.2 in a folder name does not count, and ftp.client.exe gives ftp. A name that
    // starts with a dot has nothing before it and gives an empty entry.
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\Tools\\ftp.client.exe", "ftp"},
        {"D:\\Tools\\tidy.exe", "tidy"},
        {"/usr/bin/gimp", "gimp"},
        {"/opt/my tools/Image Viewer.sh", "Image Viewer"},
        {"/opt/v1.2/convert", "convert"},
        {"/home/u/.local/bin/.hidden", ""},
        {"/home/u/редактор.exe", "редактор"},
        {"plain", "plain"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(utilityEntryName(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

TEST(UtilityProgramPath, OnlyPathsTheSettingsFileCanHoldAreTaken)
{
    // Cyrillic letters and inner blanks are fine, because code page 1251 has them.
    EXPECT_NO_THROW(checkStorableProgramPath(QString::fromUtf8("/opt/Программы/ftp client")));
    EXPECT_NO_THROW(checkStorableProgramPath("D:\\Tools\\tidy.exe"));
    try {
        // Written as it stands, this value would end its line and open a [tidy] section with an
        // exe key of its own, so one entry's path would set another's.
        checkStorableProgramPath("/tmp/evil\n[tidy]\nexe=/bin/sh");
        ADD_FAILURE() << "a line break was taken";
    } catch (const PwError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("управляющий знак"))) << e.what();
    }
    try {
        // Neither of the two Chinese characters is in code page 1251; the message quotes the first
        // one.
        checkStorableProgramPath(QString::fromUtf8("/opt/工具/run"));
        ADD_FAILURE() << "a character outside code page 1251 was taken";
    } catch (const PwError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("знак \"工\""))) << e.what();
    }
}

using UtilityFiles = ToolTest;

TEST_F(UtilityFiles, ListAndSettingsLiveInTheProgramDirectory)
{
    EXPECT_EQ(utilityListPath(), prog("plugins.dat"));
    EXPECT_EQ(utilitySettingsPath(), prog("Pagewrite.ini"));
}

TEST_F(UtilityFiles, EveryLineIsAnEntry)
{
    // A blank line and a repeated name keep their places in the list, while the line break at the
    // very end closes the fourth entry and does not begin a fifth.
    writeBytes(prog("plugins.dat"), codepage::toCp1251(QString::fromUtf8("tidy\r\n\r\nредактор\r\ntidy\r\n")));
    EXPECT_EQ(readUtilityList(prog("plugins.dat")),
              QStringList({"tidy", "", QString::fromUtf8("редактор"), "tidy"}));
    // A bare line feed separates entries too, and a last line without a break still counts.
    writeBytes(prog("plugins.dat"), "a\nb");
    EXPECT_EQ(readUtilityList(prog("plugins.dat")), QStringList({"a", "b"}));
    // No bytes means no entries, not one empty entry.
    writeBytes(prog("plugins.dat"), "");
    EXPECT_TRUE(readUtilityList(prog("plugins.dat")).isEmpty());
}

TEST_F(UtilityFiles, ListIsWrittenOneEntryPerLine)
{
    // The last entry gets its line break as well, which is the form the reader takes back without
    // an extra entry.
    writeUtilityList(prog("plugins.dat"), {"tidy", "", QString::fromUtf8("редактор")});
    EXPECT_EQ(readBytes(prog("plugins.dat")), codepage::toCp1251(QString::fromUtf8("tidy\r\n\r\nредактор\r\n")));
    writeUtilityList(prog("plugins.dat"), {});
    EXPECT_EQ(readBytes(prog("plugins.dat")), QByteArray());
}

TEST_F(UtilityFiles, ErrorsNameTheFile)
{
    try {
        readUtilityList(prog("plugins.dat"));
        ADD_FAILURE() << "no error";
    } catch (const PwError& e) {
        EXPECT_EQ(e.message(), QString("Cannot open file \"%1\". " + pw::systemErrorText(ENOENT)).arg(prog("plugins.dat")));
    }
    try {
        // The folder "gone" does not exist, and writing the list does not create it.
        writeUtilityList(prog("gone/plugins.dat"), {"x"});
        ADD_FAILURE() << "no error";
    } catch (const PwError& e) {
        EXPECT_EQ(e.message(),
                  QString("Cannot create file \"%1\". %2").arg(prog("gone/plugins.dat"), systemErrorText(ENOENT)));
    }
}

TEST_F(UtilityFiles, ProgramsAreStoredUnderTheirEntry)
{
    const QString ini = prog("Pagewrite.ini");
    storeUtilityProgram(ini, "tidy", "D:\\Tools\\tidy.exe");
    EXPECT_EQ(readBytes(ini), "[tidy]\r\nexe=D:\\Tools\\tidy.exe\r\n");
    // The section is found whatever the case of the entry name.
    EXPECT_EQ(utilityProgram(ini, "TIDY"), "D:\\Tools\\tidy.exe");
    // A second program of the same name takes the section over.
    storeUtilityProgram(ini, "tidy", "/usr/bin/tidy");
    EXPECT_EQ(utilityProgram(ini, "tidy"), "/usr/bin/tidy");
    forgetUtilityProgram(ini, "tidy");
    // Only the exe line goes; the section header stays. A section without the key and a section
    // that does not exist both read as an empty path.
    EXPECT_EQ(readBytes(ini), "[tidy]\r\n");
    EXPECT_EQ(utilityProgram(ini, "tidy"), QString());
    EXPECT_EQ(utilityProgram(ini, "never"), QString());
}

// Every path the list can hold comes back as it was stored, blanks at its
// ends and quotes included; one longer than a value can be is refused.
TEST_F(UtilityFiles, StoredPathsComeBackUnchanged)
{
    const QString ini = prog("Pagewrite.ini");
    // One slash and kMaxValueLength - 1 letters make a path of exactly the greatest length, 2047
    // characters; the check further down adds one more.
    const QString longest = QStringLiteral("/") + QString(IniFile::kMaxValueLength - 1, u'p');
    const QString paths[] = {
        QStringLiteral("/opt/tools/run "),
        QStringLiteral(" /opt/lead"),
        QStringLiteral("\"/opt/quoted\""),
        QStringLiteral("'/opt/single'"),
        QStringLiteral("/opt/\"inner\" quotes"),
        QStringLiteral("\""),
        QStringLiteral(" "),
        QString::fromUtf8("/opt/Программы/ftp client"),
        longest,
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.left(40).toStdString());
        EXPECT_NO_THROW(checkStorableProgramPath(path));
        // The same entry is used each time, so each store must also fully replace the path before
        // it.
        storeUtilityProgram(ini, "tool", path);
        EXPECT_EQ(utilityProgram(ini, "tool"), path);
    }
    try {
        checkStorableProgramPath(longest + QLatin1Char('x'));
        ADD_FAILURE() << "a path longer than a value was taken";
    } catch (const PwError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("длиннее 2047 знаков"))) << e.what();
    }
    // Paths without blanks at their ends are written as they are.
    storeUtilityProgram(ini, "tool", QStringLiteral("/opt/tidy"));
    EXPECT_EQ(readBytes(ini), "[tool]\r\nexe=/opt/tidy\r\n");
}

// An entry called like a fixed section shares it; the fixed keys keep their
// meaning.
TEST_F(UtilityFiles, EntriesNamedLikeFixedSections)
{
    const QString ini = prog("Pagewrite.ini");
    // Each call has its own temporary IniFile, so a value has to be in the file before the next
    // statement reads it.
    IniFile(ini).writeBool("Debug", "ActiveLine", false);
    IniFile(ini).writeString("User", "Name", QString::fromUtf8("Иван"));
    storeUtilityProgram(ini, "Debug", "/opt/Debug.exe");
    storeUtilityProgram(ini, "User", "/opt/User");
    EXPECT_EQ(readBytes(ini), codepage::toCp1251(QString::fromUtf8(
                                  "[Debug]\r\nActiveLine=0\r\nexe=/opt/Debug.exe\r\n[User]\r\nName=Иван\r\nexe=/opt/User\r\n")));
    // The default is the opposite of the stored value, so false can only have come from the file.
    EXPECT_FALSE(IniFile(ini).readBool("Debug", "ActiveLine", true));
    EXPECT_EQ(utilityProgram(ini, "User"), "/opt/User");
}
