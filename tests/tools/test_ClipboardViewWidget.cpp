/*
 * Runs the clipboard viewer against a fake watch, and once against the real system clipboard. A
 * test puts data into the watch, the viewer picks a view for it, and the test reads back the kind,
 * the text or the picture. Data set before the viewer is built tests its first reading, and data
 * set afterwards tests the change notification. The fixture owns the watch, so it outlives the
 * viewer that each test creates locally.
 */
#include "ToolTestSupport.h"

#include "FakeToolServices.h"
#include "authoring/ClipboardPut.h"
#include "platform/services/QtClipboardWatch.h"
#include "platform/services/QtServices.h"
#include "tools/ClipboardViewWidget.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace pw;

namespace {

// Paints the top left quarter red and the bottom right quarter blue on white, so that a shifted or
// scaled copy can be told by its pixels. The blue part takes w - w / 2 and h - h / 2 to reach the
// edge for odd sizes: a height of 9 splits into 4 and 5.
QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::blue);
    return image;
}

// The format has to be named, because a buffer has no file suffix from which Qt could derive it.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class ClipboardPage : public ::testing::Test {
protected:
    FakeClipboardWatch watch;
};

} // namespace

TEST_F(ClipboardPage, EmptyClipboard)
{
    TClipboardViewer viewer(watch);
    EXPECT_EQ(viewer.objectName(), "ClipboardViewer1");
    EXPECT_EQ(viewer.viewKind(), ClipboardViewKind::Empty);
    EXPECT_EQ(viewer.shownText(), "Clipboard is empty");
    EXPECT_EQ(viewer.currentWidget(), viewer.textView());
    // Offered formats with nothing in them are no contents either.
    watch.set(new QMimeData);
    EXPECT_EQ(viewer.shownText(), "Clipboard is empty");
}

