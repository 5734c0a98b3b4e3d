/*
 * Checks the two tables that fill the template submenus and the insert menu, and the functions
 * that build the texts that are not fixed. A row is found by its item name and states what it
 * inserts (its kind and text) and by which Way. Some rows are compared word for word, while the
 * row counts and the uniqueness check cover the tables as a whole, so adding or removing a row
 * means changing the counts here. The builders are tested on their own with sample arguments.
 */
#include <gtest/gtest.h>

#include "authoring/InsertCommands.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <stdexcept>

using namespace pw;

namespace {
// Looks up a row that has to exist. It returns a reference and so cannot report a missing row as
// null; it throws with the item name, which ends the calling test with a readable message.
const SnippetRow& snippet(const char* item)
{
    const SnippetRow* r = findTemplateSnippet(QLatin1String(item));
    if (!r)
        throw std::runtime_error(item);
    return *r;
}
}

TEST(TemplateSnippets, SubmenusInOrder)
{
    QStringList captions;
    for (const MenuSubmenu& s : templateSubmenus())
        captions << s.caption;
    EXPECT_EQ(captions, QStringList({"Базовые теги", "Шрифт", "Заголовки", "Параграфы", "Мета-теги",
                                     "Спец.символы", "Разное"}));

    // Rows come submenu by submenu, in the submenus' order.
    QStringList seen;
    // Notes a submenu each time it differs from that of the row before. Rows ordered A, A, B, A
    // would give A, B, A, so a submenu split into two runs fails the comparison just as a wrong
    // order does.
    for (const SnippetRow& r : templateSnippets())
        if (seen.isEmpty() || seen.last() != r.submenu)
            seen << r.submenu;
    EXPECT_EQ(seen, captions);
    // Covers rows that no test here names: losing one would otherwise go unnoticed.
    EXPECT_EQ(templateSnippets().size(), 56);
}

TEST(TemplateSnippets, ExactRows)
{
    // The expected texts hold Cyrillic, so they are read as UTF-8. Captions and texts are compared
    // to the character, down to the runs of spaces that line up the symbol captions.
    struct Case { const char* item; const char* submenu; const char* caption; const char* text; Way way; };
    const Case cases[] = {
        {"TBXItem64", "Базовые теги", "<html> </html>", "<html> </html>", Way::ClipboardBoth},
        {"TBXItem74", "Базовые теги", "<!doctype>",
         "<!doctype html public \"-//W3C//DTD HTML 4.0 Transitional//EN\">", Way::ClipboardBoth},
        {"TBXItem29", "Шрифт", "<font face=\"\" size=\"\" color=\"\"> </font>",
         "<font face=\"\" size=\"\" color=\"\"> </font>", Way::ClipboardBoth},
        {"TBXItem28", "Шрифт", "<b> </b>", "<b> </b>", Way::ClipboardBoth},
        {"TBXItem39", "Заголовки", "<h6> </h6>", "<h6> </h6>", Way::ClipboardBoth},
        {"TBXItem49", "Параграфы", "<p align = \"\"> </p>", "<p align = \"\"> </p>", Way::ClipboardBoth},
        {"TBXItem94", "Мета-теги", "Кодировка",
         "<meta http-equiv = \"content-type\" content = \"text/html; charset = Ваша_кодировка(например, Windows-1251)\">",
         Way::ClipboardBoth},
        {"TBXItem99", "Мета-теги", "E-mail", "<meta name = \"Reply-to\" content = \"Ваш_e-mail\">",
         Way::ClipboardBoth},
        {"TBXItem63", "Спец.символы", "©    (&&copy;)", "&copy;", Way::ClipboardBoth},
        {"TBXItem60", "Спец.символы", "°      (&&#176;)", "&#176;", Way::ClipboardBoth},
        {"TBXItem59", "Спец.символы", "&&     (&&amp;)", "&amp;", Way::ClipboardBoth},
        {"TBXItem57", "Спец.символы", "·      (&&#183;)", "&#183;", Way::ClipboardBoth},
        {"TBXItem56", "Спец.символы", "\"      (&&quot;)", "&quot;", Way::ClipboardBoth},
        {"TBXItem55", "Спец.символы", "<<  (&&laquo;)", "&laquo;", Way::ClipboardBoth},
        {"TBXItem53", "Спец.символы", "пи    (&&#960;)", "&#960;", Way::ClipboardBoth},
        {"TBXItem50", "Спец.символы", ">     (&&gt;)", "&gt;", Way::ClipboardBoth},
        {"TBXItem71", "Разное", "Ссылка", "<a href = \" \" name=\" \" target=\" \" title=\" \"> </a>",
         Way::ClipboardBoth},
        {"TBXItem86", "Разное", "Бегущая строка",
         "<marquee direction=\" \" scrollamount=\" \" scrolldelay=\" \" behavior=\" \" color=\" \"> </marquee>",
         Way::ClipboardBoth},
        {"TBXItem87", "Разное", "Комментарий", "<!-- -->", Way::ClipboardBoth},
        {"TBXItem69", "Разное", "Список", "<ul type=\" \"> <li> </ul>", Way::CaretLine},
        {"TBXItem75", "Разное", "Пробел", "&nbsp;", Way::ClipboardBoth},
    };
    for (const Case& c : cases) {
        const SnippetRow& r = snippet(c.item);
        EXPECT_EQ(r.submenu, QString::fromUtf8(c.submenu)) << c.item;
        // Captions are menu text, where Qt takes a single & as the mark of a shortcut key, so a
        // literal one is doubled. "(&&copy;)" is shown as "(&copy;)", while the text that gets
        // inserted is plain "&copy;".
        EXPECT_EQ(r.caption, QString::fromUtf8(c.caption)) << c.item;
        EXPECT_EQ(r.text, QString::fromUtf8(c.text)) << c.item;
        EXPECT_EQ(r.way, c.way) << c.item;
    }
}

