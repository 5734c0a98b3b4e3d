// The registry of this platform: the keys and values in memory with the
// registry's matching rules, their text form, and the store files shared by
// every running copy.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "EnvGuard.h"
#include "FileTestSupport.h"
#include "TestFiles.h"

#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "platform/core/WriteLock.h"
#include "platform/services/FileRegistry.h"
#include "platform/services/RegistryTree.h"

using namespace pw;

using Root = Registry::Root;

namespace {

// An invalid path becomes the single name "<invalid>" instead of an empty optional, so a mistyped
// path in a test ends in a failed lookup rather than a crash. An empty path is valid and gives an
// empty list, which stands for the root itself.
QStringList names(const QString& path)
{
    return RegistryTree::splitPath(path).value_or(QStringList{QStringLiteral("<invalid>")});
}


// A temporary folder per test holds both store files. registry() builds a new object at each call,
// so two calls behave like two copies of the program that share nothing but the files.
class RegistryStore : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to build store
    // paths from a folder that was not made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The two folders above the file do not exist at first. Tests rely on this to see whether a
    // call creates them, and with which permissions.
    QString user() const { return dir.filePath(QStringLiteral("config/pagewright/registry")); }
    // This one lies directly in the temporary folder, so taking write permission from that folder
    // is enough to play an installation the user may not change.
    QString machine() const { return dir.filePath(QStringLiteral("machine-registry")); }
    FileRegistry registry() const { return FileRegistry(user(), machine()); }
    QTemporaryDir dir;
};

} // namespace

// ---- keys and values in memory ------------------------------------------------

TEST(RegistryTree, PathsNameTheirKeysOrNoKeyAtAll)
{
    // An empty optional means the path is refused. An empty list is a valid answer, the root, so
    // the two must not be confused.
    struct Case { QString path; std::optional<QStringList> names; };
    // The two limits are tested at their edge: a name of exactly kMaxKeyName characters and a path
    // of exactly kMaxDepth names pass, and one more "k" on either is refused.
    const QString longest(RegistryTree::kMaxKeyName, QLatin1Char('k'));
    QStringList deepest;
    for (int i = 0; i < RegistryTree::kMaxDepth; ++i)
        deepest << QStringLiteral("k");
    // One backslash at the start or the end of a path is dropped, but a doubled one inside would
    // mean an empty name and refuses the whole path. Control characters such as a line feed or a
    // tab refuse it too, which keeps a key's header on one line of the text form.
    const Case cases[] = {
        {"Software\\Microsoft", QStringList{"Software", "Microsoft"}},
        {"\\Software\\Microsoft\\", QStringList{"Software", "Microsoft"}},
        {"htmfile\\shell\\Править с Velmora Pagewright 2006\\command",
         QStringList{"htmfile", "shell", "Править с Velmora Pagewright 2006", "command"}},
        {"{10954C80-4F0F-11d3-B17C-00C0DFE39736}", QStringList{"{10954C80-4F0F-11d3-B17C-00C0DFE39736}"}},
        {"", QStringList{}},
        {"a\\\\b", std::nullopt},
        {"a\nb", std::nullopt},
        {"a\tb", std::nullopt},
        {longest, QStringList{longest}},
        {longest + "k", std::nullopt},
        {deepest.join('\\'), deepest},
        {deepest.join('\\') + "\\k", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegistryTree::splitPath(c.path), c.names) << c.path.left(40).toStdString();
}

TEST(RegistryTree, NamesMatchWithoutCaseAndKeepTheCaseFirstWritten)
{
    RegistryTree t;
    // Creating a key creates the keys above it as well, which is why the shorter path
    // "SOFTWARE\microsoft" is found next.
    t.createKey(Root::CurrentUser, names("Software\\Microsoft\\Internet Explorer"));
    EXPECT_TRUE(t.hasKey(Root::CurrentUser, names("SOFTWARE\\microsoft")));
    EXPECT_TRUE(t.hasKey(Root::CurrentUser, names("software\\MICROSOFT\\internet explorer")));
    EXPECT_FALSE(t.hasKey(Root::LocalMachine, names("Software")));
    EXPECT_TRUE(t.hasKey(Root::LocalMachine, {}));   // a root is always there

    // Cyrillic letters match without case too.
    t.createKey(Root::ClassesRoot, names("htmfile\\shell\\Править с Velmora Pagewright 2006"));
    EXPECT_TRUE(t.hasKey(Root::ClassesRoot, names("HTMFILE\\Shell\\ПРАВИТЬ С VELMORA PAGEWRIGHT 2006")));

    EXPECT_TRUE(t.setValue(Root::CurrentUser, names("software"), "Description", "one"));
    // The name matches the value written just before, so this replaces its data and adds no second
    // value. The text checked below keeps the spelling "Description" with the data "two".
    EXPECT_TRUE(t.setValue(Root::CurrentUser, names("SOFTWARE"), "DESCRIPTION", "two"));
    // The empty name is the key's default value. It is kept apart from named values and written as
    // a bare @ in the text form.
    EXPECT_TRUE(t.setValue(Root::CurrentUser, names("Software"), "", "default"));
    EXPECT_EQ(t.value(Root::CurrentUser, names("software"), "description"), QStringLiteral("two"));
    EXPECT_EQ(t.value(Root::CurrentUser, names("software"), ""), QStringLiteral("default"));
    EXPECT_EQ(t.value(Root::CurrentUser, names("software"), "Other"), std::nullopt);
    // Setting a value does not create its key: a missing key makes the call fail.
    EXPECT_FALSE(t.setValue(Root::CurrentUser, names("Nowhere"), "x", "y"));

    const QByteArray text = t.toText();
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software]\n\"Description\"=\"two\"\n@=\"default\"\n")) << text.constData();
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer]\n")) << text.constData();
    // The search minds case, so it proves that neither the lookups nor the writes through
    // "SOFTWARE" changed the spelling given when the key was created.
    EXPECT_FALSE(text.contains("SOFTWARE"));
}

