#include "preview/Browser.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "preview/PreviewScheme.h"
#include "preview/PreviewUrl.h"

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
    // Made at start-up, before the engine's first object.
    PreviewSchemeHandler::registerScheme();
}

TWebBrowser::~TWebBrowser()
{
    // The page goes before its profile.
    delete view_;
    view_ = nullptr;
    delete profile_;
}

void TWebBrowser::ensureView()
{
    if (view_)
        return;
    PreviewSchemeHandler::registerScheme();
    profile_ = new QWebEngineProfile(this);   // off the record: nothing is stored
    scheme_ = new PreviewSchemeHandler(profile_);
    profile_->installUrlSchemeHandler(pw::kPreviewScheme, scheme_);
    view_ = new QWebEngineView(this);
    view_->setObjectName(QStringLiteral("WebView"));
    view_->setPage(new QWebEnginePage(profile_, view_));
    layout_->addWidget(view_);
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
