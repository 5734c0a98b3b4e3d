#pragma once
// The preview page (TabSheet2 with WebBrowser1) and the two ways of showing
// the page: in the embedded browser and in the external one.
#include <QObject>
#include <QPoint>
#include <QString>

class FrameContext;
class TWebBrowser;

class PreviewPage : public QObject {
    Q_OBJECT
public:
    // Puts the browser on the preview page.
    explicit PreviewPage(FrameContext& ctx);

    TWebBrowser* WebBrowser1 = nullptr;

    // Writes the preview file when the document needs it and navigates to
    // the page to show.
    void previewRefresh();
    // "Просмотр" of the popup: the preview page without the page-change handling.
    void TBXItem26Click();
    // The page in the external browser.
    void ViewInBrowser();
    // "Показать в коде" of the preview's context menu: the start tag of the
    // element at a point of the page selected in the editor, on its page.
    void showInCode(const QPoint& pagePoint);
    // The start tag of the element at this path of the shown page's tree.
    void goToElement(const QString& pathJson);

signals:
    void previewRefreshed(const QString& target);
    // showInCode found (or not) the element's tag in the text.
    void shownInCode(bool found);

private:
    FrameContext& ctx_;
};

// The preview page, "Просмотр" and the three "view in browser" items.
namespace pw { void installPreview(FrameContext& ctx); }