TEST(RegistryTree, RemovingAKeyTakesEverythingBelowIt)
{
    RegistryTree t;
    t.createKey(Root::ClassesRoot, names("htmlfile\\shell\\edit\\command"));
    t.setValue(Root::ClassesRoot, names("htmlfile\\shell\\edit\\command"), "", "cmd");
    t.createKey(Root::ClassesRoot, names("htmlfile\\shell\\open"));
    // The key is found without regard to case and goes together with "command" below it. Its
    // sibling "open" and its parent stay, and a second removal finds nothing and returns false.
    EXPECT_TRUE(t.removeKey(Root::ClassesRoot, names("HTMLFILE\\shell\\EDIT")));
    EXPECT_FALSE(t.hasKey(Root::ClassesRoot, names("htmlfile\\shell\\edit")));
    EXPECT_FALSE(t.hasKey(Root::ClassesRoot, names("htmlfile\\shell\\edit\\command")));
    EXPECT_TRUE(t.hasKey(Root::ClassesRoot, names("htmlfile\\shell\\open")));
    EXPECT_FALSE(t.removeKey(Root::ClassesRoot, names("htmlfile\\shell\\edit")));
    // An empty list of names is the root, which cannot be removed. The next line shows that the
    // refused call left the keys below it in place.
    EXPECT_FALSE(t.removeKey(Root::ClassesRoot, {}));
    EXPECT_TRUE(t.hasKey(Root::ClassesRoot, names("htmlfile")));

    t.setValue(Root::ClassesRoot, names("htmlfile"), "a", "1");
    EXPECT_TRUE(t.removeValue(Root::ClassesRoot, names("htmlfile"), "A"));
    EXPECT_FALSE(t.removeValue(Root::ClassesRoot, names("htmlfile"), "a"));
    EXPECT_FALSE(t.removeValue(Root::ClassesRoot, names("nowhere"), "a"));
}

TEST(RegistryTree, TextFormHoldsEveryCharacterAndReadsBackTheSame)
{
    RegistryTree t;
    // The name holds quotes and brackets and ends in two closing brackets. Key headers are written
    // without escapes, so its line ends in three, and a reader has to take the last bracket as the
    // end of the name, not the first.
    const QStringList key = names("Software\\Ключ \"с\" [скобками]]");
    t.createKey(Root::CurrentUser, key);
    t.setValue(Root::CurrentUser, key, "", "\"C:\\Program Files\\Pagewrite.exe\" \"%1\"");
    // A value really named @ is written in quotes, "@", while the default value is the bare @.
    // Without that difference the two would merge when read back.
    t.setValue(Root::CurrentUser, key, "@", "a value named @");
    t.setValue(Root::CurrentUser, key, "Строки", "one\ntwo\r\tend\x7f");
    t.setValue(Root::CurrentUser, key, "Empty", "");
    t.createKey(Root::LocalMachine, names("SOFTWARE\\Empty key"));
    t.createKey(Root::ClassesRoot, names("htmfile"));

    const QByteArray text = t.toText();
    // The roots come out in a fixed order: HKEY_LOCAL_MACHINE was filled before HKEY_CLASSES_ROOT
    // here but is written last. A parent gets a section of its own even when it has no values.
    // Control characters become \x and two hex digits, so a line feed is \x0a and a value stays on
    // one line.
    EXPECT_EQ(text, QByteArray("Velmora Pagewright registry 1\n"
                               "\n[HKEY_CLASSES_ROOT\\htmfile]\n"
                               "\n[HKEY_CURRENT_USER\\Software]\n"
                               "\n[HKEY_CURRENT_USER\\Software\\Ключ \"с\" [скобками]]]\n"
                               "@=\"\\\"C:\\\\Program Files\\\\Pagewrite.exe\\\" \\\"%1\\\"\"\n"
                               "\"@\"=\"a value named @\"\n"
                               "\"Строки\"=\"one\\x0atwo\\x0d\\x09end\\x7f\"\n"
                               "\"Empty\"=\"\"\n"
                               "\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
                               "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Empty key]\n"));
    const std::optional<RegistryTree> back = RegistryTree::fromText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toText(), text);
    EXPECT_EQ(back->value(Root::CurrentUser, key, "строки"), QStringLiteral("one\ntwo\r\tend\x7f"));
    EXPECT_EQ(back->value(Root::CurrentUser, key, ""), QStringLiteral("\"C:\\Program Files\\Pagewrite.exe\" \"%1\""));
    EXPECT_TRUE(back->hasKey(Root::LocalMachine, names("software\\empty KEY")));

    // Line ends written by another editor and hex digits of either case read too.
    QByteArray crlf = text;
    // Line ends inside values are escaped, so this replacement touches just the ends of lines.
    // Writing the tree out again gives plain line feeds and lower-case digits, hence the
    // comparison with the first text.
    crlf.replace("\n", "\r\n").replace("\\x0a", "\\x0A");
    const std::optional<RegistryTree> fromCrlf = RegistryTree::fromText(crlf);
    ASSERT_TRUE(fromCrlf);
    EXPECT_EQ(fromCrlf->toText(), text);
}

