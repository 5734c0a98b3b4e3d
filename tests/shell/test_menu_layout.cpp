// The layout data of the main window's menus, toolbars and popup.
#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include "shell/Items.h"
#include "shell/MenuLayout.h"

using namespace pw;

namespace {

// A container's rows as names, "-" for a separator.
QStringList rowNames(ItemId container)
{
    // Asks the layout by id, so a container that is only declared in the items and not laid out
    // gives null here.
    const LayoutContainer* c = mainWindowLayout().find(container);
    // The marker text matches no expected list, so a missing container shows up as a readable
    // mismatch in the comparison instead of a null dereference.
    if (!c)
        return {QStringLiteral("<not laid out>")};
    QStringList out;
    for (const LayoutRow& r : c->rows) {
        // A separator is a flag of the row that follows it, not a row of its own. "TBXItem126 -
        // TBXItem110" therefore means that TBXItem110 has separatorBefore set, and a separator
        // after the last row cannot be expressed.
        if (r.separatorBefore)
            out << QStringLiteral("-");
        out << r.id.qname();
    }
    return out;
}

// Splits at every single blank, so a doubled blank would give an empty name and the lists would
// differ. Expected texts written as several adjacent literals need a blank at each joint, or two
// names run together.
QStringList split(const char* names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '));
}

} // namespace

// Looks up by text every id the layout uses. An unknown container ends the test at once, while
// unknown rows and submenus are collected so that one run reports them all.
TEST(MenuLayout, EveryNameInTheLayoutIsDeclared)
{
    for (const LayoutContainer& c : mainWindowLayout().containers) {
        const ItemId* id = items::byName(c.id.qname());
        ASSERT_NE(id, nullptr) << c.id.name;
        for (const LayoutRow& r : c.rows) {
            EXPECT_NE(items::byName(r.id.qname()), nullptr) << r.id.name << " in " << c.id.name;
            // The submenu id is looked at for Submenu rows only; the other kinds of row are
            // checked by their own id alone.
            if (r.kind == RowKind::Submenu) {
                EXPECT_NE(items::byName(r.submenu.qname()), nullptr) << r.submenu.name;
            }
        }
    }
}

// Collects the names of rows and containers in two sets, then compares both with the declared
// lists. The insertions catch duplicates, and the loops afterwards catch declared names that are
// absent.
TEST(MenuLayout, EveryDeclaredNameIsLaidOutExactlyOnce)
{
    QSet<QString> rows, containers;
    for (const LayoutContainer& c : mainWindowLayout().containers) {
        EXPECT_FALSE(containers.contains(c.id.qname())) << c.id.name;
        containers.insert(c.id.qname());
        for (const LayoutRow& r : c.rows) {
            // An opener that shares its submenu's id is left out, because that name is declared
            // among the containers and would upset the count of commands below. An opener with an
            // id of its own still counts as a command row.
            if (r.kind == RowKind::Submenu && r.id == r.submenu)
                continue; // the submenu's own opener
            EXPECT_FALSE(rows.contains(r.id.qname())) << r.id.name << " laid out twice";
            rows.insert(r.id.qname());
        }
    }
    for (ItemId id : items::commands)
        EXPECT_TRUE(rows.contains(id.qname())) << id.name << " is declared but not laid out";
    for (ItemId id : items::containers)
        EXPECT_TRUE(containers.contains(id.qname())) << id.name << " is declared but not laid out";
    // The loop above found each command among the rows, so equal sizes mean that the rows hold
    // nothing beyond the commands. This relies on the command list having no duplicates.
    EXPECT_EQ(rows.size(), int(std::size(items::commands)));
}

