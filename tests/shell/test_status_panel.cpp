// The status bar's panels: a new text that fits repaints the panel alone
// (the bar and the window are not laid out again), a text that does not fit
// widens the panel until a shorter one comes, and the sizes follow the font.
#include "MainWindowFixture.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "shell/StatusPanel.h"

namespace {

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject {
public:
    explicit LayoutRequests(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

// The width a plain label needs to show the text whole.
int naturalWidth(const QString& text, const QFont& font)
{
    QLabel l(text);
    l.setFont(font);
    return l.sizeHint().width();
}

struct Bar {
    QMainWindow window;
    StatusPanel* panel = new StatusPanel(150);
    StatusPanel* rest = new StatusPanel(50, StatusPanel::Fill::Yes);
    Bar()
    {
        window.setStatusBar(new QStatusBar);
        window.statusBar()->addWidget(panel);
        window.statusBar()->addWidget(rest, 1);
        rest->showText(QStringLiteral("HTML"));
        window.resize(600, 200);
        window.show();
        QApplication::processEvents();
    }
};

} // namespace

TEST(StatusPanel, TextThatFitsLaysOutNothing)
{
    Bar bar;
    bar.panel->showText(QStringLiteral("Столбец: 1, Строка:  1"));
    QApplication::processEvents();
    const QRect before = bar.panel->geometry();
    ASSERT_EQ(before.width(), 150);
    LayoutRequests requests(bar.window.statusBar());
    for (int column = 2; column < 60; ++column) {
        bar.panel->showText(QStringLiteral("Столбец:%1, Строка:  1").arg(column, 2));
        QApplication::processEvents();
    }
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(bar.panel->geometry(), before);
    EXPECT_EQ(bar.panel->text(), QStringLiteral("Столбец:59, Строка:  1"));
    EXPECT_GT(bar.rest->width(), 50);   // the last panel takes the rest of the bar
}

TEST(StatusPanel, WidensForALongerTextAndNarrowsAfter)
{
    Bar bar;
    const QString wide = QStringLiteral("Столбец:12345, Строка:4100000");
    ASSERT_GT(naturalWidth(wide, bar.panel->font()), 150);
    bar.panel->showText(wide);
    QApplication::processEvents();
    EXPECT_GE(bar.panel->width(), naturalWidth(wide, bar.panel->font()));
    EXPECT_GT(bar.rest->x(), bar.panel->geometry().right());   // the next panel moved along
    // Texts that differ only in their digits all fit, whatever digits they hold.
    for (char d = '0'; d <= '9'; ++d) {
        QString t = wide;
        for (QChar& c : t)
            if (c.isDigit())
                c = QLatin1Char(d);
        bar.panel->showText(t);
        QApplication::processEvents();
        EXPECT_GE(bar.panel->width(), naturalWidth(t, bar.panel->font())) << d;
    }
    bar.panel->showText(QStringLiteral("Столбец: 1, Строка:  1"));
    QApplication::processEvents();
    EXPECT_EQ(bar.panel->width(), 150);
}

TEST(StatusPanel, FollowsTheFontAndTheGivenWidth)
{
    Bar bar;
    const QString text = QStringLiteral("Столбец:12, Строка:123");
    bar.panel->showText(text);
    QApplication::processEvents();
    const int height = bar.panel->height();
    QFont big = bar.window.font();
    big.setPointSizeF(big.pointSizeF() * 3);
    bar.window.setFont(big);
    QApplication::processEvents();
    EXPECT_GT(bar.panel->height(), height);
    EXPECT_GE(bar.panel->width(), naturalWidth(text, bar.panel->font()));
    EXPECT_GE(bar.panel->height(), QLabel(text).fontMetrics().height());

    bar.window.setFont(QFont());
    bar.panel->setPanelWidth(300);
    QApplication::processEvents();
    EXPECT_EQ(bar.panel->width(), 300);
    EXPECT_EQ(bar.panel->minimumWidth(), 300);
}

// The caret panel at a keystroke in the main window: the status bar is not
// laid out again (which made it repaint whole, and the window lay out too).
TEST_F(MainWindowTest, KeystrokeLaysOutNoStatusBar)
{
    TfrmMain& w = open();
    ed()->setFocus();
    QTest::keyClicks(ed(), "ab");
    QApplication::processEvents();
    LayoutRequests requests(w.StatusBar1);
    for (const char* key : {"c", "d", "e", "f"}) {
        QTest::keyClicks(ed(), key);
        QApplication::processEvents();
    }
    EXPECT_EQ(w.statusPanel(0), QString::fromUtf8("Столбец: 7, Строка:  1"));
    EXPECT_EQ(w.statusPanel(1), "Modified");
    EXPECT_EQ(requests.count, 0);
}
