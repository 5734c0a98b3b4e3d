#pragma once
// The insert commands as data: the snippets of the toolbar "Шаблоны", the
// rows of the menu "&Вставка", and the builders of the computed texts.
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace pw {

// How a command writes its text into the document.
enum class Way {
    ClipboardBoth,  // snippet transfer, the text as plain text and as HTML
    ClipboardPlain, // snippet transfer, the text as plain text, HTML empty
    CaretLine,      // InsertString, then the direct-write status update
    EndOfText,      // lines appended after the last line, then the status update
};

// Where a snippet's text comes from.
enum class SnippetKind {
    Fixed,       // SnippetRow::text
    AuthorMeta,  // authorMeta(name of [User] Name)
    DateMeta,    // dateMeta(status panel 3, status panel 2)
    ScriptBlock, // the lines of scriptBlockLines()
    SimpleList,  // simpleListText() (also in SnippetRow::text)
};

// A submenu of a menu or toolbar, in menu order.
struct MenuSubmenu {
    QString caption;
    bool separatorBefore = false; // a separator stands before it in its parent
};

// One item of the toolbar "Шаблоны".
struct SnippetRow {
    QString submenu;      // caption of the submenu that holds the item
    QString item;         // the item's name, e.g. "TBXItem64"
    QString caption;      // as the menu stores it ("&&" shows one "&")
    QString text;         // the text written; empty for computed rows but SimpleList
    Way way;
    bool separatorBefore; // a separator stands before the item in its submenu
    SnippetKind kind;
};

// The submenus of "Шаблоны" in order: "Базовые теги", "Шрифт", "Заголовки",
// "Параграфы", "Мета-теги", "Спец.символы", "Разное".
const QVector<MenuSubmenu>& templateSubmenus();
// Every item of "Шаблоны", submenu by submenu, in menu order.
const QVector<SnippetRow>& templateSnippets();
// The row with the given item name, or nullptr.
const SnippetRow* findTemplateSnippet(const QString& item);

// What an item of the menu "&Вставка" does.
enum class InsertKind {
    ImageWizard,
    LineWizard,
    ColourInsert,
    ListWizard,
    TableWizard,
    Comment,      // commentText(input box text)
    FileName,     // fileNameText(chosen path)
    FullFileName, // the chosen path as the dialog returns it
    FlashMovie,   // flashBlock(chosen path, flash addresses)
    CssLink,      // cssLink(chosen path)
    Charset,      // InsertMenuRow::text
    ScriptCollection,
};

struct InsertMenuRow {
    QString submenu;        // empty for an item of the menu itself
    QString item;
    QString caption;
    InsertKind kind;
    std::optional<Way> way; // none for the rows that show a window
    QString text;           // the meta tag of a charset row, else empty
    bool separatorBefore;
};

// The caption of the menu and of its charset submenu (two blanks before "HTML").
inline const QString kInsertMenuCaption = QStringLiteral("&Вставка");
inline const QString kCharsetSubmenuCaption = QStringLiteral("Определить кодировку  HTML");
// The submenus of "&Вставка": the charset submenu, after a separator.
const QVector<MenuSubmenu>& insertMenuSubmenus();
// Every item of "&Вставка" in menu order, the charset submenu's six inside.
const QVector<InsertMenuRow>& insertMenuRows();
const InsertMenuRow* findInsertMenuRow(const QString& item);

// Dialogs of the commands. Filters in Qt form ("*" matches every file name,
// also those without a dot).
inline const QString kCommentBoxCaption = QStringLiteral("Вставка комментария");
inline const QString kCommentBoxPrompt = QStringLiteral("Комментарий:");
inline const QString kFileNameFilter = QStringLiteral("Все файлы (*)");
inline const QString kFlashFilter = QStringLiteral("Flash-ролик (*.swf)");
inline const QString kFlashSuffix = QStringLiteral("swf");
// The dialogs hide the pattern part of an entry, so its shown name keeps
// the "(*.css)" of the caption.
inline const QString kCssFilter = QStringLiteral("CSS-файлы (*.css) (*.css)");
inline const QString kCssSuffix = QStringLiteral("css");

// <meta name = "Author" content = "NAME">; an empty name gives "Ваше_имя".
QString authorMeta(const QString& name);
// <meta name = "Date" content = "PANEL3PANEL2">; panel 3 (the date) ends in a
// blank, so the content reads "15.03.2006 14:05:09".
QString dateMeta(const QString& panel3, const QString& panel2);
// "<!-- " + typed + " -->".
QString commentText(const QString& typed);
// The file name with its extension, without its folder.
QString fileNameText(const QString& path);
// <link rel="stylesheet" type="text/css" href="PATH">
QString cssLink(const QString& path);
// The object/embed block: four lines joined by a single CR, no final break.
// The path is written unchanged in both places.
QString flashBlock(const QString& path, const QString& codebaseUrl, const QString& pluginsPageUrl);
// The three lines of "Скрипт": the opening tag, an empty line, the closing tag.
QStringList scriptBlockLines();
// The text of "Список".
QString simpleListText();

// The plug-in addresses of the Flash block: Pagewrite.ini [Flash] Codebase
// and PluginsPage (settings/PagewriteSettings.h), with the Macromedia
// addresses as defaults.
struct FlashAddresses {
    QString codebase;
    QString pluginsPage;
};
inline const QString kDefaultFlashCodebase =
    QStringLiteral("http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#4,0,0,0");
inline const QString kDefaultFlashPluginsPage =
    QStringLiteral("http://www.macromedia.com/shockwave/download/");

} // namespace pw
