// The preview with the web engine running: a long page scrolled, edited and
// shown again comes back at the same place (a shorter one at its bottom),
// with its form fields loaded afresh; "Показать в коде" on a nested element
// selects its start tag in the editor and switches to the editor page.
#include "PreviewEngineTest.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>

#include "preview/WebEngine.h"

using namespace pw;

namespace {

QByteArray longPage(int paragraphs)
{
    QByteArray page = "<html><head><title>Длинная</title></head><body>\r\n<form><input id=\"f\" name=\"f\"></form>\r\n";
    for (int i = 0; i < paragraphs; ++i)
        page += "<p id=\"p" + QByteArray::number(i) + "\">Абзац " + QByteArray::number(i) + "</p>\r\n";
    return page + "</body></html>\r\n";
}

class PreviewPlace : public PreviewEngineTest {
protected:
    TWebBrowser* browser() const { return preview().WebBrowser1; }

    // The preview page chosen as the user chooses it; once it has loaded.
    void showPreviewPage()
    {
        QSignalSpy loaded(browser(), &TWebBrowser::loadFinished);
        win->PageControl1->setCurrentWidget(win->TabSheet2);
        ASSERT_TRUE(loaded.wait(30000)) << "the page did not load";
    }
    void showEditorPage()
    {
        win->PageControl1->setCurrentWidget(win->TabSheet1);
        QApplication::processEvents();
    }
    QVariant js(const QString& script)
    {
        bool done = false;
        QVariant result;
        browser()->view()->runJavaScript(script, [&](const QVariant& v) {
            result = v;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << script.toStdString();
        return result;
    }
    int scrollY() { return js(QStringLiteral("window.scrollY")).toInt(); }
    void scrollTo(int y)
    {
        js(QStringLiteral("window.scrollTo(0, %1)").arg(y));
        // The engine tells the view its new place a little later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return int(browser()->view()->scrollPosition().y()) == y; }, 10000));
    }
};

TEST_F(PreviewPlace, ALongPageComesBackAtItsPlaceAfterAnEdit)
{
    writeBytes(doc("long.htm"), longPage(300));
    open({doc("long.htm"), QStringLiteral("1")});
    showPreviewPage();
    EXPECT_EQ(scrollY(), 0);
    scrollTo(3000);
    js(QStringLiteral("document.getElementById('f').value = 'typed'"));

    showEditorPage();
    type(QStringLiteral("edit "));
    showPreviewPage();
    EXPECT_TRUE(js(QStringLiteral("document.body.innerText")).toString().startsWith(QStringLiteral("edit")));
    EXPECT_EQ(scrollY(), 3000);
    EXPECT_EQ(js(QStringLiteral("document.getElementById('f').value")).toString(), QString()) << "form fields load afresh";

    // The place where it is now is the one kept.
    scrollTo(1200);
    showEditorPage();
    type(QStringLiteral("x"));
    showPreviewPage();
    EXPECT_EQ(scrollY(), 1200);

    // A page shorter than the place ends at its bottom.
    scrollTo(3000);
    showEditorPage();
    ed()->setLines(QString::fromUtf8(longPage(30)).split(QStringLiteral("\r\n")));
    win->directWriteStatusUpdate();
    showPreviewPage();
    const int bottom = js(QStringLiteral("document.documentElement.scrollHeight - window.innerHeight")).toInt();
    ASSERT_GT(bottom, 0);
    EXPECT_LT(bottom, 3000);
    EXPECT_EQ(scrollY(), bottom);
}

TEST_F(PreviewPlace, AnotherPageStartsAtItsTop)
{
    writeBytes(doc("long.htm"), longPage(300));
    writeBytes(doc("other.htm"), longPage(200));
    open({doc("long.htm"), QStringLiteral("1")});
    showPreviewPage();
    scrollTo(2000);
    // The user follows a link: the next preview of the document starts at its top.
    QSignalSpy loaded(browser(), &TWebBrowser::loadFinished);
    js(QStringLiteral("location.href = 'other.htm'"));
    ASSERT_TRUE(loaded.wait(30000));
    showEditorPage();
    showPreviewPage();
    EXPECT_EQ(scrollY(), 0);
}

TEST_F(PreviewPlace, ShowInCodeSelectsTheStartTagOfANestedElement)
{
    const QByteArray page =
        "<html><head><title>Вложенный</title></head><body>\r\n"
        "<div id=\"outer\"><table border=\"1\"><tr><td>ячейка</td>\r\n"
        "<td><p>текст <span id=\"target\" class=\"c\" style=\"display: inline-block; width: 120px; height: 40px\">"
        "нужный</span></p></td></tr></table></div>\r\n</body></html>\r\n";
    writeBytes(doc("nested.htm"), page);
    open({doc("nested.htm"), QStringLiteral("1")});
    showPreviewPage();
    ASSERT_FALSE(act(items::TBXItem130)->isEnabled());

    const QStringList at = js(QStringLiteral(
        "(function() { var r = document.getElementById('target').getBoundingClientRect();"
        " return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)].join(','); })()"))
                               .toString()
                               .split(QLatin1Char(','));
    ASSERT_EQ(at.size(), 2);
    const QPoint point(at[0].toInt(), at[1].toInt());

    // A right click on the element, as the user gives it.
    QWidget* view = browser()->findChild<QWidget*>(QStringLiteral("WebEngineView"));
    ASSERT_NE(view, nullptr);
    QWidget* input = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(input, Qt::RightButton, {}, point);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = view->findChild<QMenu*>(QStringLiteral("WebContextMenu"));
        return menu && menu->isVisible();
    }, 10000)) << "no context menu";
    QAction* item = menu->findChild<QAction*>(QStringLiteral("ShowInCode"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Показать в коде"));
    EXPECT_EQ(menu->actions().last(), item);

    QSignalSpy shown(&preview(), &PreviewPage::shownInCode);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    ASSERT_TRUE(shown.wait(10000));
    EXPECT_TRUE(shown.at(0).at(0).toBool());
    EXPECT_EQ(win->PageControl1->currentWidget(), win->TabSheet1);
    EXPECT_TRUE(act(items::TBXItem130)->isEnabled()) << "the editor page's own handling ran";
    EXPECT_EQ(ed()->selectedText(),
              QStringLiteral("<span id=\"target\" class=\"c\" style=\"display: inline-block; width: 120px; height: 40px\">"));
    EXPECT_EQ(ed()->caretY(), 3);
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
}

} // namespace
