/*
 * Checks the icons that commandIcon and programIcon deliver by rendering them to images and
 * measuring pixels. Most command tests walk the names of the main window layout's icon buttons,
 * render each one through a common helper, and compare coverage, colour or whole images. The theme
 * tests put a substitute icon theme in place for the length of a test and use the icon's name to
 * tell a theme icon from the program's own drawing. Images of the own drawings must be taken
 * before that theme exists.
 */
#include <gtest/gtest.h>

#include "shell/MenuLayout.h"
#include "shell/QtIcons.h"

#include "IconTheme.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include <cmath>
#include <cstdlib>

using namespace pw;

namespace {

// Built once, on the first call, in the order of the layout's icon buttons; a later test relies on
// that order for the first and last name.
const QStringList& iconNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (ItemId id : mainWindowLayout().iconButtons())
            n << id.qname();
        return n;
    }();
    return names;
}

QImage image(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    // One fixed format without premultiplied alpha lets the helpers read the channels directly and
    // makes whole images comparable. QIcon may return a pixmap smaller than asked for, so the size
    // tests check the result.
    return icon.pixmap(size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts even faintly drawn edge pixels, since any alpha above 0 is enough.
int opaquePixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                ++n;
    return n;
}

qreal meanSaturation(const QImage& img)
{
    qreal sum = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = QColor::fromRgba(img.pixel(x, y));
            // Pixels less than half opaque are skipped, so that soft edges do not weigh on the
            // mean.
            if (c.alpha() < 128)
                continue;
            sum += c.hsvSaturationF() < 0 ? 0 : c.hsvSaturationF();
            ++n;
        }
    // An image without a drawn pixel gives 0 instead of a division by zero.
    return n ? sum / n : 0;
}

// The mean colour change per channel (0..255) over the drawn pixels of a.
qreal meanDifference(const QImage& a, const QImage& b)
{
    qreal sum = 0;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // b is read at a's coordinates, so it must be at least as large as a.
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            if (qAlpha(pa) < 128)
                continue;
            // Alpha counts as a fourth channel, so fading alone is a change too. From (200, 100,
            // 50, 255) to (100, 100, 100, 128) gives (100 + 0 + 50 + 127) / 4 = 69.25.
            sum += (std::abs(qRed(pa) - qRed(pb)) + std::abs(qGreen(pa) - qGreen(pb))
                    + std::abs(qBlue(pa) - qBlue(pb)) + std::abs(qAlpha(pa) - qAlpha(pb)))
                / 4.0;
            ++n;
        }
    return n ? sum / n : 0;
}

} // namespace

TEST(CommandIcons, EveryToolbarItemHasPaintedPixmapsInTheToolbarSizes)
{
    for (const QString& name : iconNames()) {
        const QIcon icon = commandIcon(name);
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        const QList<QSize> sizes = icon.availableSizes();
        for (int size : {16, 24, 32}) {
            // The size must be listed by the icon itself; a pixmap scaled down from a larger one
            // would pass the size check below but not this one.
            EXPECT_TRUE(sizes.contains(QSize(size, size))) << name.toStdString() << " " << size;
            const QImage img = image(icon, size);
            EXPECT_EQ(img.size(), QSize(size, size)) << name.toStdString();
            // Something is drawn, and the background around it stays transparent.
            EXPECT_GT(opaquePixels(img), size * size / 8) << name.toStdString() << " " << size;
            // At 24 px the two bounds ask for more than 72 and fewer than 576 drawn pixels.
            EXPECT_LT(opaquePixels(img), size * size) << name.toStdString() << " " << size;
        }
    }
}

TEST(CommandIcons, NoTwoItemsLookTheSame)
{
    const QStringList& names = iconNames();
    QList<QImage> images;
    for (const QString& name : names)
        images << image(commandIcon(name), 24);
    // Starting j at i + 1 compares each pair once and no image with itself.
    for (int i = 0; i < images.size(); ++i)
        for (int j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j])
                << names[i].toStdString() << " and " << names[j].toStdString();
}

TEST(CommandIcons, DisabledLookIsGreyedOut)
{
    for (const QString& name : iconNames()) {
        const QIcon icon = commandIcon(name);
        const QImage normal = image(icon, 24);
        const QImage disabled = image(icon, 24, QIcon::Disabled);
        EXPECT_NE(normal, disabled) << name.toStdString();
        // Equality is allowed because an icon drawn in greys has no saturation to lose.
        EXPECT_LE(meanSaturation(disabled), meanSaturation(normal)) << name.toStdString();
    }
}

TEST(CommandIcons, DisabledLookDiffersVisibly)
{
    for (const QString& name : iconNames()) {
        const QIcon icon = commandIcon(name);
        const qreal change = meanDifference(image(icon, 24), image(icon, 24, QIcon::Disabled));
        // The test above is content with a single differing pixel; this one asks for a mean change
        // of more than 15 on the 0..255 scale.
        EXPECT_GT(change, 15.0) << name.toStdString();
    }
}

