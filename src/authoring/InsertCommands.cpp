/*
 * Supplies the fixed menu data and the HTML text builders behind the insert commands; it does not
 * touch the editor, the clipboard or a dialog. Two static tables describe the items, one for the
 * toolbar snippets and one for the insert menu, with the item name as the key. A caller finds a
 * row by that name, reads its kind, and then either uses the row's own text or passes a typed,
 * chosen or configured value to one of the builders at the end. The builders keep no state, so the
 * same arguments give the same text.
 */
#include "authoring/InsertCommands.h"

#include <QFileInfo>

namespace pw {

// Each caption here is spelled out again in the submenu field of the rows in templateSnippets(). A
// renamed caption has to change in both places, character for character, or the rows name a
// submenu that is not in this list.
const QVector<MenuSubmenu>& templateSubmenus()
{
    // Built once, on the first call, and kept until the program ends; C++ makes that first
    // initialization thread safe. The false in each entry means that no separator stands before
    // the submenu.
    static const QVector<MenuSubmenu> submenus = {
        {QStringLiteral("Базовые теги"), false},
        {QStringLiteral("Шрифт"), false},
        {QStringLiteral("Заголовки"), false},
        {QStringLiteral("Параграфы"), false},
        {QStringLiteral("Мета-теги"), false},
        {QStringLiteral("Спец.символы"), false},
        {QStringLiteral("Разное"), false},
    };
    return submenus;
}

// The rows are grouped in the order of templateSubmenus(), and the row order inside a group is the
// menu order, not the order of the numbers: the headings run from TBXItem44 down to TBXItem39. A
// separator flag puts the line above its own row, so the true on TBXItem74 parts the doctype from
// html, head and body. The text of a Fixed row is written as it stands. AuthorMeta, DateMeta and
// ScriptBlock rows leave it empty, because runSnippet() gets their text from a builder.
const QVector<SnippetRow>& templateSnippets()
{
    // submenu, item, caption, text, way, separator before, kind
    static const QVector<SnippetRow> rows = {
        {QStringLiteral("Базовые теги"), QStringLiteral("TBXItem64"), QStringLiteral("<html> </html>"), QStringLiteral("<html> </html>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Базовые теги"), QStringLiteral("TBXItem65"), QStringLiteral("<head> </head>"), QStringLiteral("<head> </head>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Базовые теги"), QStringLiteral("TBXItem66"), QStringLiteral("<body> </body>"), QStringLiteral("<body> </body>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Базовые теги"), QStringLiteral("TBXItem74"), QStringLiteral("<!doctype>"), QStringLiteral("<!doctype html public \"-//W3C//DTD HTML 4.0 Transitional//EN\">"), Way::ClipboardBoth, true, SnippetKind::Fixed},
        {QStringLiteral("Шрифт"), QStringLiteral("TBXItem29"), QStringLiteral("<font face=\"\" size=\"\" color=\"\"> </font>"), QStringLiteral("<font face=\"\" size=\"\" color=\"\"> </font>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Шрифт"), QStringLiteral("TBXItem28"), QStringLiteral("<b> </b>"), QStringLiteral("<b> </b>"), Way::ClipboardBoth, true, SnippetKind::Fixed},
        {QStringLiteral("Шрифт"), QStringLiteral("TBXItem31"), QStringLiteral("<i> </i>"), QStringLiteral("<i> </i>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Шрифт"), QStringLiteral("TBXItem30"), QStringLiteral("<u> </u>"), QStringLiteral("<u> </u>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Шрифт"), QStringLiteral("TBXItem33"), QStringLiteral("<strong> </strong>"), QStringLiteral("<strong> </strong>"), Way::ClipboardBoth, true, SnippetKind::Fixed},
        {QStringLiteral("Шрифт"), QStringLiteral("TBXItem32"), QStringLiteral("<em> </em>"), QStringLiteral("<em> </em>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Шрифт"), QStringLiteral("TBXItem37"), QStringLiteral("<strike> </strike>"), QStringLiteral("<strike> </strike>"), Way::ClipboardBoth, true, SnippetKind::Fixed},
        {QStringLiteral("Шрифт"), QStringLiteral("TBXItem36"), QStringLiteral("<del> </del>"), QStringLiteral("<del> </del>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Шрифт"), QStringLiteral("TBXItem38"), QStringLiteral("<sup> </sup>"), QStringLiteral("<sup> </sup>"), Way::ClipboardBoth, true, SnippetKind::Fixed},
        {QStringLiteral("Шрифт"), QStringLiteral("TBXItem35"), QStringLiteral("<sub> </sub>"), QStringLiteral("<sub> </sub>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Заголовки"), QStringLiteral("TBXItem44"), QStringLiteral("<h1> </h1>"), QStringLiteral("<h1> </h1>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Заголовки"), QStringLiteral("TBXItem43"), QStringLiteral("<h2> </h2>"), QStringLiteral("<h2> </h2>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Заголовки"), QStringLiteral("TBXItem42"), QStringLiteral("<h3> </h3>"), QStringLiteral("<h3> </h3>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Заголовки"), QStringLiteral("TBXItem41"), QStringLiteral("<h4> </h4>"), QStringLiteral("<h4> </h4>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Заголовки"), QStringLiteral("TBXItem40"), QStringLiteral("<h5> </h5>"), QStringLiteral("<h5> </h5>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Заголовки"), QStringLiteral("TBXItem39"), QStringLiteral("<h6> </h6>"), QStringLiteral("<h6> </h6>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Параграфы"), QStringLiteral("TBXItem49"), QStringLiteral("<p align = \"\"> </p>"), QStringLiteral("<p align = \"\"> </p>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Параграфы"), QStringLiteral("TBXItem48"), QStringLiteral("<p align = \"right\"> </p>"), QStringLiteral("<p align = \"right\"> </p>"), Way::ClipboardBoth, true, SnippetKind::Fixed},
        {QStringLiteral("Параграфы"), QStringLiteral("TBXItem47"), QStringLiteral("<p align = \"center\"> </p>"), QStringLiteral("<p align = \"center\"> </p>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Параграфы"), QStringLiteral("TBXItem46"), QStringLiteral("<p align = \"left\"> </p>"), QStringLiteral("<p align = \"left\"> </p>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Параграфы"), QStringLiteral("TBXItem45"), QStringLiteral("<p align = \"justify\"> </p>"), QStringLiteral("<p align = \"justify\"> </p>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Мета-теги"), QStringLiteral("TBXItem92"), QStringLiteral("Автор"), QString(), Way::ClipboardBoth, false, SnippetKind::AuthorMeta},
        {QStringLiteral("Мета-теги"), QStringLiteral("TBXItem99"), QStringLiteral("E-mail"), QStringLiteral("<meta name = \"Reply-to\" content = \"Ваш_e-mail\">"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Мета-теги"), QStringLiteral("TBXItem98"), QStringLiteral("Адрес сайта"), QStringLiteral("<meta name = \"generator\" content = \"Адрес_вашего_сайта\">"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Мета-теги"), QStringLiteral("TBXItem97"), QStringLiteral("Дата создания"), QString(), Way::ClipboardBoth, false, SnippetKind::DateMeta},
        {QStringLiteral("Мета-теги"), QStringLiteral("TBXItem96"), QStringLiteral("Описание"), QStringLiteral("<meta name = \"Description\" content = \"Описание_вашего_сайта\">"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Мета-теги"), QStringLiteral("TBXItem95"), QStringLiteral("Ключевые слова"), QStringLiteral("<meta name = \"generator\" content = \"Ключевые_слова\">"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Мета-теги"), QStringLiteral("TBXItem94"), QStringLiteral("Кодировка"), QStringLiteral("<meta http-equiv = \"content-type\" content = \"text/html; charset = Ваша_кодировка(например, Windows-1251)\">"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Спец.символы"), QStringLiteral("TBXItem63"), QStringLiteral("©    (&&copy;)"), QStringLiteral("&copy;"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Спец.символы"), QStringLiteral("TBXItem62"), QStringLiteral("®    (&&reg;)"), QStringLiteral("&reg;"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Спец.символы"), QStringLiteral("TBXItem61"), QStringLiteral("™    (&&#153;)"), QStringLiteral("&#153;"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Спец.символы"), QStringLiteral("TBXItem60"), QStringLiteral("°      (&&#176;)"), QStringLiteral("&#176;"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Спец.символы"), QStringLiteral("TBXItem59"), QStringLiteral("&&     (&&amp;)"), QStringLiteral("&amp;"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Спец.символы"), QStringLiteral("TBXItem58"), QStringLiteral("§     (&&sect;)"), QStringLiteral("&sect;"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Спец.символы"), QStringLiteral("TBXItem57"), QStringLiteral("·      (&&#183;)"), QStringLiteral("&#183;"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Спец.символы"), QStringLiteral("TBXItem56"), QStringLiteral("\"      (&&quot;)"), QStringLiteral("&quot;"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Спец.символы"), QStringLiteral("TBXItem55"), QStringLiteral("<<  (&&laquo;)"), QStringLiteral("&laquo;"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Спец.символы"), QStringLiteral("TBXItem54"), QStringLiteral(">>  (&&raquo;)"), QStringLiteral("&raquo;"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Спец.символы"), QStringLiteral("TBXItem53"), QStringLiteral("пи    (&&#960;)"), QStringLiteral("&#960;"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Спец.символы"), QStringLiteral("TBXItem52"), QStringLiteral("±     (&&#177;)"), QStringLiteral("&#177;"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Спец.символы"), QStringLiteral("TBXItem51"), QStringLiteral("<     (&&lt;)"), QStringLiteral("&lt;"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Спец.символы"), QStringLiteral("TBXItem50"), QStringLiteral(">     (&&gt;)"), QStringLiteral("&gt;"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Разное"), QStringLiteral("TBXItem67"), QStringLiteral("Название"), QStringLiteral("<title> </title>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Разное"), QStringLiteral("TBXItem71"), QStringLiteral("Ссылка"), QStringLiteral("<a href = \" \" name=\" \" target=\" \" title=\" \"> </a>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Разное"), QStringLiteral("TBXItem70"), QStringLiteral("Рисунок"), QStringLiteral("<img src = \" \" height = \" \" width = \" \" border = \" \" alt = \" \">"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Разное"), QStringLiteral("TBXItem69"), QStringLiteral("Список"), QStringLiteral("<ul type=\" \"> <li> </ul>"), Way::CaretLine, false, SnippetKind::SimpleList},
        {QStringLiteral("Разное"), QStringLiteral("TBXItem93"), QStringLiteral("Скрипт"), QString(), Way::EndOfText, false, SnippetKind::ScriptBlock},
        {QStringLiteral("Разное"), QStringLiteral("TBXItem68"), QStringLiteral("Линия"), QStringLiteral("<hr width = \" \" size = \" \" align = \" \">"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Разное"), QStringLiteral("TBXItem86"), QStringLiteral("Бегущая строка"), QStringLiteral("<marquee direction=\" \" scrollamount=\" \" scrolldelay=\" \" behavior=\" \" color=\" \"> </marquee>"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Разное"), QStringLiteral("TBXItem87"), QStringLiteral("Комментарий"), QStringLiteral("<!-- -->"), Way::ClipboardBoth, false, SnippetKind::Fixed},
        {QStringLiteral("Разное"), QStringLiteral("TBXItem76"), QStringLiteral("Разрыв строки"), QStringLiteral("<br>"), Way::ClipboardBoth, true, SnippetKind::Fixed},
        {QStringLiteral("Разное"), QStringLiteral("TBXItem75"), QStringLiteral("Пробел"), QStringLiteral("&nbsp;"), Way::ClipboardBoth, false, SnippetKind::Fixed},

    };
    // A new symbol row needs its ampersand in two forms. The caption doubles it, because a menu
    // takes a single one as the shortcut mark, while the text keeps it single, because the text
    // goes into the page unchanged. TBXItem63 shows both forms side by side.
    return rows;
}

// Linear search with an exact, case-sensitive comparison; the first match wins, so an item name
// must stand in the table once. The result also tells runInsert() whether a name belongs to the
// toolbar at all.
const SnippetRow* findTemplateSnippet(const QString& item)
{
    // The loop variable has to be a reference. Its address is returned, and the address of a loop
    // copy would dangle as soon as the function ends, while a table row lives as long as the
    // static list.
    for (const SnippetRow& r : templateSnippets())
        if (r.item == item)
            return &r;
    // An unknown name is a normal result here: runInsert() tries this table first for every item
    // and goes on to the insert menu's rows when it gets nullptr.
    return nullptr;
}

// The submenu takes its caption from the shared constant, but the six charset rows in
// insertMenuRows() repeat it as a literal. Both need the two blanks before HTML; with one blank
// lost on either side the captions no longer match.
const QVector<MenuSubmenu>& insertMenuSubmenus()
{
    // The outer braces are the vector and the inner ones its single entry, where true asks for a
    // separator before the submenu.
    static const QVector<MenuSubmenu> submenus = {{kCharsetSubmenuCaption, true}};
    return submenus;
}

// Rows with an empty submenu stand in the menu itself, and the six charset rows sit between the
// CSS link and the script collection. The five wizards and the script collection have no way,
// since they write nothing through runInsert(); the other eleven rows use ClipboardPlain. Only the
// charset rows carry their text. For the rest runInsert() builds it from typed input or a chosen
// path. The flag on TBXItem147 puts a separator between the wizards and the rows that write text.
const QVector<InsertMenuRow>& insertMenuRows()
{
    // submenu, item, caption, kind, way, text, separator before
    static const QVector<InsertMenuRow> rows = {
        {QString(), QStringLiteral("TBXItem72"), QStringLiteral("Мастер изображений"), InsertKind::ImageWizard, std::nullopt, QString(), false},
        {QString(), QStringLiteral("TBXItem77"), QStringLiteral("Мастер линий"), InsertKind::LineWizard, std::nullopt, QString(), false},
        {QString(), QStringLiteral("TBXItem78"), QStringLiteral("Мастер цветов"), InsertKind::ColourInsert, std::nullopt, QString(), false},
        {QString(), QStringLiteral("TBXItem106"), QStringLiteral("Мастер списков"), InsertKind::ListWizard, std::nullopt, QString(), false},
        {QString(), QStringLiteral("TBXItem107"), QStringLiteral("Мастер таблиц"), InsertKind::TableWizard, std::nullopt, QString(), false},
        {QString(), QStringLiteral("TBXItem147"), QStringLiteral("Вставить комментарий"), InsertKind::Comment, Way::ClipboardPlain, QString(), true},
        {QString(), QStringLiteral("TBXItem138"), QStringLiteral("Вставить имя файла"), InsertKind::FileName, Way::ClipboardPlain, QString(), false},
        {QString(), QStringLiteral("TBXItem137"), QStringLiteral("Вставить полное имя файла"), InsertKind::FullFileName, Way::ClipboardPlain, QString(), false},
        {QString(), QStringLiteral("TBXItem135"), QStringLiteral("Вставить Flash-ролик"), InsertKind::FlashMovie, Way::ClipboardPlain, QString(), false},
        {QString(), QStringLiteral("TBXItem146"), QStringLiteral("Вставить ссылку на CSS"), InsertKind::CssLink, Way::ClipboardPlain, QString(), false},
        {QStringLiteral("Определить кодировку  HTML"), QStringLiteral("TBXItem139"), QStringLiteral("Windows-1251"), InsertKind::Charset, Way::ClipboardPlain, QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1251\">"), false},
        {QStringLiteral("Определить кодировку  HTML"), QStringLiteral("TBXItem142"), QStringLiteral("DOS"), InsertKind::Charset, Way::ClipboardPlain, QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=cp866\">"), false},
        {QStringLiteral("Определить кодировку  HTML"), QStringLiteral("TBXItem141"), QStringLiteral("ISO"), InsertKind::Charset, Way::ClipboardPlain, QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-5\">"), false},
        {QStringLiteral("Определить кодировку  HTML"), QStringLiteral("TBXItem140"), QStringLiteral("KOI8-R"), InsertKind::Charset, Way::ClipboardPlain, QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=koi8-r\">"), false},
        {QStringLiteral("Определить кодировку  HTML"), QStringLiteral("TBXItem144"), QStringLiteral("KOI8-U"), InsertKind::Charset, Way::ClipboardPlain, QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=koi8-u\">"), false},
        {QStringLiteral("Определить кодировку  HTML"), QStringLiteral("TBXItem143"), QStringLiteral("Macintosh"), InsertKind::Charset, Way::ClipboardPlain, QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=x-mac-cyrillic\">"), false},
        {QString(), QStringLiteral("TBXItem100"), QStringLiteral("Коллекция скриптов"), InsertKind::ScriptCollection, std::nullopt, QString(), false},
    };
    // A new kind of row that writes text needs more than an entry above. It must also be listed in
    // writesText(), or installInserts() registers no handler for it, and it needs a case in
    // runInsert(), whose default branch returns without writing.
    return rows;
}

// Works like findTemplateSnippet() on the other table. runInsert() asks here second, so a name
// present in both tables would run the snippet and never reach its menu row; the two sets of item
// names must stay apart.
const InsertMenuRow* findInsertMenuRow(const QString& item)
{
    // Again a reference into the static table, so that the returned pointer outlives the call.
    for (const InsertMenuRow& r : insertMenuRows())
        if (r.item == item)
            return &r;
    // With nullptr from both tables runInsert() returns without writing.
    return nullptr;
}

// The placeholder stands in just for an empty or null name. Nothing is trimmed, so a name made of
// one blank counts as given and is written as that blank.
QString authorMeta(const QString& name)
{
    // The parentheses around the choice are needed: + binds tighter than the conditional operator,
    // so without them the opening text would become part of the condition.
    return QStringLiteral("<meta name = \"Author\" content = \"")
        + (name.isEmpty() ? QStringLiteral("Ваше_имя") : name) + QStringLiteral("\">");
}

// Both parts are status bar texts that runSnippet() reads when the command runs. They are joined
// as they come, with no parsing or reformatting, so a change to the panels' format also changes
// the tag.
QString dateMeta(const QString& panel3, const QString& panel2)
{
    // No blank is added between the parts. "15.03.2006 " and "14:05:09" give "15.03.2006
    // 14:05:09", but without the blank at the end of the first they would run together as
    // "15.03.200614:05:09".
    return QStringLiteral("<meta name = \"Date\" content = \"") + panel3 + panel2
        + QStringLiteral("\">");
}

// The wrapper brings one blank for each side, so the typed text needs none of its own.
QString commentText(const QString& typed)
{
    // Empty input is no special case: the two blanks then meet, and the result is a comment that
    // holds just them.
    return QStringLiteral("<!-- ") + typed + QStringLiteral(" -->");
}

// Works on the string alone and does not need the file to exist. "C:/site/img/logo.gif" gives
// "logo.gif", and a path that ends in a slash gives an empty string.
QString fileNameText(const QString& path)
{
    // fileName() keeps the whole name after the last separator, so "site.min.css" stays complete,
    // where baseName() would cut it to "site".
    return QFileInfo(path).fileName();
}

// The path becomes the href unchanged, neither made relative nor converted. runInsert() has
// already turned it into native separators, so on Windows the link holds backslashes.
QString cssLink(const QString& path)
{
    // The literals supply the quotes around the path, so the argument must come without its own.
    return QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + path
        + QStringLiteral("\">");
}

// The movie path is needed twice, in the src parameter and in the embed element, because a browser
// reads one or the other. The two addresses are not interchangeable: codebaseUrl goes into the
// object tag and pluginsPageUrl into the embed tag.
QString flashBlock(const QString& path, const QString& codebaseUrl, const QString& pluginsPageUrl)
{
    // A lone carriage return is the line break inside the block. It is added three times, between
    // the four lines, so text that follows the insertion point continues right after the closing
    // object tag.
    const QChar cr(u'\r');
    // The embed element is nested inside the object element as the fallback for browsers that do
    // not handle the object, so it has to stay before the closing object tag.
    return QStringLiteral("<object classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\" codebase=\"")
        + codebaseUrl + QStringLiteral("\" width=\"100%\" height=\"100%\">") + cr
        + QStringLiteral("<param name=\"src\" value=\"") + path + QStringLiteral("\">") + cr
        + QStringLiteral("<embed src=\"") + path + QStringLiteral("\" pluginspage=\"") + pluginsPageUrl
        + QStringLiteral("\" type=\"application/x-shockwave-flash\" width=\"100%\" height=\"100%\"></embed>")
        + cr + QStringLiteral("</object>");
}

// Returns separate lines rather than one string, because runSnippet() passes them to
// appendLines(), which puts them at the end of the document and not at the caret.
QStringList scriptBlockLines()
{
    // The empty middle entry is the line where the script is to be typed; without it the two tags
    // would stand on adjacent lines.
    return {QStringLiteral("<script language = \"JavaScript\">"), QString(),
            QStringLiteral("</script>")};
}

// The TBXItem69 row holds the same text, but runSnippet() writes the result of this function for a
// SimpleList row. Change both together, since an edit to the row alone does not alter what is
// inserted.
QString simpleListText()
{
    // One line without a break, which suits the single InsertString() call that writes it.
    return QStringLiteral("<ul type=\" \"> <li> </ul>");
}

} // namespace pw