// Rows of a kind other than Fixed get their text from code. The ways are checked here too because
// two of the four leave the clipboard: the script block uses EndOfText and the list CaretLine.
TEST(TemplateSnippets, ComputedRowsAndTheirWays)
{
    struct Case { const char* item; SnippetKind kind; Way way; };
    const Case cases[] = {
        {"TBXItem92", SnippetKind::AuthorMeta, Way::ClipboardBoth},
        {"TBXItem97", SnippetKind::DateMeta, Way::ClipboardBoth},
        {"TBXItem93", SnippetKind::ScriptBlock, Way::EndOfText},
        {"TBXItem69", SnippetKind::SimpleList, Way::CaretLine},
    };
    int computed = 0;
    // Each Fixed row must carry its text in the table. The other kinds are only counted, since
    // their text field need not be filled.
    for (const SnippetRow& r : templateSnippets())
        if (r.kind != SnippetKind::Fixed)
            ++computed;
        else
            EXPECT_FALSE(r.text.isEmpty()) << r.item.toStdString();
    EXPECT_EQ(computed, 4);
    for (const Case& c : cases) {
        EXPECT_EQ(snippet(c.item).kind, c.kind) << c.item;
        EXPECT_EQ(snippet(c.item).way, c.way) << c.item;
    }
    // The list row is computed, yet its table text is filled as well, and the two must agree.
    EXPECT_EQ(snippet("TBXItem69").text, simpleListText());
}

// Names from both tables go into one set, which drops duplicates. With 56 and 17 rows the set must
// hold 73 names; a name used twice, within one table or across both, leaves it smaller.
TEST(TemplateSnippets, ItemNamesAreUnique)
{
    QSet<QString> names;
    for (const SnippetRow& r : templateSnippets())
        names.insert(r.item);
    for (const InsertMenuRow& r : insertMenuRows())
        names.insert(r.item);
    EXPECT_EQ(names.size(), templateSnippets().size() + insertMenuRows().size());
    // A name without a template row gives null, not some default row.
    EXPECT_EQ(findTemplateSnippet(QStringLiteral("TBXItem1")), nullptr);
}

// The menu's order, separators and captions are checked through the window
// (tests/shell/test_main_layout.cpp); here what the rows do.
TEST(InsertMenu, RowKindsAndWays)
{
    const InsertMenuRow* wizard = findInsertMenuRow(QStringLiteral("TBXItem72"));
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->kind, InsertKind::ImageWizard);
    // The way is optional: the picture wizard row has none, so code that reads it must allow for
    // an empty value.
    EXPECT_FALSE(wizard->way.has_value());
    const InsertMenuRow* flash = findInsertMenuRow(QStringLiteral("TBXItem135"));
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->kind, InsertKind::FlashMovie);
    // Comparing an optional with a plain value is false when the optional is empty, so this also
    // checks that a way is set.
    EXPECT_EQ(flash->way, Way::ClipboardPlain);
    EXPECT_EQ(findInsertMenuRow(QStringLiteral("TBXItem100"))->kind, InsertKind::ScriptCollection);
    EXPECT_EQ(insertMenuRows().size(), 17);
}

