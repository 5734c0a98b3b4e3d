/*
 * Maps a document path to a preview URL and a requested URL back to a file; both directions
 * normalise the path the same way, so the document's own URL compares equal.
 */
#include "preview/PreviewUrl.h"

#include <QDir>
#include <QFileInfo>

namespace pw {

namespace {
const QString kHost = QStringLiteral("page");

QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

QUrl previewUrl(const QString& documentPath)
{
    QUrl url;
    url.setScheme(QLatin1String(kPreviewScheme));
    url.setHost(kHost);
    url.setPath(absolute(documentPath), QUrl::DecodedMode);
    return url;
}

QString previewSource(const QUrl& url, const QString& documentPath, const QString& previewFile)
{
    if (url.scheme() != QLatin1String(kPreviewScheme) || url.host() != kHost)
        return QString();
    // Fully decoded to mirror the DecodedMode of previewUrl, then cleaned: "/a/b/../x.css" becomes
    // "/a/x.css".
    const QString path = QDir::cleanPath(url.path(QUrl::FullyDecoded));
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')))
        return QString();
    if (!documentPath.isEmpty() && path == absolute(documentPath))
        return previewFile;
    return path;
}

} // namespace pw