TEST(RegistryTree, ATextThatIsNoStoreIsDamaged)
{
    const QByteArray header = "Velmora Pagewright registry 1\n";
    // Strict reading refuses the whole text for a single bad line. Two cases are easy to miss: a
    // trailing backslash, which splitPath accepts in a path, is damage in a key header, and \x
    // needs two hex digits, so \x4 is damage.
    const QByteArray damaged[] = {
        "",
        "[HKEY_CURRENT_USER\\Software]\n",                           // no header
        "Velmora Pagewright registry 2\n",
        header + "@=\"value before any key\"\n",
        header + "[HKEY_USERS\\Software]\n",                         // no such root here
        header + "[HKEY_CURRENT_USER]\n",                            // the root itself
        header + "[HKEY_CURRENT_USER\\a\\\\b]\n",
        header + "[HKEY_CURRENT_USER\\a\\]\n",
        header + "[HKEY_CURRENT_USER\\a\n",
        header + "[HKEY_CURRENT_USER\\a]\n\"name\"=\"bad \\q escape\"\n",
        header + "[HKEY_CURRENT_USER\\a]\n\"name\"=\"unterminated\n",
        header + "[HKEY_CURRENT_USER\\a]\n\"name\"=\"v\" trailing\n",
        header + "[HKEY_CURRENT_USER\\a]\n\"\"=\"an empty name is written @\"\n",
        header + "[HKEY_CURRENT_USER\\a]\nname=\"unquoted name\"\n",
        header + "[HKEY_CURRENT_USER\\a]\n\"name\"=\"\xff\xfe not UTF-8\"\n",
        header + "[HKEY_CURRENT_USER\\a]\n\"name\"=\"\\x4\"\n",
    };
    for (const QByteArray& text : damaged)
        EXPECT_FALSE(RegistryTree::fromText(text)) << text.constData();
    // A header with nothing after it is a valid, empty store, and blank lines are allowed between
    // the header, the keys and the values.
    EXPECT_TRUE(RegistryTree::fromText(header));
    EXPECT_TRUE(RegistryTree::fromText(header + "\n\n[HKEY_CURRENT_USER\\a]\n\n\"n\"=\"v\"\n"));
}