TEST(InsertMenu, CharsetRows)
{
    struct Case { const char* item; const char* caption; const char* charset; };
    const Case cases[] = {
        {"TBXItem139", "Windows-1251", "windows-1251"},
        {"TBXItem142", "DOS", "cp866"},
        {"TBXItem141", "ISO", "iso-8859-5"},
        {"TBXItem140", "KOI8-R", "koi8-r"},
        {"TBXItem144", "KOI8-U", "koi8-u"},
        {"TBXItem143", "Macintosh", "x-mac-cyrillic"},
    };
    // Counts the rows that sit in a submenu. There are six, as many as the cases below, and each
    // case must lie in the charset submenu, so the insert menu has no other submenu.
    int inSubmenu = 0;
    for (const InsertMenuRow& r : insertMenuRows())
        if (!r.submenu.isEmpty())
            ++inSubmenu;
    EXPECT_EQ(inSubmenu, 6);
    for (const Case& c : cases) {
        const InsertMenuRow* r = findInsertMenuRow(QLatin1String(c.item));
        ASSERT_NE(r, nullptr) << c.item;
        EXPECT_EQ(r->submenu, kCharsetSubmenuCaption);
        EXPECT_EQ(r->caption, QLatin1String(c.caption));
        EXPECT_EQ(r->kind, InsertKind::Charset);
        EXPECT_EQ(r->way, Way::ClipboardPlain);
        EXPECT_FALSE(r->separatorBefore);
        // The charset name comes from its own column, not from the caption: the row shown as "DOS"
        // inserts charset=cp866.
        EXPECT_EQ(r->text, QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=%1\">")
                               .arg(QLatin1String(c.charset)));
    }
}

TEST(InsertBuilders, ComputedTexts)
{
    // Without a name the tag keeps a placeholder for the user to fill in, rather than an empty
    // content.
    EXPECT_EQ(authorMeta(QString()), QStringLiteral("<meta name = \"Author\" content = \"Ваше_имя\">"));
    EXPECT_EQ(authorMeta(QStringLiteral("Иван Петров")),
              QStringLiteral("<meta name = \"Author\" content = \"Иван Петров\">"));
    // The two parts are joined with nothing between them. The space in the result is the one that
    // ends the date argument, so a caller passing "15.03.2006" would get the date and time run
    // together.
    EXPECT_EQ(dateMeta(QStringLiteral("15.03.2006 "), QStringLiteral("14:05:09")),
              QStringLiteral("<meta name = \"Date\" content = \"15.03.2006 14:05:09\">"));
    EXPECT_EQ(commentText(QStringLiteral("abc")), QStringLiteral("<!-- abc -->"));
    // The spaces on both sides belong to the frame, so an empty text leaves two in a row.
    EXPECT_EQ(commentText(QString()), QStringLiteral("<!--  -->"));
    // The path goes into the tag as given; its space is not turned into %20.
    EXPECT_EQ(cssLink(QStringLiteral("/home/a b/s.css")),
              QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"/home/a b/s.css\">"));
    // Only the folder is cut off. The name keeps its inner dot and its extension.
    EXPECT_EQ(fileNameText(QStringLiteral("/home/a b/pic.one.png")), QStringLiteral("pic.one.png"));
    // Given as separate lines rather than one string; the empty middle line is part of the result.
    EXPECT_EQ(scriptBlockLines(),
              QStringList({"<script language = \"JavaScript\">", "", "</script>"}));
    EXPECT_EQ(simpleListText(), QStringLiteral("<ul type=\" \"> <li> </ul>"));
}

TEST(InsertBuilders, FlashBlockHasFourCrSeparatedLines)
{
    const QString path = QStringLiteral("/home/my movies/a.swf");
    const QString block = flashBlock(path, kDefaultFlashCodebase, kDefaultFlashPluginsPage);
    // The lines are joined by a bare carriage return, with no line feed and none after the last
    // line. Three separators thus give four pieces; a trailing one would make split return a
    // fifth, empty piece.
    EXPECT_FALSE(block.contains(u'\n'));
    EXPECT_FALSE(block.endsWith(u'\r'));
    const QStringList lines = block.split(u'\r');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("<object classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\" "
                                       "codebase=\"http://download.macromedia.com/pub/shockwave/cabs/flash/"
                                       "swflash.cab#4,0,0,0\" width=\"100%\" height=\"100%\">"));
    // The movie path is written twice, here and in the embed line, and both must be the same
    // unescaped text. The two addresses passed to flashBlock are used once each, in the object
    // line and in the embed line.
    EXPECT_EQ(lines[1], QStringLiteral("<param name=\"src\" value=\"/home/my movies/a.swf\">"));
    EXPECT_EQ(lines[2], QStringLiteral("<embed src=\"/home/my movies/a.swf\" "
                                       "pluginspage=\"http://www.macromedia.com/shockwave/download/\" "
                                       "type=\"application/x-shockwave-flash\" width=\"100%\" "
                                       "height=\"100%\"></embed>"));
    EXPECT_EQ(lines[3], QStringLiteral("</object>"));
}