TEST(CommandIcons, RepeatedRequestsGiveTheSameIcon)
{
    const QIcon first = commandIcon("TBXItem9");
    const QIcon second = commandIcon("TBXItem9");
    // Equal cache keys mean that both icons share the same data; an icon built anew would have a
    // key of its own.
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
}

TEST(CommandIcons, NamesWithoutAnIconGiveANullIcon)
{
    EXPECT_TRUE(commandIcon("NoSuchItem").isNull());
    EXPECT_TRUE(commandIcon(QString()).isNull());
    // The lookup is case-sensitive: "New" is a toolbar item with an icon.
    EXPECT_TRUE(commandIcon("new").isNull());
    EXPECT_TRUE(commandIcon("TBXItem1").isNull());
}

TEST(CommandIcons, TheToolbarsShowTwentyFourIconButtons)
{
    EXPECT_EQ(iconNames().size(), 24);
    EXPECT_EQ(iconNames().first(), "New");
    EXPECT_EQ(iconNames().last(), "TBXOptions");
}

// The window icon: the installed icon's drawing at every size a window
// manager shows, each drawn sharp at its size rather than scaled from one.
TEST(ProgramIcon, BuiltInAtTheWindowSizes)
{
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    // Null in the first round, and a null image stays null when scaled, so the 16 px drawing
    // passes the comparison below.
    QImage previous;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
        const QImage img = image(icon, size);
        ASSERT_EQ(img.size(), QSize(size, size)) << size;
        EXPECT_GT(opaquePixels(img), size * size / 3) << size;   // the page fills most of it
        EXPECT_LT(opaquePixels(img), size * size) << size;       // on a transparent ground
        // At 24 px, for instance, the drawing must differ from the 16 px one scaled up to 24.
        EXPECT_NE(img, previous.scaled(size, size)) << size;
        previous = img;
    }
}

// Where a standard name fits, the user's icon theme draws the command; the
// program's own drawing stays where the theme has no such icon or no name
// fits; a menu item has the theme's icon or none.
TEST(CommandIcons, TheUsersIconThemeWhereAStandardNameFits)
{
    // Both images are taken before the theme is in place, to be compared at the end with what is
    // drawn while it is active.
    const QImage drawnSave = image(commandIcon("TBXItem9"), 16);
    const QImage drawnNext = image(commandIcon("TBXItem84"), 16);
    const UserIconTheme theme({"document-new", "edit-undo", "edit-find", "help-contents", "document-print"});
    struct Case {
        const char* item;
        const char* themeName;   // nullptr: not from the theme
    };
    const Case cases[] = {
        {"New", "document-new"},       {"TBXItem12", "edit-undo"},    {"TBXItem82", "edit-find"},
        {"TBXItem73", "document-print"}, {"TBXItem14", "document-new"}, {"TBXItem13", "edit-undo"},
        {"TBXItem91", "help-contents"}, {"TBXItem111", "document-print"},
        {"TBXItem9", nullptr},   // the theme lacks document-save
        {"TBXItem84", nullptr},  // no standard name for "Искать вперед"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QIcon icon = commandIcon(QLatin1String(c.item));
        ASSERT_FALSE(icon.isNull());
        if (c.themeName) {
            // QIcon::name() is the theme name for an icon from the theme and empty for one built
            // from pixmaps, so it shows which source was used.
            EXPECT_EQ(icon.name(), QLatin1String(c.themeName));
            EXPECT_EQ(image(icon, 16).pixel(8, 8), UserIconTheme::kColour);
        } else {
            EXPECT_TRUE(icon.name().isEmpty());
        }
    }
    // An empty name alone would not prove that the drawing is unchanged, so the pixels are
    // compared too.
    EXPECT_EQ(image(commandIcon("TBXItem9"), 16), drawnSave);
    EXPECT_EQ(image(commandIcon("TBXItem84"), 16), drawnNext);
    // A menu item the theme has no icon for, or without a standard name.
    EXPECT_TRUE(commandIcon("TBXItem24").isNull());
    EXPECT_TRUE(commandIcon("TBXItem88").isNull());
}

TEST(CommandIcons, WithoutAnIconThemeTheDrawingsAndNoMenuIcons)
{
    const UserIconTheme none({});
    for (const QString& name : iconNames())
        EXPECT_TRUE(commandIcon(name).name().isEmpty()) << name.toStdString();
    // TBXItem14 and TBXItem91 get an icon in the test above, but only from the theme; with an
    // empty theme they have no drawing to fall back on.
    for (const char* menuItem : {"TBXItem14", "TBXItem19", "TBXItem91", "TBXItem1"})
        EXPECT_TRUE(commandIcon(QLatin1String(menuItem)).isNull()) << menuItem;
}