// Read leniently, a damaged text gives every key and value that is whole;
// the damaged lines are counted.
TEST(RegistryTree, ADamagedTextStillGivesItsIntactKeys)
{
    const QByteArray header = "Velmora Pagewright registry 1\n";
    struct Case {
        const char* name;
        QByteArray text;
        QByteArray intact;   // the keys read, as text
        // Lines are counted, not lost values: a bad key header counts as 1 although the two values
        // under it are dropped too. A missing or unreadable header also counts as 1, so an empty
        // text gives 1. The two lines of "garbage" and control bytes give 2, the first failing as
        // a header and the second as an entry.
        int damaged;
    } cases[] = {
        {"whole", header + "[HKEY_CURRENT_USER\\a]\n\"n\"=\"v\"\n", header + "\n[HKEY_CURRENT_USER\\a]\n\"n\"=\"v\"\n", 0},
        {"a bad value", header + "[HKEY_CURRENT_USER\\a]\n\"n\"=\"bad \\q\"\n\"m\"=\"w\"\n",
         header + "\n[HKEY_CURRENT_USER\\a]\n\"m\"=\"w\"\n", 1},
        {"a bad key takes its values", header + "[HKEY_USERS\\x]\n\"n\"=\"v\"\n\"o\"=\"v\"\n[HKEY_CURRENT_USER\\b]\n",
         header + "\n[HKEY_CURRENT_USER\\b]\n", 1},
        {"a value before any key", header + "@=\"v\"\n[HKEY_CURRENT_USER\\b]\n", header + "\n[HKEY_CURRENT_USER\\b]\n", 1},
        {"cut short", header + "[HKEY_CURRENT_USER\\a]\n\"n\"=\"v\"\n[HKEY_CURR", header + "\n[HKEY_CURRENT_USER\\a]\n\"n\"=\"v\"\n", 1},
        {"no header", "[HKEY_CURRENT_USER\\a]\n", header + "\n[HKEY_CURRENT_USER\\a]\n", 1},
        {"a damaged header", "Velmora Pagewr\xff\n[HKEY_CURRENT_USER\\a]\n", header + "\n[HKEY_CURRENT_USER\\a]\n", 1},
        {"another program's file", "garbage\n\x01\x02\n", header, 2},
        {"empty", "", header, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start value is one no count can have, so a call that leaves the number unset fails
        // the test.
        int damaged = -1;
        EXPECT_EQ(RegistryTree::intactKeys(c.text, &damaged).toText(), c.intact);
        EXPECT_EQ(damaged, c.damaged);
        // Ties the two readers together: the strict one must accept exactly those texts in which
        // the lenient one counts no damage.
        EXPECT_EQ(RegistryTree::fromText(c.text).has_value(), c.damaged == 0);
    }
}

// ---- the store files ---------------------------------------------------------------

TEST_F(RegistryStore, TheRootsLiveInTheirFiles)
{
    FileRegistry r = registry();
    EXPECT_EQ(r.storeFile(Root::ClassesRoot), user());
    EXPECT_EQ(r.storeFile(Root::CurrentUser), user());
    EXPECT_EQ(r.storeFile(Root::LocalMachine), machine());

    // The last argument asks for the key to be created, with the keys above it. It has to come
    // before writeString, which fails on a missing key.
    ASSERT_TRUE(r.openKey(Root::ClassesRoot, "htmlfile\\shell\\edit\\command", true));
    ASSERT_TRUE(r.writeString(Root::ClassesRoot, "htmlfile\\shell\\edit\\command", "", "\"/opt/p w/Pagewrite\" \"%1\""));
    ASSERT_TRUE(r.openKey(Root::CurrentUser, "Software\\Microsoft", true));
    ASSERT_TRUE(r.openKey(Root::LocalMachine, "SOFTWARE\\Microsoft", true));
    ASSERT_TRUE(r.writeString(Root::LocalMachine, "SOFTWARE\\Microsoft", "Exec", "/opt/p w/Pagewrite"));

    // Two roots share this file, and HKEY_LOCAL_MACHINE must leave no trace in it. The quotes
    // around the program path and "%1" belong to the data, so they appear escaped inside the
    // quotes of the text form.
    EXPECT_EQ(readBytes(user()), QByteArray("Velmora Pagewright registry 1\n"
                                            "\n[HKEY_CLASSES_ROOT\\htmlfile]\n"
                                            "\n[HKEY_CLASSES_ROOT\\htmlfile\\shell]\n"
                                            "\n[HKEY_CLASSES_ROOT\\htmlfile\\shell\\edit]\n"
                                            "\n[HKEY_CLASSES_ROOT\\htmlfile\\shell\\edit\\command]\n"
                                            "@=\"\\\"/opt/p w/Pagewrite\\\" \\\"%1\\\"\"\n"
                                            "\n[HKEY_CURRENT_USER\\Software]\n"
                                            "\n[HKEY_CURRENT_USER\\Software\\Microsoft]\n"));
    EXPECT_EQ(readBytes(machine()), QByteArray("Velmora Pagewright registry 1\n"
                                               "\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
                                               "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft]\n"
                                               "\"Exec\"=\"/opt/p w/Pagewrite\"\n"));
    // The user's folder is private.
    EXPECT_EQ(filetest::statOf(QFileInfo(user()).absolutePath()).st_mode & 0777, 0700u);
}

TEST_F(RegistryStore, TheUserStoreIsUnderTheConfigurationFolder)
{
    // HOME points into the temporary folder as well, because the fallback cases below build their
    // path from it and must not depend on the real home of whoever runs the tests.
    const EnvGuard home("HOME", QFile::encodeName(dir.filePath("home")));
    {
        const EnvGuard config("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("xdg")));
        EXPECT_EQ(FileRegistry::userStoreFile(), dir.filePath("xdg/pagewright/registry"));
    }
    // An empty setting and a relative path are both ignored, and the path falls back to .config
    // under HOME.
    for (const QByteArray& unusable : {QByteArray(), QByteArray("relative/path")}) {
        const EnvGuard config("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(FileRegistry::userStoreFile(), dir.filePath("home/.config/pagewright/registry"));
    }
    // The machine store lies beside the program file, whatever the data folder.
    setProgramInstallDir(dir.filePath("install"));
    EXPECT_EQ(FileRegistry::machineStoreFile(), dir.filePath("install/machine-registry"));
    // The folder set above belongs to the whole process, not to an object of this test, so it has
    // to be cleared by hand. The check before it is an EXPECT, which does not leave the test
    // early, so this line is reached even when the check fails.
    setProgramInstallDir(QString());

    // The program's own registry finds them at each call.
    const EnvGuard config("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("xdg")));
    // Built without paths, so it works on the files named by the environment. The guard above must
    // already be in place, or the key would be created in the real configuration folder.
    FileRegistry program;
    ASSERT_TRUE(program.openKey(Root::CurrentUser, "Software", true));
    EXPECT_TRUE(QFile::exists(dir.filePath("xdg/pagewright/registry")));
}

TEST_F(RegistryStore, EveryCallReadsTheFileAfresh)
{
    // Two objects over the same files stand for two running copies. A change made through one must
    // show in the other's next call, so neither may keep a tree from an earlier call.
    FileRegistry one = registry();
    FileRegistry two = registry();
    ASSERT_TRUE(one.openKey(Root::CurrentUser, "Software\\A", true));
    ASSERT_TRUE(one.writeString(Root::CurrentUser, "Software\\A", "v", "1"));
    EXPECT_EQ(two.readString(Root::CurrentUser, "SOFTWARE\\a", "V"), QStringLiteral("1"));
    ASSERT_TRUE(two.writeString(Root::CurrentUser, "Software\\A", "v", "2"));
    EXPECT_EQ(one.readString(Root::CurrentUser, "Software\\A", "v"), QStringLiteral("2"));
    // Deleting "Software" takes "Software\A" with it. The calls through the other object then fail
    // and do not bring the key back, and an empty path, being the root, cannot be deleted.
    ASSERT_TRUE(two.deleteKey(Root::CurrentUser, "Software"));
    EXPECT_FALSE(one.openKey(Root::CurrentUser, "Software\\A", false));
    EXPECT_FALSE(one.writeString(Root::CurrentUser, "Software\\A", "v", "3"));
    EXPECT_FALSE(one.deleteValue(Root::CurrentUser, "Software\\A", "v"));
    EXPECT_FALSE(one.deleteKey(Root::CurrentUser, "Software"));
    EXPECT_FALSE(one.deleteKey(Root::CurrentUser, ""));
    // Asking for creation does not help an invalid path: the doubled backslash still makes the
    // call fail.
    EXPECT_FALSE(one.openKey(Root::CurrentUser, "a\\\\b", true));
}

TEST_F(RegistryStore, ReadsAndUnchangedWritesLeaveTheFilesAlone)
{
    FileRegistry r = registry();
    EXPECT_FALSE(r.openKey(Root::CurrentUser, "Software", false));
    EXPECT_EQ(r.readString(Root::LocalMachine, "Software", ""), std::nullopt);
    // The write fails because its key does not exist. The checks after it show that a failed write
    // leaves no store, and not even the folder for one.
    EXPECT_FALSE(r.writeString(Root::CurrentUser, "Software", "v", "1"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(user()).absolutePath()));
    EXPECT_FALSE(QFileInfo::exists(machine()));

    ASSERT_TRUE(r.openKey(Root::CurrentUser, "Software", true));
    ASSERT_TRUE(r.writeString(Root::CurrentUser, "Software", "v", "1"));
    const struct stat before = filetest::statOf(user());
    EXPECT_TRUE(r.openKey(Root::CurrentUser, "SOFTWARE", true));
    // The name differs in case alone and the data is the same, so nothing is to be written. A
    // replaced file would show a new inode and a rewrite in place a new modification time; both
    // are compared below.
    EXPECT_TRUE(r.writeString(Root::CurrentUser, "software", "V", "1"));
    EXPECT_EQ(r.readString(Root::CurrentUser, "Software", "v"), QStringLiteral("1"));
    const struct stat after = filetest::statOf(user());
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // The two hidden lock files remain from the writes that made the store. The exact list also
    // shows that no temporary file was left behind.
    EXPECT_EQ(filetest::entries(QFileInfo(user()).absolutePath()), QStringList({".registry.lock", ".registry.turn.lock", "registry"}));
}

// A store with a damaged line reads as every key and value it still holds;
// the user is told once, naming the file and its copy, which is there before
// anything replaces the store.
TEST_F(RegistryStore, ADamagedStoreReadsItsIntactKeysAndIsKeptBeforeItIsReplaced)
{
    // Three lines are damaged: a value without its closing quote, a key under an unknown root,
    // which takes its value with it, and a last line cut off in the middle. The keys around them
    // are whole and must all be read.
    const QByteArray damaged = "Velmora Pagewright registry 1\n"
                               "\n[HKEY_CLASSES_ROOT\\htmlfile\\shell\\edit\\command]\n"
                               "@=\"\\\"/opt/Pagewrite\\\" \\\"%1\\\"\"\n"
                               "\"Broken\"=\"no end\n"
                               "\n[HKEY_CURRENT_USER\\Software\\Kept]\n"
                               "\"a\"=\"1\"\n"
                               "\n[HKEY_NOWHERE\\Software]\n"
                               "\"lost\"=\"with its key\"\n"
                               "\n[HKEY_CURRENT_USER\\Software\\Also kept]\n"
                               "\"b\"=\"\xd0\xb4\xd0\xb0\"\n"
                               "\"cut sh";
    writeBytes(user(), damaged);
    FileRegistry r = registry();
    QStringList told;
    r.onDamagedStore([&](const QString& text) { told << text; });
    EXPECT_EQ(r.readString(Root::ClassesRoot, "htmlfile\\shell\\edit\\command", ""), QStringLiteral("\"/opt/Pagewrite\" \"%1\""));
    EXPECT_EQ(r.readString(Root::CurrentUser, "Software\\Kept", "a"), QStringLiteral("1"));
    EXPECT_EQ(r.readString(Root::CurrentUser, "Software\\Also kept", "b"), QString::fromUtf8("да"));
    EXPECT_EQ(r.readString(Root::ClassesRoot, "htmlfile\\shell\\edit\\command", "Broken"), std::nullopt);
    EXPECT_TRUE(r.openKey(Root::CurrentUser, "Software", false));
    // Four reads and one open have gone through the same object by now, and the damage was
    // reported a single time.
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], QString("Хранилище реестра \"%1\" повреждено: прочитаны только его уцелевшие ключи. "
                               "Прежде чем файл будет заменён, его копия сохранена как \"%1.damaged\".").arg(user()));
    EXPECT_EQ(readBytes(user() + ".damaged"), damaged);
    EXPECT_EQ(readBytes(user()), damaged);   // reading touches nothing

    // The first change writes the intact keys with it; the copy stays.
    ASSERT_TRUE(r.openKey(Root::CurrentUser, "Software\\New", true));
    // Only whole lines are carried over, so the three damaged ones are gone from the store. Keys
    // the damaged text implied by a longer path, such as "htmlfile" and "htmlfile\shell", now have
    // sections of their own.
    EXPECT_EQ(readBytes(user()), QByteArray("Velmora Pagewright registry 1\n"
                                            "\n[HKEY_CLASSES_ROOT\\htmlfile]\n"
                                            "\n[HKEY_CLASSES_ROOT\\htmlfile\\shell]\n"
                                            "\n[HKEY_CLASSES_ROOT\\htmlfile\\shell\\edit]\n"
                                            "\n[HKEY_CLASSES_ROOT\\htmlfile\\shell\\edit\\command]\n"
                                            "@=\"\\\"/opt/Pagewrite\\\" \\\"%1\\\"\"\n"
                                            "\n[HKEY_CURRENT_USER\\Software]\n"
                                            "\n[HKEY_CURRENT_USER\\Software\\Kept]\n"
                                            "\"a\"=\"1\"\n"
                                            "\n[HKEY_CURRENT_USER\\Software\\Also kept]\n"
                                            "\"b\"=\"\xd0\xb4\xd0\xb0\"\n"
                                            "\n[HKEY_CURRENT_USER\\Software\\New]\n"));
    EXPECT_EQ(readBytes(user() + ".damaged"), damaged);
    EXPECT_EQ(told.size(), 1);

    // A second damage keeps the first copy too, and is told anew.
    writeBytes(user(), "cut sho");
    ASSERT_TRUE(r.openKey(Root::CurrentUser, "Software", true));
    // The new damage differs from what the first copy holds, so it goes to the next free name,
    // .damaged.1, and the older copy keeps its bytes.
    EXPECT_EQ(readBytes(user() + ".damaged"), damaged);
    EXPECT_EQ(readBytes(user() + ".damaged.1"), QByteArray("cut sho"));
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].contains(user() + ".damaged.1")) << told[1].toStdString();

    // A store too large to be one reads as empty and is kept the same way.
    {
        QFile big(user());
        ASSERT_TRUE(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // One byte over the limit. Resizing sets the length without writing that much data, and
        // the block closes the file before the registry looks at it.
        ASSERT_TRUE(big.resize(FileRegistry::kMaxStoreSize + 1));
    }
    // The call before the last damage created "Software", so its absence here shows that the
    // oversized store is read as empty.
    EXPECT_FALSE(r.openKey(Root::CurrentUser, "Software", false));
    ASSERT_TRUE(r.openKey(Root::CurrentUser, "Software", true));
    EXPECT_EQ(QFileInfo(user() + ".damaged.2").size(), FileRegistry::kMaxStoreSize + 1);
}

// Another copy of the program starting on the same damaged store: the copy
// kept by the first serves, none is made twice.
TEST_F(RegistryStore, ADamagedStoreIsCopiedOnce)
{
    const QByteArray damaged = "Velmora Pagewright registry 1\n[HKEY_CURRENT_USER\\a]\nbroken\n";
    writeBytes(user(), damaged);
    // Each round builds a new object, as a new start does, and each tells its user once. The copy
    // from the first round already holds the same bytes, so later rounds add none.
    for (int start = 0; start < 3; ++start) {
        FileRegistry r = registry();
        QStringList told;
        r.onDamagedStore([&](const QString& text) { told << text; });
        EXPECT_TRUE(r.openKey(Root::CurrentUser, "a", false));
        EXPECT_EQ(told.size(), 1);
    }
    // There are no lock files in this list: opening keys without creating them takes no lock.
    EXPECT_EQ(filetest::entries(QFileInfo(user()).absolutePath()), QStringList({"registry", "registry.damaged"}));
}

// A damaged store whose copy cannot be made is read, never replaced.
TEST_F(RegistryStore, ADamagedStoreWithoutACopyIsNotReplaced)
{
    const QByteArray damaged = "Velmora Pagewright registry 1\n[HKEY_CURRENT_USER\\a]\nbroken\n";
    writeBytes(user(), damaged);
    ASSERT_TRUE(QDir().mkpath(user() + ".damaged"));
    // Folders occupy the name .damaged and the numbered ones from .damaged.1 to .damaged.999, so
    // the registry finds no name under which to keep a copy.
    for (int i = 1; i < 1000; ++i)
        ASSERT_TRUE(QDir().mkpath(user() + ".damaged." + QString::number(i)));
    FileRegistry r = registry();
    QStringList told;
    r.onDamagedStore([&](const QString& text) { told << text; });
    EXPECT_TRUE(r.openKey(Root::CurrentUser, "a", false));
    // Creating a key would replace the store and lose its damaged lines for good, so without a
    // copy the call returns false. Reading the intact key "a" just before still works.
    EXPECT_FALSE(r.openKey(Root::CurrentUser, "b", true));
    EXPECT_EQ(readBytes(user()), damaged);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QString::fromUtf8("Копию файла сделать не удалось"))) << told[0].toStdString();
}

