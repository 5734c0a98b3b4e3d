#pragma once
// Where the embedded browser finds the pages of a preview. The preview file
// of a document that has a file is shown under the URL scheme "pwpreview" at
// the document's own path (pwpreview://page/home/a/site/index.htm), so that
// the page's relative images, style sheets and links resolve from the
// document's folder; that one path is served the preview file's text, every
// other one the file of that path on disk.
#include <QString>
#include <QUrl>

namespace pw {

inline constexpr const char* kPreviewScheme = "pwpreview";

// The URL that shows the preview file as the document at this path.
QUrl previewUrl(const QString& documentPath);

// The file a request of the scheme reads: the preview file for the
// document's own URL, else the local file the URL names. Empty for a URL of
// another scheme or host.
QString previewSource(const QUrl& url, const QString& documentPath, const QString& previewFile);

} // namespace pw