// The first pass follows the layout order, counting openers and checking that each submenu comes
// later than its opener. The second pass can judge the counts only once all containers have been
// read.
TEST(MenuLayout, EverySubmenuIsOpenedByOneRowLaidOutBeforeIt)
{
    const MenuLayout& l = mainWindowLayout();
    QSet<QString> seen;
    QHash<QString, int> openers;
    for (const LayoutContainer& c : l.containers) {
        // The container joins the set before its rows are read, so a menu that opens itself fails
        // just like one that opens an earlier container.
        seen.insert(c.id.qname());
        for (const LayoutRow& r : c.rows) {
            if (r.kind != RowKind::Submenu)
                continue;
            ++openers[r.submenu.qname()];
            EXPECT_FALSE(seen.contains(r.submenu.qname())) << r.submenu.name << " laid out before its opener";
            const LayoutContainer* sub = l.find(r.submenu);
            // Has to stop the test, since the next check dereferences the pointer.
            ASSERT_NE(sub, nullptr) << r.submenu.name;
            EXPECT_EQ(sub->kind, ContainerKind::Menu) << r.submenu.name;
        }
    }
    for (const LayoutContainer& c : l.containers) {
        if (c.kind == ContainerKind::Menu) {
            // value() gives 0 for a name never counted, so a menu without an opener fails here and
            // one opened from two places fails with 2. Containers of other kinds must stay at 0.
            EXPECT_EQ(openers.value(c.id.qname()), 1) << c.id.name;
        }
        else
            EXPECT_EQ(openers.value(c.id.qname()), 0) << c.id.name;
    }
}

// Compares complete row lists, so a moved, added or dropped row or separator fails. A submenu
// appears by its opener's id in the parent list, and its own rows are compared separately:
// TBXSubmenuItem14 is a row of TBXSubmenuItem3 and also a container here.
TEST(MenuLayout, EachMenuInItsOrder)
{
    EXPECT_EQ(rowNames(items::TBXToolbar4),
              split("TBXSubmenuItem1 TBXSubmenuItem2 TBXSubmenuItem3 TBXSubmenuItem4 TBXSubmenuItem5"));
    EXPECT_EQ(rowNames(items::TBXSubmenuItem1),
              split("TBXItem14 TBXItem24 TBXItem27 TBXItem126 - TBXItem110 - TBXItem10 - TBXItem34"));
    EXPECT_EQ(rowNames(items::TBXSubmenuItem2),
              split("TBXItem19 TBXItem20 - TBXItem23 TBXItem22 TBXItem21 - TBXItem115 TBXItem114 TBXItem113 "
                    "TBXItem112"));
    EXPECT_EQ(rowNames(items::TBXSubmenuItem3),
              split("TBXItem72 TBXItem77 TBXItem78 TBXItem106 TBXItem107 - TBXItem147 TBXItem138 TBXItem137 "
                    "TBXItem135 TBXItem146 - TBXSubmenuItem14 TBXItem100"));
    EXPECT_EQ(rowNames(items::TBXSubmenuItem14),
              split("TBXItem139 TBXItem142 TBXItem141 TBXItem140 TBXItem144 TBXItem143"));
    EXPECT_EQ(rowNames(items::TBXSubmenuItem4), split("TBXSubmenuItem13 - TBXItem88 TBXItem145 TBXItem151"));
    EXPECT_EQ(rowNames(items::TBXSubmenuItem13),
              split("TBXItem101 - TBXItem105 TBXItem104 TBXItem103 TBXItem102 - TBXItem127 TBXItem129 TBXItem128"));
    EXPECT_EQ(rowNames(items::TBXSubmenuItem5), split("TBXItem91 TBXItem150 - TBXItem1"));
    EXPECT_EQ(rowNames(items::TBXToolbar1),
              split("New TBXItem5 TBXItem9 TBXItem6 - TBXItem12 TBXItem11 TBXItem2 TBXItem4 TBXItem3 - TBXItem82 "
                    "TBXItem84 TBXItem85 TBXItem83 - TBXItem81 TBXItem80 TBXItem79 TBXItem109 TBXItem108 - "
                    "TBXItem8 TBXItem73 TBXItem7"));
    EXPECT_EQ(rowNames(items::TBXToolbar2),
              split("TBXSubmenuItem6 TBXSubmenuItem20 TBXSubmenuItem21 TBXSubmenuItem22 TBXSubmenuItem23 "
                    "TBXSubmenuItem24 TBXSubmenuItem25 TBXSubmenuItem26"));
    EXPECT_EQ(rowNames(items::TBXSubmenuItem6), split("TBXItem121 TBXItem125 TBXItem124 TBXItem123 TBXItem122"));
    EXPECT_EQ(rowNames(items::TBXToolbar3), split("TBXItem130 TBXItem136 - TBXOptions"));
    EXPECT_EQ(rowNames(items::TBXOptionsMenu), split("perexod - simvol script table img"));
    EXPECT_EQ(rowNames(items::TBXPopupMenu1),
              split("TBXItem26 TBXItem25 - TBXItem111 - TBXItem13 TBXItem15 - TBXItem18 TBXItem17 TBXItem16 - "
                    "TBXItem120 - TBXItem119 TBXItem118 TBXItem117 TBXItem116"));
    // The snippet groups of "Шаблоны", with the separators of their menus.
    EXPECT_EQ(rowNames(items::TBXSubmenuItem20), split("TBXItem64 TBXItem65 TBXItem66 - TBXItem74"));
    EXPECT_EQ(rowNames(items::TBXSubmenuItem21),
              split("TBXItem29 - TBXItem28 TBXItem31 TBXItem30 - TBXItem33 TBXItem32 - TBXItem37 TBXItem36 - "
                    "TBXItem38 TBXItem35"));
    EXPECT_EQ(rowNames(items::TBXSubmenuItem26),
              split("TBXItem67 TBXItem71 TBXItem70 TBXItem69 TBXItem93 TBXItem68 TBXItem86 TBXItem87 - TBXItem76 "
                    "TBXItem75"));
}

