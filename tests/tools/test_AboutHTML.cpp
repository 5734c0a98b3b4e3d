/*
 * Tests the about window TForm2: its layout, picture, system texts, links and the ways to close
 * it. The fixture builds the window from a fake shell, which records what the links open, and fake
 * system information, so no browser starts and the texts are known beforehand. The window is made
 * by the first call of form(), and a test that wants other system values has to set them before
 * that. One test leaves the fakes aside and compares QtSystemInfo with the files of the machine it
 * runs on.
 */
#include "ToolTestSupport.h"

#include "FakeServices.h"
#include "FakeToolServices.h"
#include "platform/services/QtSystemInfo.h"
#include "tools/AboutHTML.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <memory>

using namespace pw;

namespace {

class AboutWindow : public ::testing::Test {
protected:
    TForm2& form()
    {
        if (!form_)
            form_ = std::make_unique<TForm2>(info, fake.shell);
        return *form_;
    }
    // The events are sent straight to the widget, so the hover tests depend neither on the real
    // mouse pointer nor on the window being shown.
    void enter(QWidget* w)
    {
        QEnterEvent e(QPointF(2, 2), w->mapTo(w->window(), QPointF(2, 2)), w->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(w, &e);
    }
    void leave(QWidget* w)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }

    FakeServices fake;
    FakeSystemInfo info;
    // Declared last and so destroyed first, while the fakes it was built on still exist.
    std::unique_ptr<TForm2> form_;
};

} // namespace

TEST_F(AboutWindow, LooksAsDesigned)
{
    TForm2& f = form();
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("О Pagewright"));
    EXPECT_FALSE(f.isModal());
    EXPECT_TRUE(f.isHidden());
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes would fix the size of the window.
    EXPECT_NE(f.minimumSize(), f.maximumSize()) << "the border is sizeable";

    const struct {
        QLabel* label;
        const char* name;
        const char* text;
        QPoint at;
        int pixels;
        bool bold;
    } labels[] = {
        {f.Label11, "Label11", "Build 3000", {8, 8}, 13, true},
        {f.Label1, "Label1", "Velmora", {272, 16}, 21, true},
        {f.Label2, "Label2", "Pagewright", {272, 40}, 37, true},
        {f.Label4, "Label4", "2006", {272, 88}, 32, true},
        {f.Label7, "Label7", "http://www.velmora.example/", {272, 192}, 11, true},
        {f.Label8, "Label8", "pagewright@velmora.example", {272, 208}, 11, true},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(l.label->objectName(), l.name);
        EXPECT_EQ(l.label->text(), QString::fromUtf8(l.text)) << l.name;
        EXPECT_EQ(l.label->pos(), l.at) << l.name;
        EXPECT_EQ(l.label->font().pixelSize(), l.pixels) << l.name;
        EXPECT_EQ(l.label->font().bold(), l.bold) << l.name;
    }
    EXPECT_EQ(f.Label11->font().family(), "Garamond");
    EXPECT_EQ(f.Label2->font().family(), "Impact");
    EXPECT_EQ(f.Image1->geometry(), QRect(8, 32, 240, 180));
    EXPECT_EQ(f.GroupBox1->geometry(), QRect(16, 264, 449, 89));
    EXPECT_TRUE(f.GroupBox1->title().isEmpty());
    EXPECT_EQ(f.OS->parentWidget(), f.GroupBox1);
    // This position and the next are relative to GroupBox1, not to the window.
    EXPECT_EQ(f.OS->pos(), QPoint(8, 48));
    EXPECT_EQ(f.Mem->pos(), QPoint(8, 64));
    EXPECT_EQ(f.Button2->text(), "OK");
    EXPECT_EQ(f.Button2->accessibleName(), "OK");
    EXPECT_EQ(f.Button2->geometry(), QRect(192, 376, 129, 33));
    EXPECT_TRUE(f.Button2->font().bold());
}

TEST_F(AboutWindow, ProductPictureHasSixteenColours)
{
    const QImage picture = TForm2::productPicture();
    EXPECT_EQ(picture.size(), QSize(240, 180));
    EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
    // The limit applies to the colour table. The set below gathers the colours that pixels really
    // use, since a full table alone would not prove a picture.
    EXPECT_LE(picture.colorCount(), 16);
    QSet<QRgb> used;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            used.insert(picture.pixel(x, y));
    EXPECT_GT(used.size(), 4) << "a picture, not a blank";
}

