#include "preview/Browser.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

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
}

void TWebBrowser::navigate(const QString& path)
{
    lastTarget_ = path;
    ++navigations_;
    if (engineEnabled()) {
        if (!view_) {
            view_ = new QWebEngineView(this);
            view_->setObjectName(QStringLiteral("WebView"));
            layout_->addWidget(view_);
        }
        view_->load(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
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
