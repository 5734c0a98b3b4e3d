// The main window as a Linux desktop program: the middle button pastes the
// primary selection through the change event, as every paste; files dropped
// on the window open as Open opens them, each in a window of its own, and
// dropped text goes into the editor; a dark palette makes the editor dark;
// the user's icon theme draws the commands.
#include "MainWindowFixture.h"

#include "IconTheme.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include "shell/StatusTexts.h"

using namespace pw;

namespace {

QPoint pointAt(TSynEdit& ed, long pos)
{
    const int x = static_cast<int>(ed.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = static_cast<int>(ed.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    return QPoint(x + 1, y + 2);
}

// A drag from another program onto `target` at `at`, ending in a drop;
// whether the drop was taken.
bool drop(QWidget* target, const QMimeData& mime, QPoint at)
{
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent d(QPointF(at), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &mime, Qt::LeftButton,
                 Qt::NoModifier);
    QApplication::sendEvent(target, &d);
    QApplication::processEvents();
    return d.isAccepted();
}

} // namespace

TEST_F(MainWindowTest, MiddleClickPastesThePrimarySelectionThroughTheChangeEvent)
{
    TfrmMain& w = open();
    fakes.clipboard.setText("clipboard");
    fakes.clipboard.selection = "<i>";
    ed()->setLines({"abc"});
    w.document().clearModified();
    QApplication::processEvents();
    const QPoint at = pointAt(*ed(), 1);
    QTest::mouseClick(ed()->viewport(), Qt::MiddleButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_EQ(ed()->getLine(0), "a<i>bc");
    EXPECT_EQ(w.statusPanel(1), "Modified");
    EXPECT_EQ(w.statusPanel(0), pw::caretText(5, 1));
    EXPECT_TRUE(act(items::TBXItem27)->isEnabled());   // Save
    EXPECT_TRUE(act(items::TBXItem9)->isEnabled());
    EXPECT_TRUE(act(items::TBXItem19)->isEnabled());   // Undo
    EXPECT_EQ(readBytes(prog("temp.htm")), "a<i>bc\r\n");
    act(items::TBXItem19)->trigger();
    EXPECT_EQ(ed()->getLine(0), "abc");
    EXPECT_EQ(fakes.clipboard.text(), "clipboard");
}

TEST_F(MainWindowTest, DroppedFilesOpenEachInAWindowOfItsOwn)
{
    TfrmMain& w = open();
    ed()->setLines({"abc"});
    w.document().clearModified();
    const QStringList files = {doc("a b.htm"), doc("-reverse.htm"), doc("missing.htm")};
    writeBytes(files[0], "x");
    writeBytes(files[1], "y");
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    mime.setText(files.join('\n'));

    // On the editor, on a toolbar and on the status bar alike.
    auto* bar = w.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    for (QWidget* target : {static_cast<QWidget*>(ed()->viewport()), static_cast<QWidget*>(bar),
                            static_cast<QWidget*>(w.statusBar())}) {
        SCOPED_TRACE(target->objectName().toStdString());
        fakes.launcher.detached.clear();
        // A drop on a part that takes none reaches the window.
        QWidget* taker = target;
        while (taker && !taker->acceptDrops())
            taker = taker->parentWidget();
        ASSERT_NE(taker, nullptr);
        ASSERT_TRUE(drop(taker, mime, taker == target ? pointAt(*ed(), 1) : QPoint(2, 2)));
        ASSERT_EQ(fakes.launcher.detached.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fakes.launcher.detached[i].program, QCoreApplication::applicationFilePath());
            EXPECT_EQ(fakes.launcher.detached[i].args, QStringList({files[i], "1"}));
        }
    }
    EXPECT_EQ(ed()->lines(), QStringList({"abc"}));
    EXPECT_FALSE(w.document().modified());
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
}

TEST_F(MainWindowTest, DroppedTextGoesIntoTheEditorThroughTheChangeEvent)
{
    TfrmMain& w = open();
    ed()->setLines({"abc"});
    w.document().clearModified();
    QApplication::processEvents();
    QMimeData mime;
    mime.setText("<hr>");
    ASSERT_TRUE(drop(ed()->viewport(), mime, pointAt(*ed(), 3)));
    EXPECT_EQ(ed()->getLine(0), "abc<hr>");
    EXPECT_EQ(w.statusPanel(1), "Modified");
    EXPECT_TRUE(act(items::TBXItem27)->isEnabled());
    EXPECT_EQ(readBytes(prog("temp.htm")), "abc<hr>\r\n");
    EXPECT_TRUE(fakes.launcher.detached.isEmpty());
    // Text dropped beside the editor opens nothing and changes nothing.
    EXPECT_FALSE(drop(w.statusBar(), mime, QPoint(2, 2)));
    EXPECT_EQ(ed()->getLine(0), "abc<hr>");
}

// With a dark desktop theme (the Fusion style with a dark palette) the
// editor is dark too, read from the screen: at start and when the palette
// changes while the window is open. The colours the page's tags have in
// editor.ini stay as stored.
TEST_F(MainWindowTest, TheEditorFollowsADarkDesktopPalette)
{
    // Qt's own style here, as on a desktop without a theme of its own.
    ASSERT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    const QPalette saved = QApplication::palette();
    QPalette dark(QColor(0xDD, 0xDD, 0xDD), QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(dark);
    writeBytes(prog("editor.ini"), "[Syntax]\r\nHighlight=1\r\n[HTML]\r\nTags=255\r\n");

    // The colour on the screen below the text, once the window has
    // repainted (within two seconds).
    const auto backgroundOnScreen = [this](const QColor& expected) {
        const QPoint inEditor = ed()->viewport()->mapTo(win.get(), ed()->viewport()->rect().center());
        QColor seen;
        QElapsedTimer t;
        t.start();
        do {
            QApplication::processEvents();
            const QImage shot = win->screen()->grabWindow(win->winId()).toImage();
            seen = !shot.isNull() && shot.rect().contains(inEditor)
                       ? shot.pixelColor(inEditor)
                       : ed()->viewport()->grab().toImage().pixelColor(ed()->viewport()->rect().center());
        } while (seen != expected && t.elapsed() < 2000);
        return seen;
    };
    const auto tagColour = [this] {
        const int style = static_cast<int>(ed()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 1UL));
        const long bgr = ed()->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, static_cast<unsigned long>(style));
        return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    };

    open();
    ed()->setLines({"<b>x</b>"});
    ed()->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    EXPECT_EQ(backgroundOnScreen(dark.color(QPalette::Base)), dark.color(QPalette::Base));
    EXPECT_EQ(tagColour(), QColor(Qt::red));

    const QPalette light(Qt::black, QColor(0xEF, 0xEF, 0xEF));   // the desktop turns light again
    QApplication::setPalette(light);
    EXPECT_EQ(backgroundOnScreen(light.color(QPalette::Base)), light.color(QPalette::Base));
    QApplication::setPalette(dark);
    EXPECT_EQ(backgroundOnScreen(dark.color(QPalette::Base)), dark.color(QPalette::Base));
    EXPECT_EQ(tagColour(), QColor(Qt::red));

    QApplication::setPalette(saved);
}

// The toolbar buttons and the menu items take the user's icon theme where a
// standard name fits; the rest keep the program's drawings.
TEST_F(MainWindowTest, ToolbarsAndMenusTakeTheUsersIconTheme)
{
    const UserIconTheme theme({"document-new", "edit-copy", "help-contents"});
    open();
    for (ItemId id : {items::New, items::TBXItem14, items::TBXItem4, items::TBXItem22, items::TBXItem17})
        EXPECT_FALSE(act(id)->icon().name().isEmpty()) << id;
    EXPECT_EQ(act(items::TBXItem91)->icon().name(), QStringLiteral("help-contents"));
    EXPECT_FALSE(act(items::TBXItem9)->icon().isNull());   // the drawing
    EXPECT_TRUE(act(items::TBXItem9)->icon().name().isEmpty());
    EXPECT_TRUE(act(items::TBXItem27)->icon().isNull());   // a menu item the theme has nothing for
}
