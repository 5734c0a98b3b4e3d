// The main window's menus, toolbars and popup as built from the layout, the
// registry's loud failures, the placeholders and the install list.
#include "MainWindowFixture.h"

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "authoring/InsertCommands.h"
#include "shell/MenuLayout.h"
#include "platform/core/SystemError.h"
#include "tools/ScriptsHTML.h"

#include <cerrno>
#include <stdexcept>

using namespace pw;

namespace {

// The entries of a real menu: item names, "-" for a separator, a submenu by
// its menu's name.
QStringList entries(const QMenu& m)
{
    // A submenu's action is listed by its menu's name, so the submenu test has to come before the
    // plain action case.
    QStringList out;
    for (QAction* a : m.actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << a->menu()->objectName();
        else
            out << a->objectName();
    }
    return out;
}

QStringList entries(const QToolBar& bar)
{
    // Names are taken from the widget the bar made for each action, not from the action. That is
    // how the "Button" names become visible here.
    QStringList out;
    for (QAction* a : bar.actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (QWidget* w = bar.widgetForAction(a))
            out << w->objectName();
    }
    return out;
}

QStringList split(const char* names)
{
    // Names are parted by single blanks, so a lone "-" in the text becomes an entry of its own and
    // matches what entries() gives for a separator.
    return QString::fromLatin1(names).split(QLatin1Char(' '));
}

} // namespace

class MainLayoutTest : public MainWindowTest {};

TEST_F(MainLayoutTest, EveryContainerShowsItsRowsInOrder)
{
    open();
    // The expected names are worked out from the layout table itself. A row added to the table is
    // therefore checked without touching this test, while a row lost or moved during building
    // fails.
    for (const LayoutContainer& c : mainWindowLayout().containers) {
        QStringList expected;
        for (const LayoutRow& r : c.rows) {
            // A row with a separator in front gives two entries, "-" and then its own name.
            if (r.separatorBefore)
                expected << QStringLiteral("-");
            // When a toolbar row and its menu share one id, the menu keeps the name and the button
            // gets "Button" added, as in TBXSubmenuItem6Button. A toolbar submenu row with an id
            // of its own falls through to the last branch and keeps that id. In menus the
            // submenu's name is what counts.
            if (c.kind == ContainerKind::ToolBar && r.kind == RowKind::Submenu && r.id == r.submenu)
                expected << r.id.qname() + QStringLiteral("Button");
            else if (r.kind == RowKind::Submenu && c.kind != ContainerKind::ToolBar)
                expected << r.submenu.qname();
            else
                expected << r.id.qname();
        }
        QStringList shown;
        if (c.kind == ContainerKind::MenuBar) {
            // The menu is used without a null check, so each entry of the menu bar must open a
            // menu. A plain command placed there would crash this loop.
            for (QAction* a : win->menuBar()->actions())
                shown << a->menu()->objectName();
            EXPECT_EQ(win->menuBar()->objectName(), c.id.qname());
        } else if (c.kind == ContainerKind::ToolBar) {
            shown = entries(win->actions().toolBar(c.id));
        } else {
            shown = entries(win->actions().menu(c.id));
        }
        EXPECT_EQ(shown, expected) << c.id.name;
    }
    QStringList titles;
    for (QAction* a : win->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"&Файл", "&Правка", "&Вставка", "&Сервис", "&Справка"}));
}

TEST_F(MainLayoutTest, InsertMenuHoldsItsRowsWithTheCharsetSubmenu)
{
    open();
    const QMenu& insert = win->actions().menu(items::TBXSubmenuItem3);
    EXPECT_EQ(insert.title(), QStringLiteral("&Вставка"));
    EXPECT_EQ(entries(insert), split("TBXItem72 TBXItem77 TBXItem78 TBXItem106 TBXItem107 - TBXItem147 TBXItem138 "
                                     "TBXItem137 TBXItem135 TBXItem146 - TBXSubmenuItem14 TBXItem100"));
    const QMenu& charset = win->actions().menu(items::TBXSubmenuItem14);
    EXPECT_EQ(charset.title(), QStringLiteral("Определить кодировку  HTML"));
    EXPECT_EQ(entries(charset), split("TBXItem139 TBXItem142 TBXItem141 TBXItem140 TBXItem144 TBXItem143"));
    EXPECT_EQ(act(items::TBXItem72)->text(), QStringLiteral("Мастер изображений"));
    EXPECT_EQ(act(items::TBXItem135)->text(), QStringLiteral("Вставить Flash-ролик"));
    // Every row of the insert table is in one of the two menus.
    for (const pw::InsertMenuRow& r : pw::insertMenuRows())
        EXPECT_TRUE(entries(insert).contains(r.item) || entries(charset).contains(r.item)) << r.item.toStdString();
}

