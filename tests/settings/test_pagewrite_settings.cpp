// Pagewrite.ini as tables: the [Debug] switches, [User] Name and [Flash].
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TestFiles.h"

#include "platform/core/CodePage.h"
#include "platform/core/IniFile.h"
#include "settings/PagewriteSettings.h"

using namespace pw;

namespace {
// Every test works on a Pagewrite.ini in its own temporary folder, and the file is absent until
// write() or the code under test creates it. Contents go in and out as raw bytes, so line ends and
// encoding are checked exactly as they lie on disk.
class PagewriteIni : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath(QStringLiteral("Pagewrite.ini")); }
    void write(const QByteArray& b) { writeBytes(path(), b); }
    QByteArray bytes() const { return readBytes(path()); }
    QTemporaryDir dir;
};
} // namespace

TEST_F(PagewriteIni, DebugKeysAndTheirItemsInOrder)
{
    QStringList keys, itemNames;
    for (const DebugKey& k : debugKeys()) {
        keys << QLatin1String(k.key);
        itemNames << k.item.qname();
    }
    EXPECT_EQ(keys, QStringList({"ActiveLine", "Simvol", "Script", "Table", "Image"}));
    EXPECT_EQ(itemNames, QStringList({"perexod", "simvol", "script", "table", "img"}));
}

TEST_F(PagewriteIni, MissingFileAndMissingKeysGiveTheDefaults)
{
    // Nothing has been written yet, so this is the missing-file case: ActiveLine alone defaults to
    // on.
    EXPECT_EQ(readDebugKeys(IniFile(path())), QVector<bool>({true, false, false, false, false}));
    // Both keys present are the opposite of their defaults and stand in reverse table order. The
    // result still follows the table: ActiveLine=0 gives the first false, Script=1 the third entry
    // true, and the absent keys keep their defaults.
    write("[Debug]\r\nScript=1\r\nActiveLine=0\r\n[User]\r\n");
    EXPECT_EQ(readDebugKeys(IniFile(path())), QVector<bool>({false, false, true, false, false}));
    const PagewriteSettings s = readPagewriteSettings(IniFile(path()));
    EXPECT_EQ(s.userName, QString());
    EXPECT_EQ(s.flash.codebase, kDefaultFlashCodebase);
    EXPECT_EQ(s.flash.pluginsPage, kDefaultFlashPluginsPage);
}

TEST_F(PagewriteIni, DebugKeysAreWrittenInTableOrderAsOneAndZero)
{
    IniFile ini(path());
    writeDebugKeys(ini, {true, true, false, false, true});
    // The ini object is still alive here, so the keys must reach the disk during the call and not
    // wait for its destructor.
    EXPECT_EQ(bytes(), "[Debug]\r\nActiveLine=1\r\nSimvol=1\r\nScript=0\r\nTable=0\r\nImage=1\r\n");
    // Rewritten in place; the other sections stay.
    write("[User]\r\nName=x\r\n[Debug]\r\nImage=0\r\nActiveLine=0\r\n");
    IniFile again(path());
    // The section holds just two of the five keys, in another order, so this call has to change
    // existing lines and add the missing ones.
    writeDebugKeys(again, {true, false, false, true, true});
    EXPECT_EQ(readDebugKeys(IniFile(path())), QVector<bool>({true, false, false, true, true}));
    EXPECT_EQ(readUserName(IniFile(path())), "x");
}

TEST_F(PagewriteIni, UserNameIsReadAsCodePage1251)
{
    // The conversion makes each Cyrillic letter a single byte in the file. Reading those bytes as
    // UTF-8 would not give the name back.
    write(codepage::toCp1251(QString::fromUtf8("[User]\r\nName=Иван Петров\r\n")));
    EXPECT_EQ(readUserName(IniFile(path())), QString::fromUtf8("Иван Петров"));
}

TEST_F(PagewriteIni, FlashAddresses)
{
    FlashAddresses d = readFlashKeys(IniFile(dir.filePath(QStringLiteral("none.ini"))));
    EXPECT_EQ(d.codebase, kDefaultFlashCodebase);
    EXPECT_EQ(d.pluginsPage, kDefaultFlashPluginsPage);

    // The address contains a # on purpose: it belongs to the value and must not cut it short as a
    // comment would.
    write("[User]\r\nName=x\r\n[Flash]\r\nCodebase=https://example.org/cab#5\r\n"
          "PluginsPage=https://example.org/get/\r\n");
    const FlashAddresses a = readFlashKeys(IniFile(path()));
    EXPECT_EQ(a.codebase, QStringLiteral("https://example.org/cab#5"));
    EXPECT_EQ(a.pluginsPage, QStringLiteral("https://example.org/get/"));
    EXPECT_TRUE(flashBlock(QStringLiteral("m.swf"), a.codebase, a.pluginsPage)
                    .contains(QStringLiteral("pluginspage=\"https://example.org/get/\"")));
}
