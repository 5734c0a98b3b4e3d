// The Qt side of the colour and picture dialogs and the picture windows:
// the colour dialog, the picture-open dialog with its filter and preview,
// the properties window and the full-screen viewer.
#include <gtest/gtest.h>

#include "authoring/PictureFilter.h"
#include "platform/services/FileProperties.h"
#include "platform/services/FilePropertiesWindow.h"
#include "platform/services/PicturePreviewWidget.h"
#include "platform/services/PictureViewerWindow.h"
#include "platform/services/QtGraphicsDialogs.h"
#include "ScopedCurrentDir.h"
#include "TestFiles.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <ostream>

using namespace pw;

// Lets a failed comparison print a QString as quoted UTF-8 text. It stands outside the unnamed
// namespace because GoogleTest finds it by argument-dependent lookup, which searches the global
// namespace where QString lives.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Runs f on the modal dialog of type T once it is up (the caller then runs it).
template <typename T> void whenModal(std::function<void(T*)> f)
{
    // The timer is on the heap because it must outlive this function: it first fires in the event
    // loop that the dialog runs later. Call whenModal before the call that opens the dialog, since
    // that one blocks until the dialog is closed.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, f] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before f runs. f may wait in an event loop of its own, and a timer still
            // running there would find the same dialog and call f again.
            poll->stop();
            poll->deleteLater();
            f(d);
        }
    });
    poll->start();
}

// Saves a plain red picture of the given size and returns its full path. The viewer test relies on
// the colour to find the picture on the screen.
QString picture(const QTemporaryDir& dir, const char* name, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(img.save(path));
    return path;
}

// Hidden windows are left out, so comparing the list before and after a call shows whether a
// window appeared.
QStringList topLevelNames()
{
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out << w->objectName();
    return out;
}

} // namespace

TEST(FileProperties, Rows)
{
    // The noun follows the Russian plural rule, which looks at the last two digits. 22 and 1234
    // end in 2 and 4 and take "байта", but 12 takes "байт" because 11 to 14 are exceptions; 111 is
    // "байт" for the same reason. Thousands are split by a no-break space, U+00A0.
    struct Case { qint64 bytes; const char* text; };
    const Case cases[] = {{0, "0 байт"}, {1, "1 байт"}, {2, "2 байта"}, {4, "4 байта"}, {5, "5 байт"},
                          {12, "12 байт"}, {22, "22 байта"}, {111, "111 байт"}, {1234, "1\u00A0234 байта"}, {1235, "1\u00A0235 байт"},
                          {1234567, "1\u00A0234\u00A0567 байт"}, {100000, "100\u00A0000 байт"}};
    for (const Case& c : cases)
        EXPECT_EQ(byteCountText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;

    FileFacts f;
    f.name = "logo.png";
    f.folder = "/img";
    f.size = 3;
    f.modified = QDateTime(QDate(2006, 3, 15), QTime(14, 5, 9));
    f.pixels = QSize(640, 480);
    using Rows = QList<QPair<QString, QString>>;
    EXPECT_EQ(propertyRows(f), Rows({{"Имя:", "logo.png"}, {"Папка:", "/img"}, {"Размер:", "3 байта"},
                                     {"Изменён:", "15.03.2006 14:05:09"}, {"Размер изображения:", "640 × 480 точек"}}));
    // Two changes drop two rows: an invalid pixel size removes the picture size row, and isFolder
    // removes the byte count, although f.size is still 3.
    f.pixels = QSize();
    f.isFolder = true;
    EXPECT_EQ(propertyRows(f), Rows({{"Имя:", "logo.png"}, {"Папка:", "/img"}, {"Изменён:", "15.03.2006 14:05:09"}}));
}

TEST(FilePropertiesWindow, ShowsTheFileAndNothingForAMissingOne)
{
    // Makes a temporary folder the current directory, so that the bare names below resolve there.
    const ScopedCurrentDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QImage(QSize(3, 2), QImage::Format_RGB32).save(dir.path("pic.png")));

    // A relative path is taken from the current directory.
    QPointer<FilePropertiesWindow> w = FilePropertiesWindow::open("pic.png");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Свойства: pic.png"));
    QStringList values;
    // The value labels are named Value1, Value2 and so on. The loop ends at the first number
    // without a label, so a gap in the numbering would cut the list short and fail the size check
    // below.
    for (int i = 1; QLabel* l = w->findChild<QLabel*>(QStringLiteral("Value%1").arg(i)); ++i) {
        values << l->text();
        EXPECT_FALSE(l->accessibleName().isEmpty());
    }
    ASSERT_EQ(values.size(), 5);
    EXPECT_EQ(values[0], QStringLiteral("pic.png"));
    EXPECT_EQ(values[1], QDir::toNativeSeparators(dir.folder()));
    // The length of the saved PNG depends on the encoder, so only the unit is checked. values[3],
    // the time of change, is not compared at all.
    EXPECT_TRUE(values[2].endsWith(QStringLiteral("байт")) || values[2].endsWith(QStringLiteral("байта")));
    EXPECT_EQ(values[4], QStringLiteral("3 × 2 точек"));

    // Closing deletes the window.
    w->close();
    // The window is deleted by a deferred-delete event. No event loop is running here to deliver
    // it, so it is sent by hand; without this the QPointer below would still be set.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);

    // A text file has no picture size; a missing file shows no window.
    writeBytes(dir.path("notes.txt"), "abc");
    FileFacts facts;
    ASSERT_TRUE(FilePropertiesWindow::readFacts("notes.txt", facts));
    EXPECT_FALSE(facts.pixels.isValid());
    EXPECT_EQ(facts.size, 3);
    const QStringList before = topLevelNames();
    EXPECT_EQ(FilePropertiesWindow::open("missing.png"), nullptr);
    EXPECT_EQ(FilePropertiesWindow::open(QString()), nullptr);
    // A null result alone would not prove that nothing was shown, so the visible windows are
    // compared as well.
    EXPECT_EQ(topLevelNames(), before);
}