TEST_F(MainLayoutTest, SnippetMenusHaveTheirSeparatorsBeforeTheseItems)
{
    open();
    QStringList before;
    // The walk covers the toolbar's drop-down buttons in order and collects, over all their menus,
    // each item that directly follows a separator. Plain buttons have no menu and are passed over.
    // The styles button is left out and looked at separately below.
    const QToolBar& templates = win->actions().toolBar(items::TBXToolbar2);
    for (QAction* a : templates.actions()) {
        auto* button = qobject_cast<QToolButton*>(templates.widgetForAction(a));
        if (!button || !button->menu() || button->objectName() == QLatin1String("TBXSubmenuItem6Button"))
            continue;
        const QList<QAction*> list = button->menu()->actions();
        // Starting at 1 keeps list[i - 1] in range. For a menu of A, separator, B the step i = 2
        // records B; a menu with one entry records nothing.
        for (int i = 1; i < list.size(); ++i)
            if (list[i - 1]->isSeparator())
                before << list[i]->objectName();
    }
    // Базовые теги before <!doctype>; Шрифт after its first item and after
    // <u>, <em>, <del>; Параграфы before "right"; Разное before Разрыв строки.
    EXPECT_EQ(before, QStringList({"TBXItem74", "TBXItem28", "TBXItem33", "TBXItem37", "TBXItem38",
                                   "TBXItem48", "TBXItem76"}));
    auto* styles = win->findChild<QToolButton*>(QStringLiteral("TBXSubmenuItem6Button"));
    // The pointer is used right after this, so a missing button has to end the test.
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->text(), QStringLiteral("Стили"));
    EXPECT_EQ(styles->popupMode(), QToolButton::InstantPopup);
}

