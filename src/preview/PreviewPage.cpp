/*
 * Connects the editor's document to the embedded view and the external browser, and leads from a
 * clicked element back to its source. Both ways of showing ask planPreview() for the target and
 * write the preview file first when told to. The way back runs a script in the view, whose answer
 * goToElement() looks up in the editor's text. installPreview() hooks the showing to menu actions
 * and page changes.
 */
#include "preview/PreviewPage.h"

#include <QLayout>
#include <QPointer>
#include <QTabWidget>

#include "platform/editor/TSynEdit.h"
#include "preview/Browser.h"
#include "preview/ElementSource.h"
#include "preview/PreviewFile.h"
#include "preview/PreviewTarget.h"
#include "shell/FrameContext.h"

using namespace pw;

PreviewPage::PreviewPage(FrameContext& ctx) : QObject(&ctx.window), ctx_(ctx)
{
    setObjectName(QStringLiteral("PreviewPage"));
    WebBrowser1 = new TWebBrowser;
    WebBrowser1->setDocumentPath([&doc = ctx.document] { return doc.hasFile() ? doc.path() : QString(); });
    WebBrowser1->setContextItems({{QStringLiteral("Показать в коде"), QStringLiteral("ShowInCode"),
                                   [this](const QPoint& p) { showInCode(p); }}});
    ctx.pages.preview.layout()->addWidget(WebBrowser1);
}

void PreviewPage::previewRefresh()
{
    const DocumentModel& doc = ctx_.document;
    const pw::PreviewPlan plan = pw::planPreview(doc.hasFile(), doc.modified(), doc.path(), PreviewFile::path());
    if (plan.writePreviewFile)
        ctx_.previewFile.write();
    // A failed write() throws, so this point is not reached with a preview file that missed the
    // latest text.
    WebBrowser1->navigate(plan.target);
    emit previewRefreshed(plan.target);
}

void PreviewPage::TBXItem26Click()
{
    ctx_.selectPage(ctx_.pages.preview);
    previewRefresh();
}

void PreviewPage::showInCode(const QPoint& pagePoint)
{
    web::View* view = WebBrowser1->view();
    if (!view)
        return;
    QPointer<PreviewPage> self(this);
    // The answer may come after this object is gone, hence the QPointer. With no element at the
    // point the script returns null, which ends as an empty path and shownInCode(false).
    view->runJavaScript(pw::elementPathScript(pagePoint.x(), pagePoint.y()), [self](const QVariant& path) {
        if (self)
            self->ctx_.run([&] { self->goToElement(path.toString()); });
    });
}

void PreviewPage::goToElement(const QString& pathJson)
{
    // The preview shows the editor's text (its file has the same text
    // while the document is not modified).
    TSynEdit& ed = ctx_.editor;
    // Taken as bytes because the parser's offsets and Scintilla's positions both count bytes;
    // character counts would drift after the first Cyrillic letter.
    const QByteArray text = ed.textBytes(0, ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    const pw::SourceRange tag = pw::elementStartTag(text, pw::elementPathFromJson(pathJson));
    if (!tag.valid()) {
        emit shownInCode(false);
        return;
    }
    // As if the user chose the page: its page-change handling runs.
    ctx_.pages.control.setCurrentWidget(&ctx_.pages.editor);
    ed.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(tag.from), tag.to);
    // The tag's start is passed as the primary position, so it has priority when the whole tag
    // does not fit in the window.
    ed.SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, static_cast<unsigned long>(tag.to), tag.from);
    ed.giveFocus();
    emit shownInCode(true);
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
    // The window is the QObject parent and deletes the page, so nothing here does; the handlers
    // below keep a plain pointer to it.
    auto* page = new PreviewPage(ctx);
    for (ItemId id : {items::TBXItem10, items::TBXItem8, items::TBXItem25})
        ctx.actions.on(id, [page] { page->ViewInBrowser(); });
    ctx.actions.on(items::TBXItem26, [page] { page->TBXItem26Click(); });
    // Selecting the preview page refreshes it through a short-lived worker.
    QWidget* previewPage = &ctx.pages.preview;
    ctx.onPageChange([&ctx, page, previewPage](QWidget* current) {
        if (current == previewPage)
            BrowserClass::launch(&ctx.window, [&ctx, page] { ctx.run([page] { page->previewRefresh(); }); });
    });
}
