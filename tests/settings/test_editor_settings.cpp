// editor.ini as a table: the colouring switch and the colour keys.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TestFiles.h"

#include "platform/core/IniFile.h"
#include "platform/lexers/Highlighters.h"
#include "platform/lexers/StyleTable.h"
#include "settings/EditorSettings.h"

using namespace pw;

namespace {
// Each test gets its own editor.ini in a temporary folder. The file does not exist until write()
// or a transfer makes it, which the test of the missing file relies on.
class EditorIni : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath(QStringLiteral("editor.ini")); }
    void write(const QByteArray& b) { writeBytes(path(), b); }
    QByteArray bytes() const { return readBytes(path()); }
    // Every foreground the table reaches, in table order.
    static QVector<int> colours(const lex::HighlighterSet& hs, lex::StyleTable& st, const QString& iniPath)
    {
        // Write them to a scratch file and read the values back key by key.
        IniFile out(iniPath);
        transferColourKeys(out, hs, st, ColourTransfer::Write);
        QVector<int> v;
        // A key that the transfer left out reads as -1, which no caller takes for the black it
        // expects.
        for (const ColourKey& k : colourKeys())
            v << out.readInteger(QLatin1String(k.section), QLatin1String(k.key), -1);
        return v;
    }
    QTemporaryDir dir;
};
} // namespace

TEST_F(EditorIni, ColourKeysInReadingOrder)
{
    // A section is added only when it differs from the one before. Keys of one section that were
    // split apart would list it twice and fail the comparison.
    QStringList sections;
    for (const ColourKey& k : colourKeys())
        if (sections.isEmpty() || sections.last() != QLatin1String(k.section))
            sections << QLatin1String(k.section);
    EXPECT_EQ(sections, QStringList({"HTML", "JavaScript", "VBScript", "PHP", "Perl", "XML"}));
    // Six sections of five keys each.
    ASSERT_EQ(colourKeys().size(), 30);
    QStringList html, xml;
    for (const ColourKey& k : colourKeys()) {
        if (QLatin1String(k.section) == QLatin1String("HTML"))
            html << QLatin1String(k.key);
        if (QLatin1String(k.section) == QLatin1String("XML"))
            xml << QLatin1String(k.key);
    }
    EXPECT_EQ(html, QStringList({"Tags", "Ident", "Symbol", "Undef", "Comment"}));
    EXPECT_EQ(xml, QStringList({"Key", "Ident", "Number", "String", "Comment"}));
}

TEST_F(EditorIni, MissingFileTurnsColouringOffAndEveryClassBlack)
{
    lex::HighlighterSet hs;
    lex::StyleTable st;
    // Gives every class a colour that is not black, so that a class set to 0 can be told from one
    // left untouched.
    for (lex::Highlighter* h : hs.all())
        for (int a = 0; a < int(h->attributes().size()); ++a)
            st.setForeground(h->id(), a, 0x123456);
    IniFile ini(path());
    EXPECT_FALSE(readHighlightSwitch(ini));
    transferColourKeys(ini, hs, st, ColourTransfer::Read);
    // Reading must not create the file. The colours are collected through out.ini, a different
    // file, for the same reason.
    EXPECT_FALSE(QFile::exists(path()));
    for (int c : colours(hs, st, dir.filePath(QStringLiteral("out.ini"))))
        EXPECT_EQ(c, 0);
    // A class no key names keeps its colour.
    EXPECT_EQ(st.foreground(hs.css, "KeyAttri"), 0x123456);
}

TEST_F(EditorIni, KeysSetTheirClassesAndXmlNumberWinsOverKey)
{
    // Covers the forms a value can take: decimal, hexadecimal after a dollar sign, and "red",
    // which is no number and counts as 0. Highlight=2 shows that the switch is not limited to 1.
    write("[Syntax]\r\nHighlight=2\r\n[HTML]\r\nTags=255\r\nSymbol=$FF00\r\nUndef=red\r\n"
          "[PHP]\r\nKey=16\r\nIdent=17\r\n[XML]\r\nKey=128\r\nNumber=32768\r\nString=8388608\r\n");
    lex::HighlighterSet hs;
    lex::StyleTable st;
    IniFile ini(path());
    EXPECT_TRUE(readHighlightSwitch(ini));
    transferColourKeys(ini, hs, st, ColourTransfer::Read);
    EXPECT_EQ(st.foreground(hs.html, "KeyAttri"), 255);
    EXPECT_EQ(st.foreground(hs.html, "AndAttri"), 0xFF00);
    EXPECT_EQ(st.foreground(hs.html, "UndefKeyAttri"), 0);
    // The PHP classes are addressed by the index the highlighter reports, the others by name.
    EXPECT_EQ(st.foreground(lex::LexerId::Php, hs.php.keywordAttribute()), 16);
    EXPECT_EQ(st.foreground(lex::LexerId::Php, hs.php.identifierAttribute()), 17);
    // Key and Number of the XML section both set this class. Number comes later in the table, so
    // its 32768 replaces the 128 from Key.
    EXPECT_EQ(st.foreground(hs.xml, "ElementAttri"), 32768);
    EXPECT_EQ(st.foreground(hs.xml, "NamespaceAttributeAttri"), 8388608);
}

TEST_F(EditorIni, WriteGoesSectionBySectionInTableOrder)
{
    lex::HighlighterSet hs;
    lex::StyleTable st;
    // Starts from black everywhere, so that only the two colours set below differ from 0 in the
    // file.
    for (lex::Highlighter* h : hs.all())
        for (int a = 0; a < int(h->attributes().size()); ++a)
            st.setForeground(h->id(), a, 0);
    st.setForeground(hs.html, "KeyAttri", 255);
    // A system colour is negative and must be written as a signed decimal number.
    st.setForeground(hs.jscript, "CommentAttri", -16777201);
    IniFile ini(path());
    // Written before the colours, which puts [Syntax] at the top of the new file.
    writeHighlightSwitch(ini, true);
    transferColourKeys(ini, hs, st, ColourTransfer::Write);
    const QByteArray b = bytes();
    EXPECT_TRUE(b.startsWith("[Syntax]\r\nHighlight=1\r\n[HTML]\r\nTags=255\r\nIdent=0\r\nSymbol=0\r\nUndef=0\r\n"
                             "Comment=0\r\n[JavaScript]\r\nKey=0\r\nIdent=0\r\nNumber=0\r\nString=0\r\n"
                             "Comment=-16777201\r\n[VBScript]\r\n"))
        << b.constData();
    EXPECT_TRUE(b.endsWith("[XML]\r\nKey=0\r\nIdent=0\r\nNumber=0\r\nString=0\r\nComment=0\r\n")) << b.constData();
    // What is written reads back the same.
    lex::StyleTable back;
    // A second IniFile and an empty table make sure the values come from the file and not from the
    // objects that wrote it.
    IniFile again(path());
    transferColourKeys(again, hs, back, ColourTransfer::Read);
    EXPECT_EQ(back.foreground(hs.html, "KeyAttri"), 255);
    EXPECT_EQ(back.foreground(hs.jscript, "CommentAttri"), -16777201);
}