TEST(MenuLayout, CaptionsShortcutsAndHintsOfTheFileAndEditItems)
{
    // Captions and hints hold Cyrillic and are read as UTF-8, while shortcuts are plain ASCII. An
    // empty text demands that the row has none; Qt compares null and empty strings as equal.
    struct Case { ItemId id; const char* caption; const char* shortcut; const char* hint; };
    // The same caption can stand on several rows with different shortcuts: "Отменить" has Ctrl+Z
    // on TBXItem19 and none on TBXItem12, so each row is checked by its own id.
    const Case cases[] = {
        {items::TBXItem14, "&Новый", "Ctrl+N", ""},     {items::TBXItem24, "&Открыть", "Ctrl+O", ""},
        {items::TBXItem27, "&Сохранить", "Ctrl+S", ""}, {items::TBXItem126, "Сохранить &как", "", ""},
        {items::TBXItem34, "&Выход", "", ""},           {items::TBXItem19, "Отменить", "Ctrl+Z", ""},
        {items::TBXItem20, "Повторить", "Ctrl+Y", ""},  {items::TBXItem23, "Вырезать", "Ctrl+X", ""},
        {items::TBXItem22, "Копировать", "Ctrl+C", ""}, {items::TBXItem21, "Вставить", "Ctrl+V", ""},
        {items::TBXItem16, "Вставить", "Ctrl+V", ""},   {items::TBXItem81, "Picture", "", "Мастер изображений"},
        {items::TBXItem7, "About", "", "О программе"},  {items::TBXItem12, "Отменить", "", ""},
    };
    for (const Case& c : cases) {
        const LayoutRow* r = mainWindowLayout().findRow(c.id);
        ASSERT_NE(r, nullptr) << c.id.name;
        EXPECT_EQ(r->caption, QString::fromUtf8(c.caption)) << c.id.name;
        EXPECT_EQ(r->shortcut, QString::fromLatin1(c.shortcut)) << c.id.name;
        EXPECT_EQ(r->hint, QString::fromUtf8(c.hint)) << c.id.name;
    }
}

TEST(ItemIds, NamesCompareByTextAndUnknownNamesAreNotFound)
{
    // The right side is built from a literal of its own, so equality must not depend on both ids
    // sharing one pointer.
    EXPECT_EQ(items::TBXItem27, ItemId{"TBXItem27"});
    EXPECT_NE(items::TBXItem27, items::TBXItem9);
    // byName must return the address of the element inside the commands array, not of a copy. The
    // position is counted from the end, with four entries after "perexod", so appending a command
    // means changing this number.
    EXPECT_EQ(items::byName(QStringLiteral("perexod")), &items::commands[std::size(items::commands) - 5]);
    EXPECT_EQ(items::byName(QStringLiteral("TBXItem999")), nullptr);
    // The lookup is case-sensitive: the same letters in lower case are another, unknown name.
    EXPECT_EQ(items::byName(QStringLiteral("tbxitem27")), nullptr);
    EXPECT_EQ(items::byName(QString()), nullptr);
}
