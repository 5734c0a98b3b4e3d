/*
 * Shows a page in a web view built on the first navigation, and lets a worker thread trigger a
 * refresh. navigate() picks the scroll position worth keeping, tells the scheme object which file
 * stands for the document and then loads the URL; the load-finished handler scrolls back.
 * loading_, shownUrl_ and place_ link these two halves. BrowserClass runs a callback on its
 * target's thread while its own thread waits.
 */
#include "preview/Browser.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "preview/PreviewScheme.h"
#include "preview/PreviewUrl.h"
#include "preview/WebEngine.h"

#include <utility>

using namespace pw;

namespace {
bool& engineEnabled()
{
    static bool on = true;
    return on;
}
}

void TWebBrowser::setEngineEnabled(bool on)
{
    engineEnabled() = on;
}

TWebBrowser::TWebBrowser(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WebBrowser1"));
    setAccessibleName(QStringLiteral("Просмотр"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    // Made at start-up, before the engine's first use.
    PreviewScheme::registerScheme();
}

TWebBrowser::~TWebBrowser() = default;

void TWebBrowser::ensureView()
{
    if (view_)
        return;
    // Has to precede web::engine(), because declareScheme() throws for a new scheme once the
    // engine runs; a repeated declaration returns early.
    PreviewScheme::registerScheme();
    scheme_ = std::make_shared<PreviewScheme>();
    web::ViewOptions options;
    options.privateProfile = true;   // off the record: nothing is stored
    // The handler holds its own shared_ptr, so the scheme object lives at least as long as the
    // handler does.
    options.handlers.emplace_back(pw::kPreviewScheme, [scheme = scheme_](const QUrl& url) { return scheme->reply(url); });
    options.contextItems = contextItems_;
    view_ = web::engine().createView(this, std::move(options));
    view_->onLoadFinished([this](bool ok) {
        // navigate() is what sets loading_. A page reached later by a link leaves shownUrl_ alone,
        // which is how navigate() notices that the view went elsewhere.
        if (loading_) {
            loading_ = false;
            shownUrl_ = view_->url();
            if (place_ && ok)
                view_->runJavaScript(QStringLiteral("window.scrollTo(%1, %2)")
                                         .arg(QString::number(place_->x()), QString::number(place_->y())),
                                     nullptr);
            place_.reset();
        }
        emit loadFinished(ok);
    });
    layout_->addWidget(view_->widget());
}

QUrl TWebBrowser::urlFor(const QString& path) const
{
    const QString document = documentPath_ ? documentPath_() : QString();
    if (document.isEmpty() || QFileInfo(document) == QFileInfo(path))
        return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    return pw::previewUrl(document);
}

void TWebBrowser::navigate(const QString& path)
{
    lastTarget_ = path;
    ++navigations_;
    if (engineEnabled()) {
        ensureView();
        const QString document = documentPath_ ? documentPath_() : QString();
        // The place on the same document's page, unless the view went on to
        // another page; while a load is still under way, the place it keeps.
        if (document != shownDocument_)
            place_.reset();
        else if (!loading_ && !shownUrl_.isEmpty() && view_->url() == shownUrl_)
            place_ = view_->scrollPosition();
        if (place_ && place_->isNull())
            place_.reset();
        shownDocument_ = document;
        loading_ = true;
        scheme_->showAs(document, QFileInfo(path).absoluteFilePath());
        view_->load(urlFor(path));
    }
    emit navigated(path);
}

BrowserClass::BrowserClass(QObject* uiTarget, std::function<void()> refresh)
    : target_(uiTarget), refresh_(std::move(refresh))
{
}

void BrowserClass::launch(QObject* uiTarget, std::function<void()> refresh)
{
    auto* worker = new BrowserClass(uiTarget, std::move(refresh));
    // The worker object belongs to the launching thread, so its deletion waits for that thread's
    // event loop, after run() has returned.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::LowestPriority);
}

void BrowserClass::run()
{
    // Hand the refresh to the user-interface thread and block until it ran.
    QPointer<QObject> target(target_);
    auto refresh = refresh_;
    QMetaObject::invokeMethod(target_, [target, refresh] {
        if (target)
            refresh();
    }, Qt::BlockingQueuedConnection);
}
