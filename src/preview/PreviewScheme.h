#pragma once
// The URL scheme of the embedded browser's preview (preview/PreviewUrl.h):
// its registration with the web engine, which must come before any web
// engine object exists, and the handler that serves the requests.
#include <QString>
#include <QWebEngineUrlSchemeHandler>

class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Makes the scheme known; call at start-up, before any web engine object.
    static void registerScheme();

    // From now on the document's URL shows the preview file's text.
    void showAs(const QString& documentPath, const QString& previewFile);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QString documentPath_;
    QString previewFile_;
};
