/*
 * Checks the INI reader and writer by comparing exact bytes on disk with the values its calls
 * return. The fixture writes raw bytes into a temporary folder, the class under test reads or
 * changes that file by path, and the result is read back either raw or through the same class.
 * Tables of cases cover parsing, number conversion and line layout. Separate tests cover refused
 * and interrupted writes, links, very large files and simultaneous writers. Some tests change
 * process-wide state such as the current directory, a resource limit or a signal handler, and put
 * it back before checking their results.
 */
#include "CodePage.h"
#include "FileTestSupport.h"
#include "IniFile.h"
#include "PwError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace pw;

namespace {

// Test text is written in UTF-8 here and stored in the file as 1251.
QByteArray cp(const QString& text)
{
    return codepage::toCp1251(text);
}

// GoogleTest builds a new fixture object for every test, so each one starts with its own empty
// folder and no file carries over from another test.
class IniTest : public ::testing::Test {
protected:
    QString file(const QString& name = QStringLiteral("test.ini")) const { return dir_.filePath(name); }

    // Returns void because the ASSERT macros leave the function with a plain return. A failure
    // therefore ends only this helper, not the test that called it. Opening with WriteOnly
    // truncates, so the bytes given become the whole file.
    void put(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // The folder's files, hidden ones too, but for the writers' lock files.
    QStringList filesBesideLock() const
    {
        // Names starting with a dot are listed only with the Hidden flag. Without it, a temporary
        // file left behind under such a name would go unnoticed. Sorting by name makes the result
        // comparable with a fixed list.
        QStringList names = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        names.removeIf([](const QString& n) { return n.startsWith(u'.') && n.endsWith(QLatin1String(".lock")); });
        return names;
    }

    // An absent or unreadable file gives the marker "<missing>" instead of a failure, so a test
    // can expect absence with the same comparison it uses for contents.
    QByteArray get(const QString& name = QStringLiteral("test.ini")) const
    {
        QFile f(file(name));
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return f.readAll();
    }

    // Deletes the folder and its contents when the fixture is destroyed.
    QTemporaryDir dir_;
};

// Tries one small write and returns the error text. If nothing is thrown it returns a marker that
// matches no real message, so the caller's comparison fails and shows why. An exception of another
// type is not caught here and fails the test.
QString expectWriteRefused(IniFile& ini)
{
    try {
        ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    } catch (const PwError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST_F(IniTest, ReadString)
{
    // Longer than the 2047 characters a read may return, so the cut is visible.
    const QByteArray longValue(3000, 'x');
    struct Case {
        const char* name;
        QByteArray content;     // nullptr-like "<none>" means no file
        QString section, key, expected;
    };
    // Differs from every stored value, so a key that is absent ("DEF") can be told from a key that
    // is present but empty ("").
    const QString def = QStringLiteral("DEF");
    // Rows come in pairs around a rule. With [S] a=1 followed by [s] a=2, b=3, asking for a gives
    // 1, while b gives the default because the search stops at the first matching section. For
    // quotes, ""x"" loses one pair and stays "x" with its inner quotes. In the last row 3000
    // characters stand between quotes: cutting first would drop the closing quote, leave the
    // opening one unmatched and so return it as part of the value.
    const Case cases[] = {
        {"plain", "[User]\r\nName=Ivan\r\n", "User", "Name", "Ivan"},
        {"section and key ignore case", "[Debug]\r\nActiveLine=0\r\n", "DEBUG", "activeline", "0"},
        {"cyrillic names ignore case", cp(QStringLiteral("[Раздел]\r\nКлюч=Значение\r\n")), QStringLiteral("рАЗДЕЛ"),
         QStringLiteral("КЛЮЧ"), QStringLiteral("Значение")},
        {"cyrillic yo ignores case", cp(QStringLiteral("[ёж]\r\nЁ=1\r\n")), QStringLiteral("ЁЖ"), QStringLiteral("ё"),
         "1"},
        {"missing section", "[User]\r\nName=Ivan\r\n", "Other", "Name", def},
        {"missing key", "[User]\r\nName=Ivan\r\n", "User", "Age", def},
        {"key of another section", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n", "A", "y", def},
        {"empty file", "", "User", "Name", def},
        {"lf line ends", "[A]\nx=1\ny=two\n", "A", "y", "two"},
        {"no final line break", "[A]\r\nx=last", "A", "x", "last"},
        {"blanks around key and value", "[A]\r\n  key \t=  some value \t\r\n", "A", "key", "some value"},
        {"blanks around section name", "  [ Sect ]  \r\nk=v\r\n", "Sect", "k", "v"},
        {"blanks around asked names", "[Sect]\r\nk=v\r\n", " Sect ", " k ", "v"},
        {"empty value", "[A]\r\nk=\r\n", "A", "k", ""},
        {"value after first equals", "[A]\r\nk=a=b=c\r\n", "A", "k", "a=b=c"},
        {"double quotes removed", "[A]\r\nk=\"  quoted \"\r\n", "A", "k", "  quoted "},
        {"single quotes removed", "[A]\r\nk='x'\r\n", "A", "k", "x"},
        {"only one pair removed", "[A]\r\nk=\"\"x\"\"\r\n", "A", "k", "\"x\""},
        {"unmatched quotes kept", "[A]\r\nk=\"x'\r\n", "A", "k", "\"x'"},
        {"lone quote kept", "[A]\r\nk=\"\r\n", "A", "k", "\""},
        {"empty quotes", "[A]\r\nk=\"\"\r\n", "A", "k", ""},
        {"comment line is no key", "[A]\r\n;k=1\r\n", "A", ";k", def},
        {"commented key not found", "[A]\r\n;k=1\r\n", "A", "k", def},
        {"line without equals is no key", "[A]\r\nk\r\n", "A", "k", def},
        {"first of duplicate sections", "[S]\r\na=1\r\n[s]\r\na=2\r\nb=3\r\n", "S", "a", "1"},
        {"second duplicate section not searched", "[S]\r\na=1\r\n[s]\r\na=2\r\nb=3\r\n", "S", "b", def},
        {"first of duplicate keys", "[S]\r\na=1\r\nA=2\r\n", "S", "a", "1"},
        {"key before any section", "k=v\r\n[S]\r\n", "S", "k", def},
        {"bracket without close is no section", "[S\r\nk=v\r\n", "S", "k", def},
        {"last closing bracket ends the name", "[a]b]\r\nk=v\r\n", "a]b", "k", "v"},
        {"empty section name", "[]\r\nk=v\r\n", "", "k", "v"},
        {"no-break space is not a blank", QByteArray("[A]\r\nk=\xA0v\xA0\r\n"), "A", "k", QStringLiteral("\u00A0v\u00A0")},
        {"nul bytes in the file", QByteArray("\0\0\r\n[A]\r\nk=v\0w\r\n", 16), "A", "k", QString::fromLatin1("v\0w", 3)},
        {"value cut at 2047 characters", "[A]\r\nk=" + longValue + "\r\n", "A", "k", QString(2047, u'x')},
        {"value of exactly 2047 characters", "[A]\r\nk=" + QByteArray(2047, 'y'), "A", "k", QString(2047, u'y')},
        {"quotes removed before the cut", "[A]\r\nk=\"" + longValue + "\"\r\n", "A", "k", QString(2047, u'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.content);
        // A new object for each row, so nothing an earlier object might hold can influence the
        // result.
        EXPECT_EQ(IniFile(file()).readString(c.section, c.key, def), c.expected);
    }
}

// Every path here is unusable in a different way, and each read must answer with the caller's
// default, neither throwing nor hanging.
TEST_F(IniTest, ReadingNeverFails)
{
    const QString def = QStringLiteral("d");
    EXPECT_EQ(IniFile(file(QStringLiteral("absent.ini"))).readString("A", "k", def), def);
    EXPECT_EQ(IniFile(dir_.filePath("no/such/dir/x.ini")).readInteger("A", "k", 7), 7);
    EXPECT_EQ(IniFile(dir_.path()).readString("A", "k", def), def);          // a directory
    // This device never reaches an end, so reading until end of file would not finish.
    EXPECT_EQ(IniFile(QStringLiteral("/dev/zero")).readString("A", "k", def), def);
    EXPECT_EQ(IniFile(QString()).readBool("A", "k", true), true);

    // A FIFO would block an ordinary read; it must not hang.
    const QString fifo = file(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(IniFile(fifo).readString("A", "k", def), def);
    // Looking up a key must not create the file as a side effect.
    EXPECT_FALSE(QFileInfo(file(QStringLiteral("absent.ini"))).exists());
}

// Needs no folder, since the parser works on text alone. The output argument matters as much as
// the return value: it may change only on success.
TEST(ProfileInteger, Parse)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Positive numbers are accepted up to 32 unsigned bits and wrap into a signed int: 0xFF00000F
    // is 4278190095, and less 4294967296 that gives -16777201. Negative numbers stop at the signed
    // minimum, so -2147483648 passes and -2147483649 does not. The minimum is spelled -2147483647
    // - 1 because 2147483648 does not fit an int before the minus is applied.
    const Case cases[] = {
        {"0", true, 0},
        {"255", true, 255},
        {"8388608", true, 8388608},
        {"-16777201", true, -16777201},
        {"+7", true, 7},
        {"  42  ", true, 42},
        {"0xFF", true, 255},
        {"0XfF", true, 255},
        {"$FF", true, 255},
        {"$ff", true, 255},
        {"0xFF00000F", true, -16777201},
        {"0xFF000000", true, -16777216},
        {"$FFFFFFFF", true, -1},
        {"4278190080", true, -16777216},
        {"2147483647", true, 2147483647},
        {"2147483648", true, -2147483647 - 1},
        {"-2147483648", true, -2147483647 - 1},
        {"4294967295", true, -1},
        {"0xFFFFFFFF", true, -1},
        {"-0x80000000", true, -2147483647 - 1},
        {"-0x10", true, -16},
        {"-$10", true, -16},
        // more than 32 bits, or anything after the number: not a number
        {"4294967296", false, 0},
        {"99999999999999999999999999", false, 0},
        {"0x1FFFFFFFF", false, 0},
        {"0x100000000", false, 0},
        {"-2147483649", false, 0},
        {"-4294967295", false, 0},
        {"12abc", false, 0},
        {"0xFFzz", false, 0},
        {"12 3", false, 0},
        {"255.5", false, 0},
        {"1e3", false, 0},
        {"0x", false, 0},
        {"$", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"red", false, 0},
        {"yes", false, 0},
        {"FF", false, 0},
        {"x12", false, 0},
        {"- 5", false, 0},
        {"$-5", false, 0},
        {"0x-5", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A starting value that no row expects, so a rejected text that still wrote to the output
        // is caught.
        int v = 12345;
        EXPECT_EQ(parseProfileInteger(QString::fromLatin1(c.text), &v), c.ok);
        if (c.ok)
            EXPECT_EQ(v, c.value);
        else
            EXPECT_EQ(v, 12345);
    }
}

// Both readers are run on the same stored text. A valid number is returned as it is, or as true
// when it is not zero; anything else gives the caller's default.
TEST_F(IniTest, ReadIntegerAndBool)
{
    struct Case {
        const char* value;      // nullptr: key missing
        int intDefault;
        int expectedInt;
        bool boolDefault;
        bool expectedBool;
    };
    // Text such as "red" or "yes" is tried with different defaults, which shows that the words
    // themselves have no meaning: "yes" with a false default reads as false. A stored 0 is a real
    // value and wins over the defaults 5 and true. The quoted 12 shows that quotes are gone before
    // the number is parsed.
    const Case cases[] = {
        {"0xFF", 0, 255, false, true},
        {"$FF", 0, 255, false, true},
        {"red", 0, 0, false, false},
        {"red", 77, 77, true, true},
        {"yes", 0, 0, false, false},
        {"yes", 1, 1, true, true},
        {"2", 0, 2, false, true},
        {"1", 0, 1, false, true},
        {"0", 5, 0, true, false},
        {"-1", 0, -1, false, true},
        {"-16777201", 0, -16777201, false, true},
        {"0xFF000000", 0, -16777216, false, true},
        {"\"12\"", 0, 12, false, true},
        {"12abc", 7, 7, true, true},
        {"0xFFzz", 7, 7, false, false},
        {"4294967296", 7, 7, false, false},
        {"1abc", 0, 0, false, false},
        {"", 9, 9, true, true},
        {nullptr, 9, 9, true, true},
        {nullptr, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "<missing>");
        // A null value leaves the section in place without the key, which differs from the row
        // with an empty string, where the key exists but holds no number.
        put(c.value ? QByteArray("[S]\r\nk=") + c.value + "\r\n" : QByteArray("[S]\r\n"));
        const IniFile ini(file());
        EXPECT_EQ(ini.readInteger("s", "K", c.intDefault), c.expectedInt);
        EXPECT_EQ(ini.readBool("s", "K", c.boolDefault), c.expectedBool);
    }
}

// Compares whole files byte for byte, so a change to spacing, line ends or the position of a new
// line shows up even when the values would still read back correctly.
TEST_F(IniTest, WriteLayout)
{
    using Op = std::function<void(IniFile&)>;
    struct Case {
        const char* name;
        QByteArray before;      // "<missing>": no file
        // Run in order on one object, so a later step must see what the earlier ones wrote.
        std::vector<Op> ops;
        QByteArray after;
    };
    // These helpers capture by copy because the returned function runs long after the helper's own
    // arguments are gone. The name pointers stay valid since the rows pass string literals.
    auto str = [](const char* s, const char* k, QString v) {
        return Op([=](IniFile& ini) { ini.writeString(s, k, v); });
    };
    auto num = [](const char* s, const char* k, int v) {
        return Op([=](IniFile& ini) { ini.writeInteger(s, k, v); });
    };
    auto flag = [](const char* s, const char* k, bool v) {
        return Op([=](IniFile& ini) { ini.writeBool(s, k, v); });
    };
    auto del = [](const char* s, const char* k) { return Op([=](IniFile& ini) { ini.deleteKey(s, k); }); };

    // Untouched lines keep their bytes, while a new line ends in CR LF even in an LF file: there
    // n=4 gets CR LF but the replaced y=3 keeps its own LF. Replacing keeps the indent and key
    // spelling and drops the blanks around the equals sign, so "  KEY = old " becomes "  KEY=new".
    // In names and values CR and LF each turn into one blank, and the same change applies when
    // looking a key up, which is why the second write to "a\nb" replaces the first.
    const Case cases[] = {
        {"new file lists sections and keys in write order", "<missing>",
         {flag("Syntax", "Highlight", true), num("HTML", "Tags", 255), num("HTML", "Ident", -16777201),
          num("JavaScript", "Key", 0)},
         "[Syntax]\r\nHighlight=1\r\n[HTML]\r\nTags=255\r\nIdent=-16777201\r\n[JavaScript]\r\nKey=0\r\n"},
        {"booleans as 1 and 0", "<missing>", {flag("D", "a", true), flag("D", "b", false)},
         "[D]\r\na=1\r\nb=0\r\n"},
        {"new key after last key, before blank lines", "[A]\r\nx=1\r\n\r\n\r\n[B]\r\ny=2\r\n",
         {str("a", "z", "3")}, "[A]\r\nx=1\r\nz=3\r\n\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key in a section without keys", "[A]\r\n\r\n[B]\r\ny=2\r\n", {str("A", "k", "v")},
         "[A]\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key in the last section", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n", {str("B", "z", "3")},
         "[A]\r\nx=1\r\n[B]\r\ny=2\r\nz=3\r\n"},
        {"new section appended at the end", "[A]\r\nx=1\r\n\r\n", {str("B", "k", "v")},
         "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        {"existing value replaced in place, key spelling kept", "[a]\r\n  KEY = old \r\nz=1\r\n",
         {str("A", "key", "new")}, "[a]\r\n  KEY=new\r\nz=1\r\n"},
        {"replacing with an empty value", "[A]\r\nk=old\r\n", {str("A", "k", "")}, "[A]\r\nk=\r\n"},
        {"no final line break: key", "[A]\r\nx=1", {str("A", "y", "2")}, "[A]\r\nx=1\r\ny=2\r\n"},
        {"no final line break: section", "[A]\r\nx=1", {str("B", "y", "2")}, "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"no final line break: replace", "[A]\r\nx=1", {str("A", "x", "22")}, "[A]\r\nx=22"},
        {"lf file keeps its lines", "[A]\nx=1\n; note\n\n[B]\ny=2\n", {str("B", "y", "3"), str("A", "n", "4")},
         "[A]\nx=1\nn=4\r\n; note\n\n[B]\ny=3\n"},
        {"comments and odd lines kept", "; top\r\n[A]\r\n; about x\r\nx=1\r\njunk line\r\n",
         {str("A", "x", "2"), str("A", "y", "3")}, "; top\r\n[A]\r\n; about x\r\nx=2\r\ny=3\r\njunk line\r\n"},
        {"first of duplicate sections written", "[S]\r\na=1\r\n[S]\r\nb=2\r\n", {str("s", "b", "9")},
         "[S]\r\na=1\r\nb=9\r\n[S]\r\nb=2\r\n"},
        {"cyrillic in code page 1251", cp(QStringLiteral("[Пользователь]\r\n")),
         {str("пользователь", "Имя", QStringLiteral("Иван Петров"))},
         cp(QStringLiteral("[Пользователь]\r\nИмя=Иван Петров\r\n"))},
        {"characters outside 1251 become ?", "<missing>", {str("A", "k", QStringLiteral("a中b"))},
         "[A]\r\nk=a?b\r\n"},
        {"line breaks in a value cannot split the line", "<missing>",
         {str("A", "k", "one\r\n[B]\nx=1")}, "[A]\r\nk=one  [B] x=1\r\n"},
        {"line breaks in names become blanks", "<missing>",
         {str("S\r\nT", "a\nb", "1"), str("S\r\nT", "a\nb", "2")}, "[S  T]\r\na b=2\r\n"},
        {"delete removes the line, keeps the section", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n",
         {del("a", "X"), del("A", "y")}, "[A]\r\n[B]\r\nz=3\r\n"},
        {"delete of a missing key or section changes nothing", "[A]\r\nx=1\r\n",
         {del("A", "nope"), del("Nope", "x")}, "[A]\r\nx=1\r\n"},
        {"delete of the last line without a break", "[A]\r\nx=1\r\ny=2", {del("A", "y")}, "[A]\r\nx=1\r\n"},
        {"delete on a missing file creates none", "<missing>", {del("A", "x")}, "<missing>"},
        {"utility removed leaves its section line", "<missing>",
         {str("notepad", "exe", "/usr/bin/notepad"), del("notepad", "exe")}, "[notepad]\r\n"},
        {"utility named like a fixed section", "[Debug]\r\nActiveLine=1\r\n",
         {str("Debug", "exe", "/bin/x")}, "[Debug]\r\nActiveLine=1\r\nexe=/bin/x\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one file name, so the previous row's file has to go first, above all for
        // rows that start without a file.
        QFile::remove(file());
        if (c.before != "<missing>")
            put(c.before);
        IniFile ini(file());
        for (const Op& op : c.ops)
            op(ini);
        EXPECT_EQ(get(), c.after);
    }
}

// One object writes and reads in turn, so a read must reflect the write just before it. The names
// are asked for in another case than they were written.
TEST_F(IniTest, WrittenValuesReadBack)
{
    IniFile ini(file());
    // The Cyrillic text and the number sign exist in code page 1251, so they survive the round
    // trip. The empty string must come back empty and not as the default.
    const QString values[] = {
        QStringLiteral("plain"),
        QStringLiteral("Иван Ёлкин №5"),
        QStringLiteral("C:\\Program Files\\Tool\\tool.exe"),
        QStringLiteral("a=b;c"),
        QString(),
    };
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        ini.writeString("User", "Name", v);
        EXPECT_EQ(ini.readString("user", "name", "def"), v);
    }
    // Zero, both ends of the int range and negative values between them. The default 1 used below
    // is not in the list, so a failed read cannot pass by chance.
    const int numbers[] = {0, 255, 8388608, -16777201, -16777216, 2147483647, -2147483647 - 1};
    for (int n : numbers) {
        SCOPED_TRACE(n);
        ini.writeInteger("HTML", "Tags", n);
        EXPECT_EQ(ini.readInteger("HTML", "Tags", 1), n);
    }
    // The default is the opposite of what was written each time, so only the stored value can
    // satisfy the check.
    ini.writeBool("Debug", "Table", true);
    EXPECT_TRUE(ini.readBool("Debug", "Table", false));
    ini.writeBool("Debug", "Table", false);
    EXPECT_FALSE(ini.readBool("Debug", "Table", true));
}

TEST_F(IniTest, RefusedWriteThrowsWithFullPath)
{
    struct Case {
        const char* name;
        QString path;
    };
    // Three separate causes, a missing parent folder, a directory in place of the file and a file
    // system that accepts no new files, must all end in the same message.
    const Case cases[] = {
        {"directory does not exist", dir_.filePath(QStringLiteral("no/such/dir/editor.ini"))},
        {"path is a directory", dir_.path()},
        {"file system refuses files", QStringLiteral("/proc/pw-test-editor.ini")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini(c.path);
        EXPECT_EQ(expectWriteRefused(ini), QStringLiteral("Unable to write to %1").arg(QFileInfo(c.path).absoluteFilePath()));
        // Deleting reports nothing.
        EXPECT_NO_THROW(ini.deleteKey("S", "k"));
    }

    // A relative path is reported in full.
    const QString saved = QDir::currentPath();
    // The current directory belongs to the whole process. It stays changed while the object is
    // built and used, so the relative path means a place inside the test folder.
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    IniFile relative(QStringLiteral("missing-dir/Pagewrite.ini"));
    const QString message = expectWriteRefused(relative);
    // Restored before the check, so later tests run from the original directory whatever the
    // outcome.
    QDir::setCurrent(saved);
    EXPECT_EQ(message, QStringLiteral("Unable to write to %1").arg(QDir(dir_.path()).filePath("missing-dir/Pagewrite.ini")));
}

TEST_F(IniTest, ReplaceIsAtomicAndKeepsPermissions)
{
    put("[A]\r\nx=1\r\n");
    // Mode 0640. The write puts a new file in place of the old one, so these bits survive only if
    // they are carried over on purpose.
    ASSERT_TRUE(QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    // The struct keyword is needed because stat is also the name of the function called next.
    struct stat before {};
    ASSERT_EQ(stat(QFile::encodeName(file()).constData(), &before), 0);

    IniFile ini(file());
    ini.writeString("A", "x", "2");
    EXPECT_EQ(get(), QByteArray("[A]\r\nx=2\r\n"));

    struct stat after {};
    ASSERT_EQ(stat(QFile::encodeName(file()).constData(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);     // replaced by rename, not rewritten in place
    // The mask drops the file type bits and keeps the permission bits together with setuid, setgid
    // and sticky.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(filesBesideLock(), QStringList({"test.ini"}));   // no temporary left
}

TEST_F(IniTest, FailedWriteLeavesTheOldFile)
{
    // A file-size limit makes the write of the new contents fail part-way.
    const QByteArray original = "[A]\r\nx=1\r\n";
    put(original);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets
    // the write call fail with an error that the code under test can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    IniFile ini(file());
    QString message;
    try {
        // About 100000 bytes against a limit of 4096, so the new contents can never be written
        // completely.
        ini.writeString("A", "x", QString(100000, u'z'));
    } catch (const PwError& e) {
        message = e.message();
    }
    // Put back before the checks, because the limit and the handler apply to the whole process,
    // including any file the test output goes to.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message, QStringLiteral("Unable to write to %1").arg(QFileInfo(file()).absoluteFilePath()));
    // The old contents must be whole, which holds only if the new contents are completed elsewhere
    // before they take the file's place.
    EXPECT_EQ(get(), original);
    EXPECT_EQ(filesBesideLock(), QStringList({"test.ini"}));
}

// A real change replaces the file and gives it a new inode, so an unchanged inode proves that
// nothing was written. The value is matched through names in another case, so the comparison must
// use the key that was found.
TEST_F(IniTest, UnchangedValueDoesNotRewrite)
{
    put("[A]\r\nx=1\r\n");
    struct stat before {};
    ASSERT_EQ(stat(QFile::encodeName(file()).constData(), &before), 0);
    IniFile(file()).writeString("a", "X", "1");
    struct stat after {};
    ASSERT_EQ(stat(QFile::encodeName(file()).constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(IniTest, BinaryAndLargeFiles)
{
    // Garbage bytes: reads give defaults, a write keeps the garbage and adds the key.
    QByteArray garbage(1 << 20, Qt::Uninitialized);
    // A fixed seed gives the same bytes in every run, so a failure can be repeated. The unsigned
    // arithmetic simply wraps at 32 bits.
    quint32 seed = 12345;
    for (char& c : garbage) {
        seed = seed * 1103515245u + 12345u;
        // Takes the top byte because the low bits of this kind of generator repeat after short
        // periods.
        c = static_cast<char>(seed >> 24);
    }
    garbage.replace('[', 'x');    // no accidental sections
    put(garbage);
    IniFile ini(file());
    EXPECT_EQ(ini.readString("A", "k", "def"), QStringLiteral("def"));
    ini.writeString("A", "k", "v");
    const QByteArray written = get();
    // Only the start is compared, since the new section follows the garbage. Every original byte,
    // including NULs and stray line breaks, must still be there.
    EXPECT_TRUE(written.startsWith(garbage));
    EXPECT_EQ(ini.readString("A", "k", "def"), QStringLiteral("v"));

    // Many sections: the last one is still found and written.
    QByteArray many;
    for (int i = 0; i < 50000; ++i)
        many += "[S" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
    put(many);
    // The wanted section is the last of 50000, so the whole file has to be parsed to reach it.
    EXPECT_EQ(ini.readInteger("s49999", "K", -1), 49999);
    ini.writeInteger("S49999", "k", 1);
    EXPECT_EQ(ini.readInteger("S49999", "k", -1), 1);
    // The value 49999 becomes 1, four characters fewer, and nothing else in the file may change
    // length.
    EXPECT_EQ(get().size(), many.size() - 4);

    // A file far beyond any settings file is not parsed, and not overwritten.
    {
        // The inner block closes the file, so its contents are flushed before they are read again.
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write("[A]\r\nk=v\r\n"), 10);
        // Extends the ten bytes to 64 MiB.
        ASSERT_TRUE(f.resize(qint64(64) << 20));
    }
    // The key stands at the very start of the file, so getting the default shows that the file was
    // turned down as a whole and not merely searched in vain.
    EXPECT_EQ(ini.readString("A", "k", "def"), QStringLiteral("def"));
    EXPECT_EQ(expectWriteRefused(ini), QStringLiteral("Unable to write to %1").arg(QFileInfo(file()).absoluteFilePath()));
    // The size is unchanged, so the refused write neither truncated nor replaced the file.
    EXPECT_EQ(QFileInfo(file()).size(), qint64(64) << 20);
}

TEST_F(IniTest, WriteThroughSymlinkUpdatesTheTarget)
{
    put("[A]\r\n", QStringLiteral("real.ini"));
    // The first argument is the existing file, the second the link to create.
    ASSERT_TRUE(QFile::link(file(QStringLiteral("real.ini")), file(QStringLiteral("link.ini"))));
    IniFile ini(file(QStringLiteral("link.ini")));
    ini.writeString("A", "k", "v");
    // Renaming a new file onto the link's own path would turn the link into an ordinary file and
    // leave the target stale. The link must be followed before the replacement.
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("link.ini"))).isSymLink());
    EXPECT_EQ(get(QStringLiteral("real.ini")), QByteArray("[A]\r\nk=v\r\n"));
    EXPECT_EQ(ini.readString("a", "K", "def"), QStringLiteral("v"));
}

// Two copies of the program writing different keys of one file at the same
// moment, many times: every key of both is there afterwards.
TEST_F(IniTest, ConcurrentWritersLoseNoKey)
{
    constexpr int kWriters = 2;
    constexpr int kKeys = 150;
    put("[Debug]\r\nActiveLine=1\r\n");
    // The writers share one section but use different key names, w0_0 and w1_0 for example. Each
    // write has to start from the file's current contents: one that put back an older copy would
    // erase keys the other had added meanwhile.
    EXPECT_TRUE(filetest::runAtOnce(kWriters, [&](int w) {
        IniFile ini(file());
        for (int i = 0; i < kKeys; ++i) {
            ini.writeInteger(QStringLiteral("Shared"), QStringLiteral("w%1_%2").arg(w).arg(i), i);
            // Every tenth round also replaces a key in the writer's own section, mixing
            // replacements with added lines.
            if (i % 10 == 0)
                ini.writeString(QStringLiteral("Writer%1").arg(w), QStringLiteral("at"), QString::number(i));
        }
        return true;
    }));

    const IniFile ini(file());
    int missing = 0;
    for (int w = 0; w < kWriters; ++w) {
        // Counts the misses rather than checking each key, so a failure prints one number instead
        // of up to 300 messages. The default -1 is never a written value, so an absent key always
        // counts.
        for (int i = 0; i < kKeys; ++i)
            missing += ini.readInteger("Shared", QStringLiteral("w%1_%2").arg(w).arg(i), -1) != i;
        // The last multiple of ten below 150 is 140, so any other value means a later write was
        // lost or overtaken by an older one.
        EXPECT_EQ(ini.readString(QStringLiteral("Writer%1").arg(w), "at", "none"), QStringLiteral("140"));
    }
    EXPECT_EQ(missing, 0);
    // The key that was there before the writers started must survive all their replacements.
    EXPECT_TRUE(ini.readBool("Debug", "ActiveLine", false));
    EXPECT_EQ(filesBesideLock(), QStringList({"test.ini"}));
}