// While another process holds the store's lock, a change waits only briefly
// and then says it could not write, changing nothing.
TEST_F(RegistryStore, AHeldLockIsWaitedForBrieflyAndThenReported)
{
    FileRegistry r = registry();
    ASSERT_TRUE(r.openKey(Root::CurrentUser, "Software", true));
    const QByteArray before = readBytes(user());
    {
        const WriteLock other(user());   // a lock of its own, as another process has
        ASSERT_FALSE(other.timedOut());
        QElapsedTimer clock;
        clock.start();
        // A lock that stays held is reported by an exception, unlike the plain false that other
        // refused changes return. Callers that change the registry have to expect both.
        try {
            r.openKey(Root::CurrentUser, "Software\\New", true);
            ADD_FAILURE() << "no error";
        } catch (const PwError& e) {
            EXPECT_EQ(e.message(), "Unable to write to " + user());
        }
        // Not the long wait of the settings files.
        EXPECT_LT(clock.elapsed(), WriteLock::kTimeoutMs);
        EXPECT_EQ(readBytes(user()), before);
        // Reads need no lock.
        EXPECT_TRUE(r.openKey(Root::CurrentUser, "Software", false));
    }
    // The block has ended and released the other lock, so the same object can now make the change
    // that failed before. The earlier timeout leaves no lasting state in it.
    EXPECT_TRUE(r.openKey(Root::CurrentUser, "Software\\New", true));
}