TEST(PictureViewerWindow, FullScreenClosedByEscOrAClick)
{
    QTemporaryDir dir;
    const QString path = picture(dir, "pic.png", QSize(30, 20));

    QPointer<PictureViewerWindow> v = PictureViewerWindow::open(path);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(v->picture().size(), QSize(30, 20));
    // It paints the picture centred on the dark screen.
    const QImage shot = v->grab().toImage();
    // The 30 × 20 picture is drawn in the middle of the screen, so the centre pixel is red, while
    // the corner pixel (1, 1) lies outside the picture and shows the background.
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(1, 1)), QColor(0x20, 0x20, 0x20));
    QTest::keyClick(v, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(v);

    // A path that names no picture: the viewer starts empty; a click closes it.
    v = PictureViewerWindow::open(dir.filePath("missing.png"));
    // Unlike the properties window, the viewer does open for a missing file; its picture is then
    // null.
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->picture().isNull());
    QTest::mouseClick(v, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(v);
}

TEST(PicturePreview, ScaledIntoItsBox)
{
    QTemporaryDir dir;
    PicturePreviewWidget p;
    p.showFile(picture(dir, "wide.png", QSize(800, 400)));
    ASSERT_FALSE(p.picture()->pixmap().isNull());
    // Width is the limit here: 800 goes down to 160, a factor of 0.2, and the height follows from
    // 400 to 80. The caption gives the size of the file's picture, not of the scaled one.
    EXPECT_EQ(p.picture()->pixmap().size(), QSize(160, 80));
    EXPECT_EQ(p.caption()->text(), QStringLiteral("800 × 400"));
    p.showFile(picture(dir, "small.png", QSize(10, 12)));
    // A picture smaller than the box keeps its size; it is never enlarged to fill it.
    EXPECT_EQ(p.picture()->pixmap().size(), QSize(10, 12));

    writeBytes(dir.filePath("notes.txt"), "no picture");
    // A file that is no picture must clear what the previous call left, both pixmap and caption.
    p.showFile(dir.filePath("notes.txt"));
    EXPECT_TRUE(p.picture()->pixmap().isNull());
    EXPECT_EQ(p.caption()->text(), QString());
}

TEST(QtGraphicsDialogs, ColourDialogOpensOnTheGivenColour)
{
    QtGraphicsDialogs g;
    // The number holds blue, green and red from the high byte down. Red 255, green 128 and blue 0
    // therefore give 0x0080FF, not the 0xFF8000 of the usual RGB notation.
    EXPECT_EQ(QtGraphicsDialogs::colorValue(QColor(255, 128, 0)), 0x0080FFu);
    EXPECT_EQ(QtGraphicsDialogs::fromValue(0x0080FFu), QColor(255, 128, 0));

    QColor shown;
    // The handler must be set up first, since chooseColor does not return until the dialog is
    // closed. It notes the starting colour before changing it, and that note is compared after the
    // call.
    whenModal<QColorDialog>([&](QColorDialog* d) {
        shown = d->currentColor();
        d->setCurrentColor(QColor(0, 255, 0));
        d->accept();
    });
    EXPECT_EQ(g.chooseColor(0x0080FFu), std::optional<quint32>(0x00FF00u));
    EXPECT_EQ(shown, QColor(255, 128, 0));

    whenModal<QColorDialog>([](QColorDialog* d) { d->reject(); });
    EXPECT_EQ(g.chooseColor(0), std::nullopt);
}

TEST(QtGraphicsDialogs, PictureDialogWithFilterAndPreview)
{
    QTemporaryDir dir;
    const QString path = picture(dir, "pic.png", QSize(40, 30));
    QtGraphicsDialogs g;
    const QString filter = pw::pictureFilter(QImageReader::supportedImageFormats());

    QString firstFilter, selectedFilter;
    QString previewCaption;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        firstFilter = d->nameFilters().value(0);
        selectedFilter = d->selectedNameFilter();
        d->setDirectory(dir.path());
        auto* preview = d->findChild<PicturePreviewWidget*>();
        // This name and the file system model are inner parts of Qt's own file dialog. A native
        // system dialog has neither, so this works only while the dialog is Qt's.
        auto* view = d->findChild<QListView*>(QStringLiteral("listView"));
        auto* files = d->findChild<QFileSystemModel*>();
        ASSERT_TRUE(preview && view && files);
        // The file made current in the list, as a click makes it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return files->index(path).isValid(); }, 3000));
        // The model reads the folder in the background, so the file has an index only some time
        // after setDirectory; hence the wait before this line.
        view->setCurrentIndex(files->index(path));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->caption()->text().isEmpty(); }, 3000));
        previewCaption = preview->caption()->text();
        // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
        // possible, and being virtual it still runs the file dialog's version.
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(g.openPicture(filter), path);
    EXPECT_TRUE(firstFilter.startsWith(QStringLiteral("Все изображения (*.")));
    // Compared as a prefix because the dialog may report the selected filter in a shorter form
    // than the full entry.
    EXPECT_TRUE(firstFilter.startsWith(selectedFilter)) << selectedFilter.toStdString();
    EXPECT_EQ(previewCaption, QStringLiteral("40 × 30"));

    // The next dialog starts in the folder of the last picture; a cancel gives nothing.
    QString folder;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        folder = d->directory().absolutePath();
        d->reject();
    });
    EXPECT_EQ(g.openPicture(filter), QString());
    EXPECT_EQ(folder, QFileInfo(dir.path()).absoluteFilePath());
}