TEST_F(ClipboardPage, TextIsShownReadOnlyWithBothScrollBars)
{
    watch.setText(QString::fromUtf8("<b>жирный</b>\nвторая строка"));
    TClipboardViewer viewer(watch);
    EXPECT_EQ(viewer.viewKind(), ClipboardViewKind::Text);
    // The tags come back unchanged, so the text is shown literally and not read as HTML.
    EXPECT_EQ(viewer.shownText(), QString::fromUtf8("<b>жирный</b>\nвторая строка"));
    QPlainTextEdit* t = viewer.textView();
    EXPECT_TRUE(t->isReadOnly());
    EXPECT_EQ(t->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(t->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(t->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Without wrapping, long lines run past the edge, and the horizontal scroll bar has something
    // to do.
    EXPECT_EQ(t->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(t->font(), QFont());
}

TEST_F(ClipboardPage, OemTextIsDecodedAndShownInAFixedFont)
{
    // "Привет" in code page 866.
    watch.setFormat("text/plain;charset=IBM866", "\x8f\xe0\xa8\xa2\xa5\xe2");
    TClipboardViewer viewer(watch);
    EXPECT_EQ(viewer.viewKind(), ClipboardViewKind::OemText);
    EXPECT_EQ(viewer.shownText(), QString::fromUtf8("Привет"));
    // QFontInfo describes the font really in use after matching, while QFont would only repeat
    // what was requested.
    EXPECT_TRUE(QFontInfo(viewer.textView()->font()).fixedPitch());
    // Plain text afterwards goes back to the ordinary font.
    watch.setText("plain");
    EXPECT_EQ(viewer.viewKind(), ClipboardViewKind::Text);
    EXPECT_EQ(viewer.textView()->font(), QFont());
}

TEST_F(ClipboardPage, PictureAtItsOwnSizeFromTheTopLeft)
{
    auto* data = new QMimeData;
    data->setImageData(picture(40, 30));
    watch.set(data);
    TClipboardViewer viewer(watch);
    // Far larger than the 40 by 30 picture, so no scroll bar is needed and any stretching or
    // centring would change the geometry checked below.
    viewer.resize(866, 274);
    viewer.show();
    // Lets the show, layout and paint events run; geometry and scroll bar visibility are not
    // settled before that.
    QApplication::processEvents();
    EXPECT_EQ(viewer.viewKind(), ClipboardViewKind::Picture);
    EXPECT_EQ(viewer.currentWidget(), viewer.pictureView());
    EXPECT_EQ(viewer.shownPicture().size(), QSize(40, 30));
    EXPECT_TRUE(viewer.shownText().isEmpty());
    QWidget* shown = viewer.pictureView()->widget();
    EXPECT_EQ(shown->geometry(), QRect(0, 0, 40, 30));
    EXPECT_FALSE(viewer.pictureView()->horizontalScrollBar()->isVisible());
    // The page shows the picture's pixels, not a scaled copy.
    const QImage page = viewer.grab().toImage();
    // For 40 by 30 the red quarter ends at x 19, y 14 and the blue one starts at 20, 15, so both
    // points lie well inside their colour.
    EXPECT_EQ(QColor(page.pixel(5, 5)), QColor(Qt::red));
    EXPECT_EQ(QColor(page.pixel(35, 25)), QColor(Qt::blue));
}

TEST_F(ClipboardPage, LargerPictureScrolls)
{
    watch.setFormat("image/png", encoded(picture(2000, 1500), "PNG"));
    TClipboardViewer viewer(watch);
    viewer.resize(866, 274);
    viewer.show();
    QApplication::processEvents();
    ASSERT_EQ(viewer.viewKind(), ClipboardViewKind::Picture);
    EXPECT_EQ(viewer.pictureView()->widget()->size(), QSize(2000, 1500));
    QScrollBar* h = viewer.pictureView()->horizontalScrollBar();
    QScrollBar* v = viewer.pictureView()->verticalScrollBar();
    EXPECT_TRUE(h->isVisible());
    EXPECT_TRUE(v->isVisible());
    // The viewport is at most 866 wide, which leaves at least 2000 - 866 = 1134 to scroll.
    // Vertically it is at least 1500 - 274 = 1226.
    EXPECT_GT(h->maximum(), 1000);
    EXPECT_GT(v->maximum(), 1000);
}

TEST_F(ClipboardPage, PicturesInFileFormats)
{
    TClipboardViewer viewer(watch);
    // Only kind and size are compared, since JPEG does not keep pixels exactly.
    for (const char* format : {"BMP", "PNG", "JPEG", "ICO"}) {
        watch.setFormat(QString("image/%1").arg(QString::fromLatin1(format).toLower()),
                        encoded(picture(16, 16), format));
        EXPECT_EQ(viewer.viewKind(), ClipboardViewKind::Picture) << format;
        EXPECT_EQ(viewer.shownPicture().size(), QSize(16, 16)) << format;
    }
    // A picture format whose bytes are not a picture is unknown data.
    watch.setFormat("image/png", "not a png");
    EXPECT_EQ(viewer.viewKind(), ClipboardViewKind::Unknown);
}

TEST_F(ClipboardPage, UnknownFormat)
{
    watch.setFormat("HTML Format", "Version:0.9\r\n");
    TClipboardViewer viewer(watch);
    EXPECT_EQ(viewer.viewKind(), ClipboardViewKind::Unknown);
    EXPECT_EQ(viewer.shownText(), "Cannot display. Data in Clipboard is in an unknown format.");
}

// Every change is shown at once, also while the page is not on screen.
TEST_F(ClipboardPage, FollowsEveryChangeWhetherShownOrNot)
{
    TClipboardViewer viewer(watch);
    // Guards the point of the test: a viewer that put off updates until it is shown would fail the
    // checks below.
    ASSERT_TRUE(viewer.isHidden());
    watch.setText("one");
    EXPECT_EQ(viewer.shownText(), "one");
    auto* data = new QMimeData;
    data->setImageData(picture(8, 8));
    watch.set(data);
    EXPECT_EQ(viewer.viewKind(), ClipboardViewKind::Picture);
    watch.set(nullptr);
    EXPECT_EQ(viewer.shownText(), "Clipboard is empty");
}

TEST_F(ClipboardPage, ViewerGoneBeforeTheWatchIsNotCalled)
{
    {
        TClipboardViewer viewer(watch);
    }
    // The watch still counts one watcher after the viewer is destroyed, so the next change must
    // get past that entry without reaching the viewer. Nothing is asserted after it; a wrong call
    // would show as a crash or in a memory checker.
    EXPECT_EQ(watch.watchers(), 1u);
    watch.setText("after");  // would touch a destroyed viewer
}

// The system clipboard through Qt's change signal.
TEST(SystemClipboardPage, FollowsTheSystemClipboard)
{
    QtClipboardWatch watch;
    QClipboard* cb = QGuiApplication::clipboard();
    // Clears what an earlier test or program may have left, before the viewer takes its first
    // reading.
    cb->clear();
    TClipboardViewer viewer(watch);
    EXPECT_EQ(viewer.shownText(), "Clipboard is empty");
    cb->setText(QString::fromUtf8("скопировано"));
    // No events are processed between setting and checking, so the change signal has to arrive
    // within the setText call.
    EXPECT_EQ(viewer.shownText(), QString::fromUtf8("скопировано"));
    cb->setImage(picture(12, 9));
    EXPECT_EQ(viewer.viewKind(), ClipboardViewKind::Picture);
    EXPECT_EQ(viewer.shownPicture().size(), QSize(12, 9));

    // A snippet put by an insert command shows as its plain text.
    QtClipboard clipboard;
    clipboardPut(clipboard, "<br>", "<br>", TextEncoding::Cp1251);
    EXPECT_EQ(viewer.viewKind(), ClipboardViewKind::Text);
    EXPECT_EQ(viewer.shownText(), "<br>");

    // The clipboard takes ownership of the data in setMimeData, so it is not deleted here.
    auto* data = new QMimeData;
    data->setData("application/x-pagewright-test", "x");
    cb->setMimeData(data);
    EXPECT_EQ(viewer.viewKind(), ClipboardViewKind::Unknown);
    cb->clear();
    EXPECT_EQ(viewer.shownText(), "Clipboard is empty");
}
