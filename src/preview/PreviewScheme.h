#pragma once
// The URL scheme of the embedded browser's preview (preview/PreviewUrl.h):
// its declaration, which comes before the web engine's first use, and the
// answers to its requests.
#include <QString>
#include <QUrl>

#include "preview/WebEngine.h"

namespace pw {

class PreviewScheme {
public:
    // Makes the scheme known; call at start-up, before the engine's first use.
    static void registerScheme();

    // From now on the document's URL shows the preview file's text.
    void showAs(const QString& documentPath, const QString& previewFile);

    web::Reply reply(const QUrl& url) const;

private:
    QString documentPath_;
    QString previewFile_;
};

} // namespace pw
