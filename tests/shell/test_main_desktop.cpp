// The main window as a Linux desktop program: the middle button pastes the
// primary selection through the change event, as every paste; files dropped
// on the window open as Open opens them, each in a window of its own, and
// dropped text goes into the editor.
#include "MainWindowFixture.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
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
