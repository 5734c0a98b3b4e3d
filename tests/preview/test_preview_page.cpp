// The preview page with the web engine running: an edited page is shown
// from the preview file's text but finds its own images and style sheets in
// its folder; an untitled page finds them in the program's folder; a page
// without changes is shown from its file.
#include "PreviewEngineTest.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <unistd.h>

#include "preview/PreviewScheme.h"
#include "preview/WebEngine.h"

using namespace pw;

namespace {

const char* const kPage =
    "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"css/site.css\"></head>\r\n"
    "<body><img id=\"pic\" src=\"img/dot.png\"><p id=\"text\">page</p></body></html>\r\n";

// What the page shows, as its script sees it.
struct Shown {
    QString protocol;
    QString background;
    int imageWidth = -1;
    QString text;
};

class PreviewPageEngine : public PreviewEngineTest {
protected:

    // A site folder: the style sheet makes the body green, the image is 7 x 5.
    static void writeSite(const QString& folder)
    {
        writeBytes(folder + "/css/site.css", "body { background-color: rgb(0, 128, 0); }\r\n");
        QImage dot(7, 5, QImage::Format_RGB32);
        dot.fill(Qt::red);
        QDir().mkpath(folder + "/img");
        ASSERT_TRUE(dot.save(folder + "/img/dot.png"));
    }

    // Shows the preview through the popup's "Просмотр" and reads the page.
    Shown showPreview()
    {
        TWebBrowser* browser = preview().WebBrowser1;
        QSignalSpy loaded(browser, &TWebBrowser::loadFinished);
        act(items::TBXItem26)->trigger();
        EXPECT_TRUE(!loaded.isEmpty() || loaded.wait(30000)) << "the page did not load";
        // The image may still be decoding when the page reports it has loaded.
        const QString script = QStringLiteral(
            "(function() { var i = document.getElementById('pic');"
            " return JSON.stringify({protocol: location.protocol,"
            " background: getComputedStyle(document.body).backgroundColor,"
            " width: i && i.complete ? i.naturalWidth : -1,"
            " text: document.body ? document.body.innerText : ''}); })()");
        Shown shown;
        for (int attempt = 0; attempt < 50; ++attempt) {
            bool done = false;
            QString json;
            browser->view()->runJavaScript(script, [&](const QVariant& v) {
                json = v.toString();
                done = true;
            });
            for (int i = 0; i < 250 && !done; ++i)
                QTest::qWait(20);
            const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
            shown = {o.value("protocol").toString(), o.value("background").toString(), o.value("width").toInt(-1),
                     o.value("text").toString()};
            if (shown.imageWidth >= 0)
                break;
            QTest::qWait(50);
        }
        return shown;
    }
};

} // namespace

TEST_F(PreviewPageEngine, EditedPageFindsItsImageAndStyleSheet)
{
    const QString site = doc(QString::fromUtf8("Мой сайт"));
    writeSite(site);
    writeBytes(site + "/index.htm", kPage);
    open({site + "/index.htm", "1"});
    type("first ");
    ASSERT_TRUE(win->document().modified());

    Shown shown = showPreview();
    EXPECT_EQ(preview().WebBrowser1->lastTarget(), prog("temp.htm"));   // the preview file, as before
    EXPECT_EQ(shown.protocol.toStdString(), "pwpreview:");
    EXPECT_EQ(shown.background.toStdString(), "rgb(0, 128, 0)");
    EXPECT_EQ(shown.imageWidth, 7);
    EXPECT_TRUE(shown.text.startsWith("first")) << shown.text.toStdString();

    // A second edit is shown too: the page is read again, not kept.
    win->selectPage(win->TabSheet1);
    ed()->setCaretXY({1, 1});
    type("second ");
    shown = showPreview();
    EXPECT_TRUE(shown.text.startsWith("second first")) << shown.text.toStdString();
    EXPECT_EQ(shown.imageWidth, 7);
    EXPECT_EQ(shown.background.toStdString(), "rgb(0, 128, 0)");
    // The page's own file is untouched: the text shown is the preview file's.
    EXPECT_EQ(readBytes(site + "/index.htm"), QByteArray(kPage));
}

TEST_F(PreviewPageEngine, UntitledPageResolvesFromTheProgramFolder)
{
    writeSite(progDir.path());
    open();
    fakes.clipboard.setText(QString::fromUtf8(kPage));
    ed()->pasteFromClipboard();
    QApplication::processEvents();
    ASSERT_TRUE(win->document().modified());

    const Shown shown = showPreview();
    EXPECT_EQ(shown.protocol.toStdString(), "file:");
    EXPECT_EQ(shown.background.toStdString(), "rgb(0, 128, 0)");
    EXPECT_EQ(shown.imageWidth, 7);
}

TEST_F(PreviewPageEngine, UnchangedPageIsShownFromItsFile)
{
    const QString site = doc("site");
    writeSite(site);
    writeBytes(site + "/index.htm", kPage);
    open({site + "/index.htm", "1"});

    const Shown shown = showPreview();
    EXPECT_EQ(shown.protocol.toStdString(), "file:");
    EXPECT_EQ(shown.background.toStdString(), "rgb(0, 128, 0)");
    EXPECT_EQ(shown.imageWidth, 7);
    EXPECT_FALSE(QFile::exists(prog("temp.htm")));
}