TEST_F(RegistryStore, AStoreThatCannotBeReadIsNeverReplaced)
{
    // A store that cannot be read is not the same as a damaged one: its contents are unknown, so
    // nothing is salvaged, no copy is made, and a request to create a key fails instead of
    // starting an empty store.
    ASSERT_TRUE(QDir().mkpath(user()));   // a folder where the file should be
    FileRegistry r = registry();
    EXPECT_FALSE(r.openKey(Root::CurrentUser, "Software", true));
    EXPECT_FALSE(r.openKey(Root::CurrentUser, "Software", false));
    EXPECT_TRUE(QFileInfo(user()).isDir());
    EXPECT_FALSE(QFileInfo::exists(user() + ".damaged"));
}

// HKEY_LOCAL_MACHINE beside the program: only a user who may write there
// changes it; for anyone else its keys count as absent and its writes fail
// without a word, while the user's own roots work.
TEST_F(RegistryStore, AnOrdinaryUserCannotOpenOrChangeTheMachineStore)
{
    // The installation, written by its owner.
    ASSERT_TRUE(registry().openKey(Root::LocalMachine, "SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name", true));
    ASSERT_TRUE(registry().writeString(Root::LocalMachine, "SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name", "", "/usr/lib/other"));
    const QByteArray installed = readBytes(machine());

    // It is separate from the fixture's folder because that one is about to become unwritable,
    // while this user's own store must still be created.
    QTemporaryDir ownDir;   // the ordinary user's configuration folder
    ASSERT_TRUE(ownDir.isValid());
    const QString ownStore = ownDir.filePath(QStringLiteral("pagewright/registry"));
    const auto asOrdinaryUser = [&] {
        FileRegistry r(ownStore, machine());
        const QString key = QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name");
        // Counts broken expectations, so 0 means that all of them held. Calls on the machine store
        // add 1 when they succeed, while those on the user's own store are negated and add 1 when
        // they fail.
        int failures = 0;
        // The file itself stays readable in both setups below, so even this plain open has to be
        // refused because the user may not write there, not because reading fails.
        failures += r.openKey(Root::LocalMachine, key, false);
        failures += r.readString(Root::LocalMachine, key, "").has_value();
        failures += r.openKey(Root::LocalMachine, key, true);
        failures += r.writeString(Root::LocalMachine, key, "", "/home/me/Pagewrite");
        failures += r.deleteKey(Root::LocalMachine, key);
        failures += r.openKey(Root::LocalMachine, "Software\\New", true);
        // The user's own roots are there for reading and writing.
        failures += !r.openKey(Root::CurrentUser, "Software\\Mine", true);
        failures += !r.writeString(Root::CurrentUser, "Software\\Mine", "", "yes");
        failures += r.readString(Root::CurrentUser, "Software\\Mine", "") != QStringLiteral("yes");
        return failures;
    };

    if (filetest::isRoot()) {
        // As root: the store stays root's, read by others; the test runs as nobody.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(machine()).constData(), 0644), 0);
        // The folder belongs to root at this point. Without the change of owner, nobody could not
        // create a store of its own, and the checks on its own roots would fail.
        ASSERT_EQ(::chown(QFile::encodeName(ownDir.path()).constData(), filetest::kNobody, filetest::kNobody), 0);
        EXPECT_EQ(filetest::runAsNobody(asOrdinaryUser), 0);
    } else {
        // As an ordinary user: an installation folder this user may not write.
        ASSERT_TRUE(QFile::setPermissions(machine(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // The folder keeps read and search permission, so the store can still be reached, but no
        // file can be created or replaced in it.
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        EXPECT_EQ(asOrdinaryUser(), 0);
        // Write permission comes back so that the temporary folder can be removed when the test
        // ends. The check before it does not leave the test on failure, so this step is not
        // skipped.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    EXPECT_EQ(readBytes(machine()), installed);
}

// Two copies of the program writing the store at the same moment, many
// times: every key and value of both is there afterwards.
TEST_F(RegistryStore, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kWriters = 2;
    constexpr int kValues = 120;
    ASSERT_TRUE(registry().openKey(Root::CurrentUser, "Software\\Shared", true));
    // Each writer uses names with its own number, such as w0_5 and w1_5, so the two never
    // overwrite each other on purpose. A value can go missing only if one copy writes back a tree
    // it read before the other's change.
    EXPECT_TRUE(filetest::runAtOnce(kWriters, [&](int w) {
        FileRegistry r = registry();
        bool ok = true;
        for (int i = 0; i < kValues; ++i) {
            // The call stands before "&& ok" so that it still runs after an earlier failure; the
            // other way round, the first failed write would skip all later ones.
            ok = r.writeString(Root::CurrentUser, "Software\\Shared", QStringLiteral("w%1_%2").arg(w).arg(i),
                               QString::number(i)) && ok;
            // This holds for i = 0, 10 and so on up to 110, so each writer also creates 12 deep
            // keys, such as htm0file\shell\k10\command. Changes that add keys are thus mixed with
            // changes to values in the one file.
            if (i % 10 == 0) {
                const QString key = QStringLiteral("htm%1file\\shell\\k%2\\command").arg(w).arg(i);
                ok = r.openKey(Root::ClassesRoot, key, true) && r.writeString(Root::ClassesRoot, key, "", QString::number(i)) && ok;
            }
        }
        return ok;
    }));

    FileRegistry r = registry();
    int missing = 0;
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValues; ++i) {
            // A value that is absent comes back as an empty optional, which differs from any
            // string, so lost and wrong values both add 1.
            missing += r.readString(Root::CurrentUser, "Software\\Shared", QStringLiteral("w%1_%2").arg(w).arg(i))
                != QString::number(i);
            if (i % 10 == 0)
                missing += r.readString(Root::ClassesRoot, QStringLiteral("htm%1file\\shell\\k%2\\command").arg(w).arg(i), "")
                    != QString::number(i);
        }
    }
    EXPECT_EQ(missing, 0);
    // The strict reader must accept the file, so no line was torn or mixed with another writer's.
    EXPECT_TRUE(RegistryTree::fromText(readBytes(user())));
}

// The store mends itself as the settings files do: a write in place that a
// kill left half done is undone at the next read, without a question, and
// no backup piles up.
TEST_F(RegistryStore, AStoreKilledHalfWayThroughAWriteIsRestoredAtTheNextRead)
{
    // The data folder is moved into a temporary home, so the backups made during writes land where
    // the test can list them and not among the real ones.
    QTemporaryDir home(filetest::quickTempRoot() + QStringLiteral("/pw-home-XXXXXX"));
    ASSERT_TRUE(home.isValid());
    const EnvGuard data("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString backups = home.filePath(QStringLiteral("pagewright/backup"));
    ASSERT_TRUE(QDir().mkpath(backups));
    {
        // Large enough that a kill can land in the middle of its write; the
        // value written first, so that each new one moves all that follows.
        FileRegistry r = registry();
        ASSERT_TRUE(r.openKey(Root::CurrentUser, "Software\\A", true));
        ASSERT_TRUE(r.writeString(Root::CurrentUser, "Software\\A", "a", "first"));
        ASSERT_TRUE(r.openKey(Root::CurrentUser, "Software\\Filler", true));
        // Forty values of 50000 characters make about two million characters, all standing after
        // the small value that the kills aim at.
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(r.writeString(Root::CurrentUser, "Software\\Filler", QStringLiteral("k%1").arg(i),
                                      QString(50000, u'v')));
    }
    // A second name, so that it is written in place.
    ASSERT_EQ(::link(QFile::encodeName(user()).constData(), QFile::encodeName(dir.filePath("twin")).constData()), 0);

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(registry().writeString(Root::CurrentUser, "Software\\A", "a", "first"));
    // Nanoseconds become microseconds, and the span is stretched by three tenths: 20,000,000 ns
    // gives 20,000 and then 26,000. The random delays below are drawn from 0 up to and including
    // this number.
    const int span = int(clock.nsecsElapsed() / 1000) * 13 / 10;
    std::mt19937 random(27);
    int torn = 0;
    QString expected = QStringLiteral("first");
    for (int kill = 0; kill < 300 && torn < 8; ++kill) {
        // The tail of zero, one or two x changes the length from one round to the next: kill 4
        // writes "value 4-x" and kill 5 "value 5-xx". The text behind the value therefore shifts,
        // and a half-done write leaves a visible mix.
        const QString value = QStringLiteral("value %1-%2").arg(kill).arg(QString(kill % 3, u'x'));
        const QByteArray before = readBytes(user());
        const auto write = [&] { registry().writeString(Root::CurrentUser, "Software\\A", "a", value); };
        // Even rounds spread the kill over the whole measured span. Odd rounds use a short delay
        // below 300 and pass the backup folder.
        if (kill % 2 == 0)
            filetest::killDuring(write, int(random() % unsigned(span + 1)));
        else
            filetest::killDuring(write, int(random() % 300), false, backups);
        // The file must be compared as raw bytes before the registry reads it again, because that
        // read restores a torn store and would hide that the kill had changed anything.
        const bool changed = readBytes(user()) != before;
        // The next read: always one of the two, whole, and every other key.
        const std::optional<QString> read = registry().readString(Root::CurrentUser, "Software\\A", "a");
        ASSERT_TRUE(read == expected || read == value) << read.value_or("<none>").toStdString() << ", kill " << kill;
        // Whichever value survived is the old one for the next round, since a killed write may
        // have finished or not.
        expected = *read;
        // The last filler value lies near the end of the file, so it shows whether the tail
        // survived as well as the small value at the front.
        EXPECT_EQ(registry().readString(Root::CurrentUser, "Software\\Filler", "k39"), QString(50000, u'v'));
        // The bytes had changed, yet the read gave the old value: a half-done write was undone.
        // Unchanged bytes mean the kill came before the write, and the new value means that the
        // write counts as done.
        if (changed && read != value)
            ++torn;
        EXPECT_EQ(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
            << "kill " << kill;
    }
    // Without this check the test could pass with every kill falling before or after the write,
    // having tried no restoring at all.
    EXPECT_GT(torn, 0) << "no kill landed in the middle of a write";
}
