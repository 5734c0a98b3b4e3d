#include "preview/PreviewScheme.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "preview/PreviewUrl.h"

void PreviewSchemeHandler::registerScheme()
{
    if (QWebEngineUrlScheme::schemeByName(pw::kPreviewScheme).name() == pw::kPreviewScheme)
        return;
    QWebEngineUrlScheme scheme(pw::kPreviewScheme);
    // A host makes the URLs hierarchical, so that relative references resolve.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Local like file:, which the page would otherwise have been shown from.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme
                    | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void PreviewSchemeHandler::showAs(const QString& documentPath, const QString& previewFile)
{
    documentPath_ = documentPath;
    previewFile_ = previewFile;
}

void PreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QString source = pw::previewSource(job->requestUrl(), documentPath_, previewFile_);
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (source == previewFile_) {
        // Read whole, here on the user-interface thread that also writes it,
        // so that the engine never sees a write half done.
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        auto* page = new QBuffer(job);
        page->setData(file.readAll());
        job->reply(QByteArrayLiteral("text/html"), page);
        return;
    }
    auto* file = new QFile(source, job);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(source, QMimeDatabase::MatchExtension);
    job->reply(type.name().toUtf8(), file);
}
