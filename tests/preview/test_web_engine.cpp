// The web engine behind its library: nothing of it is loaded until the
// preview first navigates; then the preview shows the page, the schemes
// declared before are served by their handlers (bytes, a file, failures),
// and no scheme can be declared any more.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <stdexcept>
#include <unistd.h>
#include <utility>

#include "TestFiles.h"
#include "preview/Browser.h"
#include "preview/WebEngine.h"

using namespace pw;

namespace {

bool engineLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("libQt6WebEngineCore");
}

// Waits for the view's next finished load; its success, or nullopt.
std::optional<bool> waitLoaded(web::View& view)
{
    std::optional<bool> result;
    view.onLoadFinished([&result](bool ok) { result = ok; });
    for (int i = 0; i < 1500 && !result; ++i)
        QTest::qWait(20);
    view.onLoadFinished(nullptr);
    return result;
}

QVariant js(web::View& view, const QString& script)
{
    QVariant result;
    bool done = false;
    view.runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    for (int i = 0; i < 500 && !done; ++i)
        QTest::qWait(20);
    EXPECT_TRUE(done) << script.toStdString();
    return result;
}

} // namespace

TEST(WebEngine, LoadedAtTheFirstPreviewAndServesTheDeclaredSchemes)
{
    // The engine's sandbox refuses to run as root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTemporaryDir dir;
    writeBytes(dir.filePath("page.htm"), "<html><head><title>Страница</title></head><body>x</body></html>");
    writeBytes(dir.filePath("picture.svg"), "<svg xmlns='http://www.w3.org/2000/svg' width='7' height='5'/>");

    web::declareScheme({"pwtest", true, web::Scheme::Secure | web::Scheme::Local});
    web::declareScheme({"pwtest", false, 0});   // the first declaration holds
    EXPECT_TRUE(web::schemeDeclared("pwtest"));

    // A window with a preview page that has not navigated yet loads nothing.
    TWebBrowser::setEngineEnabled(true);
    TWebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    QApplication::processEvents();
    EXPECT_FALSE(web::engineStarted());
    EXPECT_FALSE(engineLibraryMapped());
    EXPECT_EQ(browser.view(), nullptr);

    // The first navigation loads the engine and shows the file.
    browser.navigate(dir.filePath("page.htm"));
    EXPECT_TRUE(web::engineStarted());
    EXPECT_TRUE(engineLibraryMapped());
    ASSERT_NE(browser.view(), nullptr);
    EXPECT_EQ(waitLoaded(*browser.view()), std::optional<bool>(true));
    EXPECT_EQ(browser.view()->title(), QStringLiteral("Страница"));
    EXPECT_EQ(browser.view()->widget()->parentWidget(), &browser);

    // Too late for another scheme; a declared one is still fine.
    EXPECT_THROW(web::declareScheme({"pwlate", true, 0}), std::logic_error);
    EXPECT_NO_THROW(web::declareScheme({"pwtest", true, 0}));

    // A view of its own profile with a handler of the declared scheme.
    QWidget host;
    host.resize(400, 300);
    web::ViewOptions options;
    options.privateProfile = true;
    QStringList asked;
    options.handlers.emplace_back("pwtest", [&](const QUrl& url) {
        asked << url.path();
        web::Reply r;
        if (url.path() == QLatin1String("/index.htm")) {
            r.mimeType = "text/html";
            r.data = "<html><head><title>Served</title></head><body><img id=p src='picture.svg'></body></html>";
        } else if (url.path() == QLatin1String("/picture.svg")) {
            r.mimeType = "image/svg+xml";
            r.file = dir.filePath("picture.svg");
        } else if (url.path() == QLatin1String("/secret.htm")) {
            r = web::Reply::denied();
        } else {
            r = web::Reply::notFound();
        }
        return r;
    });
    web::View* view = web::engine().createView(&host, std::move(options));
    host.show();
    view->load(QUrl(QStringLiteral("pwtest://host/index.htm")));
    EXPECT_EQ(waitLoaded(*view), std::optional<bool>(true));
    EXPECT_EQ(view->title(), QStringLiteral("Served"));
    EXPECT_EQ(view->url(), QUrl(QStringLiteral("pwtest://host/index.htm")));
    // The picture came from the file, at its own size.
    for (int i = 0; i < 100 && js(*view, QStringLiteral("document.getElementById('p').complete")) != QVariant(true); ++i)
        QTest::qWait(20);
    EXPECT_EQ(js(*view, QStringLiteral("document.getElementById('p').naturalWidth")).toInt(), 7);
    EXPECT_TRUE(asked.contains(QStringLiteral("/picture.svg")));

    for (const char* failing : {"pwtest://host/missing.htm", "pwtest://host/secret.htm"}) {
        SCOPED_TRACE(failing);
        view->load(QUrl(QString::fromLatin1(failing)));
        EXPECT_EQ(waitLoaded(*view), std::optional<bool>(false));
    }
    EXPECT_FALSE(view->canGoForward());

    // Files dragged from a file manager go past the view, to the window
    // that holds it (the main window opens them); the view stays where it is.
    QWidget* engineView = view->widget()->findChild<QWidget*>(QStringLiteral("WebEngineView"));
    ASSERT_NE(engineView, nullptr);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(dir.filePath("page.htm"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(engineView, &enter);
    EXPECT_FALSE(enter.isAccepted());
}