TEST_F(MainLayoutTest, ToolbarButtonsCarryTheItemNamesHintsAndIcons)
{
    open();
    struct Case { ItemId id; const char* accessible; };
    const Case cases[] = {{items::TBXItem9, "Сохранить"}, {items::TBXItem81, "Мастер изображений"},
                          {items::TBXItem7, "О программе"}, {items::TBXItem130, "Запустить отладчик"},
                          {items::TBXOptions, "Опции"}};
    for (const Case& c : cases) {
        // The button is found by the item's own id, with no suffix, because these ids are not
        // shared with a menu.
        auto* b = win->findChild<QToolButton*>(c.id.qname());
        ASSERT_NE(b, nullptr) << c.id;
        EXPECT_EQ(b->accessibleName(), QString::fromUtf8(c.accessible)) << c.id;
        EXPECT_FALSE(act(c.id)->icon().isNull()) << c.id;
    }
    auto* options = win->findChild<QToolButton*>(QStringLiteral("TBXOptions"));
    EXPECT_EQ(options->popupMode(), QToolButton::InstantPopup);
    // Addresses are compared: the button must open the very menu the registry hands out, not a
    // second one with the same entries.
    EXPECT_EQ(act(items::TBXOptions)->menu(), &win->actions().menu(items::TBXOptionsMenu));
    // The popup only shows its keys; the menu twins run them.
    EXPECT_EQ(act(items::TBXItem16)->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    // Two window-wide actions on the same key are ambiguous in Qt and neither would run. The
    // popup's paste therefore keeps its key at widget scope, and the menu's paste owns it for the
    // window.
    EXPECT_EQ(act(items::TBXItem16)->shortcutContext(), Qt::WidgetShortcut);
    EXPECT_EQ(act(items::TBXItem21)->shortcutContext(), Qt::WindowShortcut);
    EXPECT_EQ(act(items::TBXItem14)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
}

TEST_F(MainLayoutTest, UnknownNamesAndSecondHandlersFailLoudly)
{
    open();
    ActionRegistry& a = win->actions();
    // Indexing throws for an unknown id, while find() below returns null for the same name. Asking
    // for a menu or toolbar with the id of something else throws as well.
    EXPECT_THROW(a[ItemId{"TBXItem999"}], std::logic_error);
    EXPECT_THROW(a.menu(items::TBXItem27), std::logic_error);
    EXPECT_THROW(a.toolBar(items::TBXSubmenuItem1), std::logic_error);
    EXPECT_EQ(a.find(QStringLiteral("TBXItem999")), nullptr);
    EXPECT_EQ(a.find(QStringLiteral("TBXItem27")), &a[items::TBXItem27]);
    // A menu's name also works in find(), which then gives the action that stands for the menu.
    EXPECT_EQ(a.find(QStringLiteral("TBXSubmenuItem3")), a.menu(items::TBXSubmenuItem3).menuAction());
    // open() has already installed the save handler, so a second one for the same item is refused
    // instead of replacing the first.
    EXPECT_THROW(a.on(items::TBXItem27, [] {}), std::logic_error);
    EXPECT_THROW(a.checkOnly(items::simvol), std::logic_error);
}

TEST_F(MainLayoutTest, EveryCommandHasItsHandler)
{
    open();
    // The loop runs over the full command table, so an item added there without a handler fails
    // here by name.
    for (ItemId id : items::commands) {
        // TBXOptions opens its menu and has no handler of its own.
        if (id == items::TBXOptions)
            continue;
        EXPECT_TRUE(win->actions().installed(id)) << id;
    }
    EXPECT_TRUE(act(items::TBXItem88)->isEnabled());
    EXPECT_FALSE(win->actions().installed(items::TBXOptions));
    EXPECT_TRUE(act(items::TBXOptions)->isEnabled());
}

TEST_F(MainLayoutTest, ACommandStaysDisabledUntilAnInstallEnablesIt)
{
    // The frame alone, before any subsystem is installed.
    TfrmMain bare(fakes.services(), {QStringLiteral("1"), QStringLiteral("1")});
    // No handler has been installed in this window, so its registry still shows the state the
    // layout gave the items.
    ActionRegistry& a = bare.actions();
    EXPECT_FALSE(a.installed(items::TBXItem88));
    EXPECT_FALSE(a[items::TBXItem88].isEnabled());
    ItemId triggered{""};
    // Installing does two things at once: it stores the handler and enables the item. The trigger
    // below would do nothing on a disabled action.
    a.on(items::TBXItem88, [&] { triggered = items::TBXItem88; });
    EXPECT_TRUE(a[items::TBXItem88].isEnabled());
    a[items::TBXItem88].trigger();
    EXPECT_EQ(triggered, items::TBXItem88);
}

TEST_F(MainLayoutTest, AHandlerErrorGoesToTheErrorBoxAndTheWindowGoesOn)
{
    open();
    // The screenshot command, with no Screenshots folder to write to.
    fakes.screenCapture.captures.push_back("BM");
    // The name comes from the fixture's clock without leading zeros: 09:05:03 on 05.03.2006
    // becomes 9_5_3__5_3_2006. The write fails with ENOENT because the folder is absent, and the
    // handler's error ends up in the dialog list.
    act(items::TBXItem150)->trigger();
    EXPECT_EQ(fakes.dialogs.errors,
              QStringList({QString("Cannot create file \"%1\". %2")
                               .arg(prog("Screenshots/9_5_3__5_3_2006.bmp"), systemErrorText(ENOENT))}));
    type("a");
    EXPECT_TRUE(win->document().modified());
}

TEST_F(MainLayoutTest, ScriptCollectionIsCreatedHiddenAndOpenedByItsItem)
{
    writeBytes(prog("scripts/one.jsl"), "<script>one</script>\r\n");
    open();
    TForm5& scripts = part<TForm5>();
    EXPECT_EQ(scripts.parentWidget(), win.get());
    // The collection window is built together with the main window but stays hidden until its item
    // is triggered.
    EXPECT_TRUE(scripts.isHidden());
    EXPECT_EQ(scripts.ListBox1->count(), 1);
    act(items::TBXItem100)->trigger();
    EXPECT_TRUE(scripts.isVisible());
    scripts.ListBox1->setCurrentRow(0);
    // The button's handler is called directly. It puts the selected script into the main window's
    // editor and marks the document modified.
    scripts.Button1Click();
    EXPECT_EQ(ed()->getLine(0), "<script>one</script>");
    EXPECT_TRUE(win->document().modified());
    scripts.close();
    EXPECT_TRUE(scripts.isHidden());
    act(items::TBXItem100)->trigger();
    // The selected row is still there after closing and reopening, so closing merely hides the
    // window and its state lives on.
    EXPECT_EQ(scripts.ListBox1->currentRow(), 0);
}

TEST_F(MainLayoutTest, ScriptCollectionErrorsUseTheWindowsErrorBox)
{
    // The file has to go before open(), since the list is read while the window starts.
    QFile::remove(prog("scripts/scripts.dat"));
    open();
    ASSERT_EQ(fakes.dialogs.errors.size(), 1);
    EXPECT_TRUE(fakes.dialogs.errors[0].contains("scripts.dat"));
    EXPECT_EQ(part<TForm5>().ListBox1->count(), 2);   // the built-in entries stay
    part<TForm5>().ListBox1->setCurrentRow(1);         // its file is missing too
    EXPECT_EQ(fakes.dialogs.errors.size(), 2);
    EXPECT_TRUE(win->isVisible());
}

TEST_F(MainLayoutTest, DocumentModelIsWhatPanelOneShows)
{
    open();
    EXPECT_EQ(win->statusPanel(1), "");
    // The mark is set on the document itself, without touching the editor, and the panel follows
    // in both directions. Typing at the end reaches the same state through the change event.
    win->document().markModified();
    EXPECT_EQ(win->statusPanel(1), "Modified");
    win->document().clearModified();
    EXPECT_EQ(win->statusPanel(1), "");
    type("x");
    EXPECT_TRUE(win->document().modified());
    EXPECT_EQ(win->statusPanel(1), "Modified");
}
