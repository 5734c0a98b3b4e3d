/*
 * Connects the preview page and its menu items to the embedded browser and the system's default
 * program. Both ways of showing a page first ask planPreview for a target, write the preview file
 * if the plan says so, and only then open the target.
 */
#include "preview/PreviewPage.h"

#include <QLayout>

#include "preview/Browser.h"
#include "preview/PreviewFile.h"
#include "preview/PreviewTarget.h"
#include "shell/FrameContext.h"

using namespace pw;

PreviewPage::PreviewPage(FrameContext& ctx) : QObject(&ctx.window), ctx_(ctx)
{
    setObjectName(QStringLiteral("PreviewPage"));
    WebBrowser1 = new TWebBrowser;
    // Asked anew at each navigation, so a document saved under another path is picked up. The
    // document is held by reference and must outlive the browser's use of it.
    WebBrowser1->setDocumentPath([&doc = ctx.document] { return doc.hasFile() ? doc.path() : QString(); });
    ctx.pages.preview.layout()->addWidget(WebBrowser1);
}

void PreviewPage::previewRefresh()
{
    const DocumentModel& doc = ctx_.document;
    const pw::PreviewPlan plan = pw::planPreview(doc.hasFile(), doc.modified(), doc.path(), PreviewFile::path());
    // Must come before navigate, which may otherwise load an outdated preview file.
    if (plan.writePreviewFile)
        ctx_.previewFile.write();
    WebBrowser1->navigate(plan.target);
    emit previewRefreshed(plan.target);
}

void PreviewPage::TBXItem26Click()
{
    ctx_.selectPage(ctx_.pages.preview);
    previewRefresh();
}

void PreviewPage::ViewInBrowser()
{
    const DocumentModel& doc = ctx_.document;
    const pw::PreviewPlan plan = pw::planPreview(doc.hasFile(), doc.modified(), doc.path(), PreviewFile::path());
    if (plan.writePreviewFile)
        ctx_.previewFile.write();
    ctx_.services.shell->openDefault(plan.target);
}

void pw::installPreview(FrameContext& ctx)
{
    // Owned by the window through the QObject parent; the handlers below keep the bare pointer.
    auto* page = new PreviewPage(ctx);
    for (ItemId id : {items::TBXItem10, items::TBXItem8, items::TBXItem25})
        ctx.actions.on(id, [page] { page->ViewInBrowser(); });
    ctx.actions.on(items::TBXItem26, [page] { page->TBXItem26Click(); });
    // Selecting the preview page refreshes it through a short-lived worker.
    QWidget* previewPage = &ctx.pages.preview;
    // The handler returns at once; the refresh runs later in the window's thread, inside ctx.run.
    ctx.onPageChange([&ctx, page, previewPage](QWidget* current) {
        if (current == previewPage)
            BrowserClass::launch(&ctx.window, [&ctx, page] { ctx.run([page] { page->previewRefresh(); }); });
    });
}
