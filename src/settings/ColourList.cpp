/*
 * Builds the fixed table behind a colour box and finds the item for a stored colour. Both
 * functions work on the same list, so a position returned by colourBoxIndex is also an index into
 * colourBoxColours.
 */
#include "settings/ColourList.h"

namespace pw {

namespace {
constexpr lex::Color system(int index)
{
    // The high byte FF sets a system colour apart from a plain one: system(15) gives 0xFF00000F,
    // which no 0x00BBGGRR value can equal.
    return static_cast<lex::Color>(0xFF000000u + static_cast<unsigned>(index));
}
} // namespace

const std::array<NamedColour, kColourBoxItems>& colourBoxColours()
{
    namespace c = lex::colors;
    // The initialiser must keep kColourBoxItems entries: one more does not compile, one fewer
    // leaves a last item with a null name.
    static const std::array<NamedColour, kColourBoxItems> list = {{
        {"clBlack", c::Black}, {"clMaroon", c::Maroon}, {"clGreen", c::Green}, {"clOlive", c::Olive},
        {"clNavy", c::Navy}, {"clPurple", c::Purple}, {"clTeal", c::Teal}, {"clGray", c::Gray},
        {"clSilver", c::Silver}, {"clRed", c::Red}, {"clLime", c::Lime}, {"clYellow", c::Yellow},
        {"clBlue", c::Blue}, {"clFuchsia", c::Fuchsia}, {"clAqua", c::Aqua}, {"clWhite", c::White},

        {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},

        {"clActiveBorder", system(10)}, {"clActiveCaption", system(2)}, {"clAppWorkSpace", system(12)},
        {"clBackground", system(1)}, {"clBtnFace", system(15)}, {"clBtnHighlight", system(20)},
        {"clBtnShadow", system(16)}, {"clBtnText", system(18)}, {"clCaptionText", system(9)},
        {"clGradientActiveCaption", system(27)}, {"clGradientInactiveCaption", system(28)},
        {"clGrayText", system(17)}, {"clHighlight", system(13)}, {"clHighlightText", system(14)},
        {"clHotLight", system(26)}, {"clInactiveBorder", system(11)}, {"clInactiveCaption", system(3)},
        {"clInactiveCaptionText", system(19)}, {"clInfoBk", system(24)}, {"clInfoText", system(23)},
        {"clMenu", system(4)}, {"clMenuBar", system(30)}, {"clMenuHighlight", system(29)},
        {"clMenuText", system(7)}, {"clScrollBar", system(0)}, {"cl3DDkShadow", system(21)},
        {"cl3DLight", system(22)}, {"clWindow", system(5)}, {"clWindowFrame", system(6)},
        {"clWindowText", system(8)},
    }};
    return list;
}

int colourBoxIndex(lex::Color value)
{
    // Values are compared whole, without resolving system colours, and the first match wins.
    // 0xFF000000 finds "clScrollBar" at 44, while a colour outside the table gives -1.
    const auto& list = colourBoxColours();
    for (int i = 0; i < kColourBoxItems; ++i)
        if (list[i].value == value)
            return i;
    return -1;
}

} // namespace pw
