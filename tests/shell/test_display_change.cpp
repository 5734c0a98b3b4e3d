// The display change scales every control of the main window, and the
// window follows the screen it is on. Runs on two offscreen screens, left
// 1024 x 768 and right 1280 x 1024 (two_screens.json).
#include "MainWindowFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include "platform/editor/EditorZoom.h"
#include "shell/StatusPanel.h"

using namespace pw;

namespace {

struct Look {
    QSize window;
    double windowFont = 0;
    double menuFont = 0;
    int zoom = 0;
    int gutter = 0;
    QList<int> panels;   // the widths given to the status bar's five, the checker's first
    QList<int> columns;  // the problem list's first three
    QList<int> icons;    // the standard, templates and checker toolbars
};

class DisplayChange : public MainWindowTest {
protected:
    Look look() const
    {
        Look l;
        l.window = win->size();
        l.windowFont = win->font().pointSizeF();
        l.menuFont = win->actions().menu(items::TBXPopupMenu1).font().pointSizeF();
        l.zoom = editorZoom(*ed());
        l.gutter = ed()->marginWidth(0);
        for (int i = 0; i < 5; ++i)
            l.panels << win->StatusBar1->findChild<StatusPanel*>(QStringLiteral("StatusBar1Panel%1").arg(i))->panelWidth();
        l.panels << win->findChild<QLabel*>(QStringLiteral("StatusBar2Panel0"))->minimumWidth();
        auto* list = win->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
        for (int c = 0; c < 3; ++c)
            l.columns << list->header()->sectionSize(c);
        for (ItemId bar : {items::TBXToolbar1, items::TBXToolbar2, items::TBXToolbar3})
            l.icons << win->actions().toolBar(bar).iconSize().width();
        return l;
    }

    TfrmMain& openOnLeft()
    {
        TfrmMain& w = open();
        w.move(20, 20);
        QApplication::processEvents();
        w.resize(882, 618);
        QApplication::processEvents();
        return w;
    }
};

} // namespace

TEST_F(DisplayChange, ScalesFontsEditorPanelsColumnsAndIcons)
{
    TfrmMain& w = openOnLeft();
    if (w.size() != QSize(882, 618))
        GTEST_SKIP() << "the platform does not allow this window size";
    ASSERT_EQ(w.rememberedScreen(), QSize(1024, 768));
    const Look before = look();
    ASSERT_EQ(before.panels, QList<int>({150, 50, 60, 70, 50, 40}));
    ASSERT_EQ(before.columns, QList<int>({150, 60, 60}));
    ASSERT_EQ(before.zoom, 0);
    ASSERT_GT(before.windowFont, 0);
    ASSERT_EQ(before.icons, QList<int>({24, 24, 24}));

    w.displayChanged(1280, 1024);   // 1.25
    QApplication::processEvents();
    const Look wider = look();
    EXPECT_EQ(wider.window, QSize(1102, 824));
    EXPECT_DOUBLE_EQ(wider.windowFont, before.windowFont * 1.25);
    EXPECT_DOUBLE_EQ(wider.menuFont, before.menuFont * 1.25);
    EXPECT_EQ(wider.zoom, 2);                      // 9 points shown as 11
    EXPECT_EQ(wider.gutter, int(std::rint(before.gutter * 1.25)));
    EXPECT_EQ(wider.panels, QList<int>({188, 62, 75, 88, 62, 50}));   // halves to even
    EXPECT_EQ(wider.columns, QList<int>({188, 75, 75}));
    // 30 px: the icons are drawn in 16, 24 and 32 px; the templates bar has none.
    EXPECT_EQ(wider.icons, before.icons);

    w.displayChanged(1536, 1152);   // 1.5 of the first
    QApplication::processEvents();
    const Look widest = look();
    EXPECT_EQ(widest.zoom, 5);                     // 13.5 points, to even 14
    EXPECT_EQ(widest.icons, QList<int>({32, 24, 32}));   // 36 px wanted
    EXPECT_EQ(w.rememberedScreen(), QSize(1536, 1152));

    w.displayChanged(1024, 768);    // back
    QApplication::processEvents();
    const Look after = look();
    // Each change rounds the size it starts from: 1322 * 1024 / 1536 = 881.33.
    EXPECT_EQ(after.window, QSize(881, 618));
    EXPECT_NEAR(after.windowFont, before.windowFont, 1e-9);
    EXPECT_EQ(after.zoom, 0);
    EXPECT_EQ(after.icons, before.icons);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(after.panels[i], before.panels[i], 1) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(after.columns[i], before.columns[i], 1) << i;
    EXPECT_NEAR(after.gutter, before.gutter, 1);
}

TEST_F(DisplayChange, FollowsTheScreenTheWindowIsOn)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        GTEST_SKIP() << "needs the two offscreen screens of two_screens.json";
    TfrmMain& w = openOnLeft();
    if (w.size() != QSize(882, 618))
        GTEST_SKIP() << "the platform does not allow this window size";
    ASSERT_EQ(w.screen(), screens[0]);
    const Look before = look();

    // Onto the right screen, 1280 x 1024.
    w.move(screens[1]->geometry().topLeft() + QPoint(20, 20));
    QTest::qWait(50);
    ASSERT_EQ(w.screen(), screens[1]);
    EXPECT_EQ(w.rememberedScreen(), QSize(1280, 1024));
    EXPECT_EQ(w.size(), QSize(1102, 824));
    EXPECT_EQ(look().zoom, 2);
    EXPECT_EQ(look().panels[0], 188);

    // And back.
    w.move(QPoint(20, 20));
    QTest::qWait(50);
    ASSERT_EQ(w.screen(), screens[0]);
    EXPECT_EQ(w.rememberedScreen(), QSize(1024, 768));
    EXPECT_EQ(w.size(), QSize(882, 618));
    EXPECT_EQ(look().zoom, before.zoom);
    EXPECT_EQ(look().panels[0], 150);
}
