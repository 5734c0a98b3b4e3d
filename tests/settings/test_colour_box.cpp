// The colour boxes of the options window: the 50 named colours in their
// order, nothing else to choose, a value the list lacks, and swatches in
// the desktop's colours.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

#include "settings/ColourList.h"
#include "settings/TColorBox.h"

#include <utility>

namespace {

// Reads the centre pixel of the item's icon, away from the edges where a frame might be drawn.
QColor swatchColour(const TColorBox& box, int index)
{
    const QImage img = box.itemIcon(index).pixmap(box.iconSize()).toImage();
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

// System colours are an index added to 0xFF000000. Read as a signed number this is negative:
// sys(15) is 0xFF00000F, or -16777201.
constexpr lex::Color sys(unsigned index)
{
    return static_cast<lex::Color>(0xFF000000u + index);
}

} // namespace

TEST(ColourBox, OffersTheFiftyNamedColoursInTheirOrder)
{
    // Plain values hold blue in the high byte and red in the low one, so clRed is 0x0000FF and
    // clBlue 0xFF0000. The position in this table is the expected list index.
    const std::pair<const char*, lex::Color> expected[] = {
        {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
        {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
        {"clActiveBorder", sys(10)}, {"clActiveCaption", sys(2)}, {"clAppWorkSpace", sys(12)},
        {"clBackground", sys(1)}, {"clBtnFace", sys(15)}, {"clBtnHighlight", sys(20)}, {"clBtnShadow", sys(16)},
        {"clBtnText", sys(18)}, {"clCaptionText", sys(9)}, {"clGradientActiveCaption", sys(27)},
        {"clGradientInactiveCaption", sys(28)}, {"clGrayText", sys(17)}, {"clHighlight", sys(13)},
        {"clHighlightText", sys(14)}, {"clHotLight", sys(26)}, {"clInactiveBorder", sys(11)},
        {"clInactiveCaption", sys(3)}, {"clInactiveCaptionText", sys(19)}, {"clInfoBk", sys(24)},
        {"clInfoText", sys(23)}, {"clMenu", sys(4)}, {"clMenuBar", sys(30)}, {"clMenuHighlight", sys(29)},
        {"clMenuText", sys(7)}, {"clScrollBar", sys(0)}, {"cl3DDkShadow", sys(21)}, {"cl3DLight", sys(22)},
        {"clWindow", sys(5)}, {"clWindowFrame", sys(6)}, {"clWindowText", sys(8)},
    };
    TColorBox box;
    // Asserted because the loop reads exactly 50 entries from both the box and the table.
    ASSERT_EQ(box.count(), 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(box.itemText(i), QLatin1String(expected[i].first)) << i;
        box.setCurrentIndex(i);
        EXPECT_EQ(box.selected(), expected[i].second) << expected[i].first;
        // The lookup must be the inverse of selecting by index, which also requires the 50 values
        // to be distinct.
        EXPECT_EQ(pw::colourBoxIndex(expected[i].second), i) << expected[i].first;
    }
    // The button face is written as -16777201, the empty choice's value is clScrollBar's.
    EXPECT_EQ(expected[24].second, -16777201);
    EXPECT_EQ(pw::kNoColourShown, -16777216);
    // The value for "no colour" equals sys(0), so looking it up gives the position of clScrollBar.
    // The number alone cannot tell the two apart.
    EXPECT_EQ(pw::colourBoxIndex(pw::kNoColourShown), 44);
}

TEST(ColourBox, NothingElseCanBeChosen)
{
    TColorBox box;
    EXPECT_FALSE(box.isEditable());
    EXPECT_EQ(box.lineEdit(), nullptr);
    box.show();
    box.setFocus();
    box.setSelected(0x000000);
    // Up on the first entry must stay there rather than wrap round to the last; Down on the last
    // entry is checked in the same way below.
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.currentIndex(), 0);
    QTest::keyClick(&box, Qt::Key_End);
    EXPECT_EQ(box.currentText(), QStringLiteral("clWindowText"));
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.currentIndex(), 49);
    // Key presses must not have added entries.
    EXPECT_EQ(box.count(), 50);
    EXPECT_EQ(box.view()->sizeHintForRow(0), TColorBox::kItemHeight);
}

TEST(ColourBox, AValueTheListLacksShowsNoItemAndReadsAsNoColourOnceDisplayed)
{
    TColorBox box;
    box.setSelected(0x123456);
    // An index of -1 means no item is current, and the text is empty for the same reason.
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.currentText(), QString());
    EXPECT_EQ(box.selected(), 0x123456);   // never displayed: the value last set
    box.show();
    // Once displayed, the box answers from its current item. There is none, so 0x123456 is no
    // longer reported.
    EXPECT_EQ(box.selected(), pw::kNoColourShown);
    box.setSelected(0x0000FF);
    EXPECT_EQ(box.currentText(), QStringLiteral("clRed"));
    EXPECT_EQ(box.selected(), 0x0000FF);
    // All bits set is not a value of the list either, and as the box has been displayed the set
    // value is not returned.
    box.setSelected(-1);
    EXPECT_EQ(box.selected(), pw::kNoColourShown);
    box.hide();
    // Hiding does not bring back the earlier behaviour; having been shown once is enough.
    EXPECT_EQ(box.selected(), pw::kNoColourShown);

    // A system colour is a colour of the list like any other.
    TColorBox other;
    other.setSelected(-16777201);
    EXPECT_EQ(other.currentText(), QStringLiteral("clBtnFace"));
    other.show();
    // Being displayed changes nothing for a value the list holds, even a negative one.
    EXPECT_EQ(other.selected(), -16777201);
}

TEST(ColourBox, SwatchesPaintTheDesktopsColours)
{
    // The palette belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QPalette saved = QApplication::palette();
    TColorBox box;
    const int red = pw::colourBoxIndex(0x0000FF);
    const int face = pw::colourBoxIndex(sys(15));
    const int window = pw::colourBoxIndex(sys(5));
    const int tip = pw::colourBoxIndex(sys(24));
    EXPECT_EQ(swatchColour(box, red), QColor(255, 0, 0));
    // The bytes are swapped on the way to the screen: 0xF0CAA6 has blue F0, green CA and red A6.
    EXPECT_EQ(swatchColour(box, pw::colourBoxIndex(0xF0CAA6)), QColor(0xA6, 0xCA, 0xF0));   // clSkyBlue
    EXPECT_EQ(swatchColour(box, face), saved.color(QPalette::Button));
    EXPECT_EQ(swatchColour(box, window), saved.color(QPalette::Base));
    EXPECT_EQ(swatchColour(box, tip), saved.color(QPalette::ToolTipBase));

    // The desktop changes its colours: the swatches follow.
    QPalette changed = saved;
    changed.setColor(QPalette::Button, QColor(10, 20, 30));
    changed.setColor(QPalette::Base, QColor(40, 50, 60));
    QApplication::setPalette(changed);
    // Lets the box handle the palette change before its icons are read again.
    QApplication::processEvents();
    EXPECT_EQ(swatchColour(box, face), QColor(10, 20, 30));
    EXPECT_EQ(swatchColour(box, window), QColor(40, 50, 60));
    // Named colours with a fixed value do not depend on the palette.
    EXPECT_EQ(swatchColour(box, red), QColor(255, 0, 0));
    QApplication::setPalette(saved);
}
