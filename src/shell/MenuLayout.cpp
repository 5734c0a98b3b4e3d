/*
 * Builds the main window's menu bar, menus, toolbars and popup as plain data, once, and answers
 * lookups on the result. Small helpers make single rows, and fillMainWindowLayout() appends the
 * containers in building order. The insert menu and the snippet toolbar come from the authoring
 * tables, the rest is written out here. Rows and containers are tied together by item id: a
 * submenu row names the container it opens, so that container has to be appended too.
 */
#include "shell/MenuLayout.h"

#include "authoring/InsertCommands.h"

#include <iterator>
#include <stdexcept>

namespace pw {

namespace {

using namespace items;

// Captions and hints are decoded as UTF-8 because they hold Cyrillic; shortcuts are plain key
// names. The empty submenu id says that the row opens nothing.
LayoutRow cmd(ItemId id, const char* caption, const char* shortcut = "", const char* hint = "")
{
    return {id, QString::fromUtf8(caption), QString::fromLatin1(shortcut), QString::fromUtf8(hint), false,
            RowKind::Command, ItemId{""}};
}

LayoutRow check(ItemId id, const char* caption)
{
    LayoutRow r = cmd(id, caption);
    r.kind = RowKind::Check;
    return r;
}

// Without an opener the row takes the id of the menu itself. With one, the two ids differ: the
// options button has id TBXOptions and opens TBXOptionsMenu. iconButtons() relies on that
// difference.
LayoutRow submenu(ItemId menu, const QString& caption, ItemId opener = ItemId{""})
{
    // The default opener is an empty name, so its first character is the terminating zero and the
    // menu's id is used.
    return {opener.name[0] ? opener : menu, caption, QString(), QString(), false, RowKind::Submenu, menu};
}

// Wraps the result of any other row helper. The line is drawn before the row, so it belongs on the
// first row of a group.
LayoutRow sep(LayoutRow r)
{
    r.separatorBefore = true;
    return r;
}

// The submenus of the toolbar "Шаблоны", one per group of snippets, in the
// order of templateSubmenus().
constexpr ItemId kTemplateMenus[] = {TBXSubmenuItem20, TBXSubmenuItem21, TBXSubmenuItem22, TBXSubmenuItem23,
                                     TBXSubmenuItem24, TBXSubmenuItem25, TBXSubmenuItem26};

// Item names in the authoring tables are strings, which the compiler can't check against Items.h.
// An unknown name therefore throws here, while the layout is being filled.
ItemId declared(const QString& name)
{
    const ItemId* id = items::byName(name);
    if (!id)
        throw std::logic_error("layout row for an undeclared item: " + name.toStdString());
    return *id;
}

// "&Вставка" and its charset submenu, from the insert command table.
void addInsertMenus(MenuLayout& layout)
{
    // Both containers are collected in one pass over the table. Any row with a non-empty submenu
    // name goes into the charset container, whatever that name is.
    LayoutContainer insert{TBXSubmenuItem3, pw::kInsertMenuCaption, ContainerKind::Menu, {}};
    LayoutContainer charset{TBXSubmenuItem14, pw::kCharsetSubmenuCaption, ContainerKind::Menu, {}};
    for (const pw::InsertMenuRow& r : pw::insertMenuRows()) {
        // The caption starts empty and is taken from the table on the next line, since cmd()
        // accepts character literals.
        LayoutRow row = cmd(declared(r.item), "");
        row.caption = r.caption;
        row.separatorBefore = r.separatorBefore;
        if (r.submenu.isEmpty()) {
            insert.rows << row;
            continue;
        }
        // An empty charset list marks the first charset row, and that is where the opener goes
        // into the insert menu. Rows A, B (charset), C (charset), D give the menu A, opener, D and
        // the charset submenu B, C.
        if (charset.rows.isEmpty()) {
            // The separator before the opener comes from the submenu table, matched by caption;
            // without a match there is none.
            LayoutRow opener = submenu(TBXSubmenuItem14, pw::kCharsetSubmenuCaption);
            for (const pw::MenuSubmenu& sm : pw::insertMenuSubmenus())
                if (sm.caption == r.submenu)
                    opener.separatorBefore = sm.separatorBefore;
            insert.rows << opener;
        }
        charset.rows << row;
    }
    // The insert menu goes first because it holds the row that opens the charset submenu.
    layout.containers << insert << charset;
}

// The toolbar "Шаблоны": "Стили", then one drop-down per snippet group.
void addTemplateBar(MenuLayout& layout)
{
    LayoutContainer bar{TBXToolbar2, QStringLiteral("Шаблоны"), ContainerKind::ToolBar, {}};
    LayoutContainer styles{TBXSubmenuItem6, QStringLiteral("Стили"), ContainerKind::Menu,
                           {cmd(TBXItem121, "Стандартный"), cmd(TBXItem125, "Простой"), cmd(TBXItem124, "Серый"),
                            cmd(TBXItem123, "Серый с таблицами"), cmd(TBXItem122, "Профессиональный")}};
    bar.rows << submenu(TBXSubmenuItem6, styles.caption);
    // Entry i of groups, of submenus and of kTemplateMenus describe the same drop-down, so the
    // three must keep the same order and length.
    QVector<LayoutContainer> groups;
    const QVector<pw::MenuSubmenu>& submenus = pw::templateSubmenus();
    // Checked before the loop below indexes kTemplateMenus by position; a longer submenu list
    // would read past its seven entries.
    if (submenus.size() != int(std::size(kTemplateMenus)))
        throw std::logic_error("one submenu name per snippet group");
    for (int i = 0; i < submenus.size(); ++i) {
        bar.rows << submenu(kTemplateMenus[i], submenus[i].caption);
        groups << LayoutContainer{kTemplateMenus[i], submenus[i].caption, ContainerKind::Menu, {}};
    }
    // Snippets find their group by comparing captions, so the text in both tables has to be
    // identical. A snippet that matches no caption ends up in no group; those that match keep
    // their table order.
    for (const pw::SnippetRow& r : pw::templateSnippets()) {
        for (int i = 0; i < submenus.size(); ++i) {
            if (submenus[i].caption != r.submenu)
                continue;
            LayoutRow row = cmd(declared(r.item), "");
            row.caption = r.caption;
            row.separatorBefore = r.separatorBefore;
            groups[i].rows << row;
        }
    }
    // The toolbar precedes the menus its rows open.
    layout.containers << bar << styles << groups;
}

MenuLayout fillMainWindowLayout()
{
    MenuLayout l;
    // Each of these rows shares its id with a menu container appended further down; the id is what
    // joins them, the caption is merely repeated.
    l.containers << LayoutContainer{TBXToolbar4, QStringLiteral("Меню"), ContainerKind::MenuBar,
                                    {submenu(TBXSubmenuItem1, QStringLiteral("&Файл")),
                                     submenu(TBXSubmenuItem2, QStringLiteral("&Правка")),
                                     submenu(TBXSubmenuItem3, pw::kInsertMenuCaption),
                                     submenu(TBXSubmenuItem4, QStringLiteral("&Сервис")),
                                     submenu(TBXSubmenuItem5, QStringLiteral("&Справка"))}};

    l.containers << LayoutContainer{TBXSubmenuItem1, QStringLiteral("&Файл"), ContainerKind::Menu,
                                    {cmd(TBXItem14, "&Новый", "Ctrl+N"),
                                     cmd(TBXItem24, "&Открыть", "Ctrl+O"),
                                     cmd(TBXItem27, "&Сохранить", "Ctrl+S"),
                                     cmd(TBXItem126, "Сохранить &как"),
                                     sep(cmd(TBXItem110, "&Печать")),
                                     sep(cmd(TBXItem10, "Просмотреть в &браузере")),
                                     sep(cmd(TBXItem34, "&Выход"))}};

    l.containers << LayoutContainer{TBXSubmenuItem2, QStringLiteral("&Правка"), ContainerKind::Menu,
                                    {cmd(TBXItem19, "Отменить", "Ctrl+Z"),
                                     cmd(TBXItem20, "Повторить", "Ctrl+Y"),
                                     sep(cmd(TBXItem23, "Вырезать", "Ctrl+X")),
                                     cmd(TBXItem22, "Копировать", "Ctrl+C"),
                                     cmd(TBXItem21, "Вставить", "Ctrl+V"),
                                     sep(cmd(TBXItem115, "Найти")),
                                     cmd(TBXItem114, "Искать вперед"),
                                     cmd(TBXItem113, "Искать назад"),
                                     cmd(TBXItem112, "Заменить")}};

    // Called at this point so that the insert menu keeps its place between "Правка" and "Сервис".
    addInsertMenus(l);

    l.containers << LayoutContainer{TBXSubmenuItem4, QStringLiteral("&Сервис"), ContainerKind::Menu,
                                    {submenu(TBXSubmenuItem13, QStringLiteral("&Подсветка")),
                                     sep(cmd(TBXItem88, "&Опции")),
                                     cmd(TBXItem145, "To-Do лист"),
                                     cmd(TBXItem151, "Утилиты")}};
    // These are the same eight items as in the table of installHighlighterMenu(). A highlighter
    // added here also needs a row there, or nothing handles its item and moves the mark.
    l.containers << LayoutContainer{TBXSubmenuItem13, QStringLiteral("&Подсветка"), ContainerKind::Menu,
                                    {check(TBXItem101, "&Мультиязычная"),
                                     sep(check(TBXItem105, "&HTML")),
                                     check(TBXItem104, "&CSS"),
                                     check(TBXItem103, "&JavaScript"),
                                     check(TBXItem102, "&VBScript"),
                                     sep(check(TBXItem127, "&PHP")),
                                     check(TBXItem129, "&XML"),
                                     check(TBXItem128, "&Perl")}};

    l.containers << LayoutContainer{TBXSubmenuItem5, QStringLiteral("&Справка"), ContainerKind::Menu,
                                    {cmd(TBXItem91, "&Содержание"),
                                     cmd(TBXItem150, "Сделать скриншот редактора"),
                                     sep(cmd(TBXItem1, "О &программе"))}};

    // Toolbar buttons have ids of their own, apart from their menu twins: "Открыть" is TBXItem24
    // in the file menu and TBXItem5 here. A command thus needs its handler on both ids. Rows with
    // an English caption carry a Russian hint, because without a hint the caption is what the tool
    // tip shows.
    l.containers << LayoutContainer{TBXToolbar1, QStringLiteral("Стандартная"), ContainerKind::ToolBar,
                                    {cmd(New, "Новый"),
                                     cmd(TBXItem5, "Открыть"),
                                     cmd(TBXItem9, "Сохранить"),
                                     cmd(TBXItem6, "Выход"),
                                     sep(cmd(TBXItem12, "Отменить")),
                                     cmd(TBXItem11, "Повторить"),
                                     cmd(TBXItem2, "Вырезать"),
                                     cmd(TBXItem4, "Копировать"),
                                     cmd(TBXItem3, "Вставить"),
                                     sep(cmd(TBXItem82, "Искать")),
                                     cmd(TBXItem84, "Искать вперед"),
                                     cmd(TBXItem85, "Искать назад"),
                                     cmd(TBXItem83, "Заменить"),
                                     sep(cmd(TBXItem81, "Picture", "", "Мастер изображений")),
                                     cmd(TBXItem80, "Line", "", "Мастер линий"),
                                     cmd(TBXItem79, "Color", "", "Мастер цветов"),
                                     cmd(TBXItem109, "Мастер списков"),
                                     cmd(TBXItem108, "Table", "", "Мастер таблиц"),
                                     sep(cmd(TBXItem8, "Просмотреть во внешнем браузере")),
                                     cmd(TBXItem73, "Печать"),
                                     cmd(TBXItem7, "About", "", "О программе")}};

    addTemplateBar(l);

    // The options button gets a separate opener id, so it counts as an icon button although it
    // opens a menu.
    l.containers << LayoutContainer{TBXToolbar3, QStringLiteral("Отладчик"), ContainerKind::ToolBar,
                                    {cmd(TBXItem130, "Запустить отладчик"),
                                     cmd(TBXItem136, "Очистить"),
                                     sep(submenu(TBXOptionsMenu, QStringLiteral("Опции"), TBXOptions))}};
    l.containers << LayoutContainer{TBXOptionsMenu, QStringLiteral("Опции"), ContainerKind::Menu,
                                    {check(perexod, "Выделять строку с ошибкой"),
                                     sep(check(simvol, "Не отображать \"<+ / + символ не должен быть здесь\"")),
                                     check(script, "Не отображать \"<script> отсутствует  атрибут type\""),
                                     check(table, "Не отображать \"<table> отсутствует  атрибут summary\""),
                                     check(img, "Не отображать \"<img> отсутствует  атрибут alt\"")}};

    // The editor's popup; its keys are shown only, the menu twins run them.
    l.containers << LayoutContainer{TBXPopupMenu1, QString(), ContainerKind::Popup,
                                    {cmd(TBXItem26, "Просмотр"),
                                     cmd(TBXItem25, "Просмотр в браузере"),
                                     sep(cmd(TBXItem111, "Распечатать страницу")),
                                     sep(cmd(TBXItem13, "Отменить", "Ctrl+Z")),
                                     cmd(TBXItem15, "Повторить", "Ctrl+Y"),
                                     sep(cmd(TBXItem18, "Вырезать", "Ctrl+X")),
                                     cmd(TBXItem17, "Копировать", "Ctrl+C"),
                                     cmd(TBXItem16, "Вставить", "Ctrl+V"),
                                     sep(cmd(TBXItem120, "Мастер цветов")),
                                     sep(cmd(TBXItem119, "Найти")),
                                     cmd(TBXItem118, "Искать вперед"),
                                     cmd(TBXItem117, "Искать назад"),
                                     cmd(TBXItem116, "Заменить")}};
    return l;
}

} // namespace

// Ids are compared by the text of their names. The pointer leads into the containers vector and
// holds as long as that is not modified.
const LayoutContainer* MenuLayout::find(ItemId id) const
{
    for (const LayoutContainer& c : containers)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Returns the first match in container order. A submenu opener is found by its row id: TBXOptions
// has a row, while TBXOptionsMenu is known to find() alone.
const LayoutRow* MenuLayout::findRow(ItemId id) const
{
    for (const LayoutContainer& c : containers)
        for (const LayoutRow& r : c.rows)
            if (r.id == id)
                return &r;
    return nullptr;
}

// Skips toolbar rows that open a menu under the menu's own id. TBXSubmenuItem20 is left out for
// that reason, while TBXOptions stays in because it opens TBXOptionsMenu.
QVector<ItemId> MenuLayout::iconButtons() const
{
    QVector<ItemId> out;
    for (const LayoutContainer& c : containers)
        if (c.kind == ContainerKind::ToolBar)
            for (const LayoutRow& r : c.rows)
                if (r.kind != RowKind::Submenu || r.id != r.submenu)
                    out << r.id;
    return out;
}

const MenuLayout& mainWindowLayout()
{
    // If filling throws, the static stays uninitialised and the next call tries again. Once filled
    // it is constant, so pointers from find() and findRow() stay good for the rest of the run.
    static const MenuLayout layout = fillMainWindowLayout();
    return layout;
}

} // namespace pw
