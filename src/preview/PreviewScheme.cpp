#include "preview/PreviewScheme.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include "preview/PreviewUrl.h"

namespace pw {

void PreviewScheme::registerScheme()
{
    // A host makes the URLs hierarchical, so that relative references
    // resolve; local like file:, which the page would otherwise have been
    // shown from.
    web::declareScheme({pw::kPreviewScheme, true,
                        web::Scheme::Secure | web::Scheme::Local | web::Scheme::LocalAccessAllowed});
}

void PreviewScheme::showAs(const QString& documentPath, const QString& previewFile)
{
    documentPath_ = documentPath;
    previewFile_ = previewFile;
}

web::Reply PreviewScheme::reply(const QUrl& url) const
{
    const QString source = pw::previewSource(url, documentPath_, previewFile_);
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return web::Reply::notFound();
    web::Reply r;
    if (source == previewFile_) {
        // Read whole, here on the user-interface thread that also writes it,
        // so that the engine never sees a write half done.
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            return web::Reply::denied();
        r.mimeType = QByteArrayLiteral("text/html");
        r.data = file.readAll();
        return r;
    }
    r.mimeType = QMimeDatabase().mimeTypeForFile(source, QMimeDatabase::MatchExtension).name().toUtf8();
    r.file = source;
    return r;
}

} // namespace pw