TEST_F(AboutWindow, SystemTextsAreSetOnceAtCreation)
{
    // Has to come before the first form() call, which creates the window and sets its texts.
    info.separator = QString::fromUtf8("\u00A0");
    EXPECT_EQ(form().OS->text(), "Linux 6.1 (Build 76: Debian GNU/Linux 12 (bookworm))");
    EXPECT_EQ(form().Mem->text(), QString::fromUtf8("524\u00A0288 KB"));
    // From here on the fake gives other values. The texts must stay as they were, which shows that
    // showing the window again does not read them anew.
    info.memory = 0;
    info.osReleaseFile.clear();
    form().show();
    form().hide();
    form().show();
    EXPECT_EQ(form().Mem->text(), QString::fromUtf8("524\u00A0288 KB"));
    EXPECT_EQ(form().OS->text(), "Linux 6.1 (Build 76: Debian GNU/Linux 12 (bookworm))");
}

TEST_F(AboutWindow, LinksAreNavyRedUnderTheMouseAndUseTheHand)
{
    for (TLinkLabel* link : {form().Label7, form().Label8}) {
        EXPECT_EQ(link->textColor(), QColor(0, 0, 0x80));
        EXPECT_TRUE(link->font().underline());
        EXPECT_TRUE(link->font().bold());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_FALSE(link->accessibleName().isEmpty());
        const QFont before = link->font();
        enter(link);
        EXPECT_EQ(link->textColor(), QColor(0xFF, 0, 0));
        // Only the colour may change under the mouse; a different font could shift the text.
        EXPECT_EQ(link->font(), before);
        leave(link);
        EXPECT_EQ(link->textColor(), QColor(0, 0, 0x80));
    }
}

TEST_F(AboutWindow, LinksOpenTheSiteAndANewMessage)
{
    form().show();
    enter(form().Label7);
    QTest::mouseClick(form().Label7, Qt::LeftButton);
    QTest::mouseClick(form().Label8, Qt::LeftButton);
    EXPECT_EQ(fake.shell.opened, QStringList({"http://www.velmora.example/",
                                              "mailto:pagewright@velmora.example"}));
    // A press that leaves the link before the release opens nothing.
    QTest::mousePress(form().Label7, Qt::LeftButton);
    // The point (-5, -5) lies outside the label, so this release does not complete a click.
    QTest::mouseRelease(form().Label7, Qt::LeftButton, {}, QPoint(-5, -5));
    // The keyboard reaches the links too.
    form().Label8->setFocus();
    QTest::keyClick(form().Label8, Qt::Key_Return);
    // Two clicks and the Return key make three. The abandoned press would have made it four.
    EXPECT_EQ(fake.shell.opened.size(), 3);
}

TEST_F(AboutWindow, OkHidesAndTheWindowIsCentred)
{
    form().show();
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Allows two pixels in all, across and down together, for halves lost in rounding.
    EXPECT_LE((form().frameGeometry().center() - screen.center()).manhattanLength(), 2);
    QTest::mouseClick(form().Button2, Qt::LeftButton);
    EXPECT_TRUE(form().isHidden());
    form().show();
    // Closing must hide the window and not delete it: form_ still owns the object, and the next
    // line uses it.
    form().close();
    EXPECT_TRUE(form().isHidden());
}

// The real system information of this machine.
TEST(QtSystemInfo, ReadsThisSystem)
{
    QtSystemInfo info;
    EXPECT_FALSE(info.kernelName().isEmpty());
    EXPECT_FALSE(info.kernelRelease().isEmpty());
    // The shift makes 16 MB in bytes, 16,777,216, a floor that merely rules out zero or a value
    // given in the wrong unit.
    EXPECT_GT(info.totalPhysicalMemory(), quint64(16) << 20);
    EXPECT_FALSE(info.thousandsSeparator().isEmpty());
    if (QFile::exists("/etc/os-release") || QFile::exists("/usr/lib/os-release")) {
        EXPECT_TRUE(info.osRelease().contains("NAME="));
    }
    QFile meminfo("/proc/meminfo");
    if (meminfo.open(QIODevice::ReadOnly)) {
        const QByteArray first = meminfo.readLine();  // "MemTotal:  24680668 kB"
        // simplified() shrinks the run of blanks to one, so the split gives "MemTotal:", the
        // number and "kB", and value(1) is the number. On a malformed line it is empty and
        // converts to 0.
        const quint64 kb = first.simplified().split(' ').value(1).toULongLong();
        EXPECT_EQ(info.totalPhysicalMemory() / 1024, kb);
    }
}

// Every control stays inside the window.
TEST_F(AboutWindow, ControlsFitTheWindow)
{
    form().show();
    QApplication::processEvents();
    for (QWidget* w : form().findChildren<QWidget*>()) {
        // findChildren() goes down the whole tree, but geometry() is relative to the direct
        // parent. A label inside the group box would be measured against the wrong rectangle, so
        // deeper widgets are passed over.
        if (w->parentWidget() != &form())
            continue;
        EXPECT_TRUE(form().rect().contains(w->geometry())) << w->objectName().toStdString();
    }
}
