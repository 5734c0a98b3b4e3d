#pragma once
// Every menu, toolbar and popup item of the main window by name, as typed
// constants: items::TBXItem27 is the item whose objectName is "TBXItem27".
// A typo is a compile error; a name that is declared here but not laid out
// fails loudly at the registry (ActionRegistry::operator[]).
#include <QString>
#include <QStringView>
#include <string_view>

struct ItemId {
    const char* name;
    QString qname() const { return QString::fromLatin1(name); }
};
constexpr bool operator==(ItemId a, ItemId b) { return std::string_view(a.name) == std::string_view(b.name); }
constexpr bool operator!=(ItemId a, ItemId b) { return !(a == b); }

// The commands: menu items, toolbar buttons, popup items.
#define PW_COMMAND_ITEMS(X) \
    X(TBXItem1) X(TBXItem2) X(TBXItem3) X(TBXItem4) X(TBXItem5) X(TBXItem6) X(TBXItem7) X(TBXItem8) \
    X(TBXItem9) X(TBXItem10) X(TBXItem11) X(TBXItem12) X(TBXItem13) X(TBXItem14) X(TBXItem15) X(TBXItem16) \
    X(TBXItem17) X(TBXItem18) X(TBXItem19) X(TBXItem20) X(TBXItem21) X(TBXItem22) X(TBXItem23) X(TBXItem24) \
    X(TBXItem25) X(TBXItem26) X(TBXItem27) X(TBXItem28) X(TBXItem29) X(TBXItem30) X(TBXItem31) X(TBXItem32) \
    X(TBXItem33) X(TBXItem34) X(TBXItem35) X(TBXItem36) X(TBXItem37) X(TBXItem38) X(TBXItem39) X(TBXItem40) \
    X(TBXItem41) X(TBXItem42) X(TBXItem43) X(TBXItem44) X(TBXItem45) X(TBXItem46) X(TBXItem47) X(TBXItem48) \
    X(TBXItem49) X(TBXItem50) X(TBXItem51) X(TBXItem52) X(TBXItem53) X(TBXItem54) X(TBXItem55) X(TBXItem56) \
    X(TBXItem57) X(TBXItem58) X(TBXItem59) X(TBXItem60) X(TBXItem61) X(TBXItem62) X(TBXItem63) X(TBXItem64) \
    X(TBXItem65) X(TBXItem66) X(TBXItem67) X(TBXItem68) X(TBXItem69) X(TBXItem70) X(TBXItem71) X(TBXItem72) \
    X(TBXItem73) X(TBXItem74) X(TBXItem75) X(TBXItem76) X(TBXItem77) X(TBXItem78) X(TBXItem79) X(TBXItem80) \
    X(TBXItem81) X(TBXItem82) X(TBXItem83) X(TBXItem84) X(TBXItem85) X(TBXItem86) X(TBXItem87) X(TBXItem88) \
    X(TBXItem91) X(TBXItem92) X(TBXItem93) X(TBXItem94) X(TBXItem95) X(TBXItem96) X(TBXItem97) X(TBXItem98) \
    X(TBXItem99) X(TBXItem100) X(TBXItem101) X(TBXItem102) X(TBXItem103) X(TBXItem104) X(TBXItem105) X(TBXItem106) \
    X(TBXItem107) X(TBXItem108) X(TBXItem109) X(TBXItem110) X(TBXItem111) X(TBXItem112) X(TBXItem113) X(TBXItem114) \
    X(TBXItem115) X(TBXItem116) X(TBXItem117) X(TBXItem118) X(TBXItem119) X(TBXItem120) X(TBXItem121) X(TBXItem122) \
    X(TBXItem123) X(TBXItem124) X(TBXItem125) X(TBXItem126) X(TBXItem127) X(TBXItem128) X(TBXItem129) X(TBXItem130) \
    X(TBXItem135) X(TBXItem136) X(TBXItem137) X(TBXItem138) X(TBXItem139) X(TBXItem140) X(TBXItem141) X(TBXItem142) \
    X(TBXItem143) X(TBXItem144) X(TBXItem145) X(TBXItem146) X(TBXItem147) X(TBXItem150) X(TBXItem151) X(New) \
    X(TBXOptions) X(perexod) X(simvol) X(script) X(table) X(img) \
    /* end */

// The containers: toolbars, the menu bar, the popup and the submenus.
#define PW_CONTAINER_ITEMS(X) \
    X(TBXToolbar1) X(TBXToolbar2) X(TBXToolbar3) X(TBXToolbar4) X(TBXPopupMenu1) \
    X(TBXSubmenuItem1) X(TBXSubmenuItem2) X(TBXSubmenuItem3) X(TBXSubmenuItem4) X(TBXSubmenuItem5) \
    X(TBXSubmenuItem6) X(TBXSubmenuItem13) X(TBXSubmenuItem14) X(TBXSubmenuItem20) X(TBXSubmenuItem21) \
    X(TBXSubmenuItem22) X(TBXSubmenuItem23) X(TBXSubmenuItem24) X(TBXSubmenuItem25) X(TBXSubmenuItem26) \
    X(TBXOptionsMenu) \
    /* end */

namespace items {
#define PW_DECLARE_ITEM(n) inline constexpr ItemId n{#n};
PW_COMMAND_ITEMS(PW_DECLARE_ITEM)
PW_CONTAINER_ITEMS(PW_DECLARE_ITEM)
#undef PW_DECLARE_ITEM

#define PW_LIST_ITEM(n) ItemId{#n},
// Every command, then every container, in the order above.
inline constexpr ItemId commands[] = {PW_COMMAND_ITEMS(PW_LIST_ITEM)};
inline constexpr ItemId containers[] = {PW_CONTAINER_ITEMS(PW_LIST_ITEM)};
#undef PW_LIST_ITEM

// The declared id with this name, or nullptr.
inline const ItemId* byName(QStringView name)
{
    for (const ItemId& id : commands)
        if (name == QLatin1String(id.name))
            return &id;
    for (const ItemId& id : containers)
        if (name == QLatin1String(id.name))
            return &id;
    return nullptr;
}
} // namespace items
