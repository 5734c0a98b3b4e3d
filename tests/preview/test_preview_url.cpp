// The preview's URLs: the document's own path shows the preview file, the
// page's relative references resolve in the document's folder.
#include <gtest/gtest.h>

#include "preview/PreviewUrl.h"

using namespace pw;

namespace {
const QString kPreview = QStringLiteral("/opt/pw/temp.htm");
}

TEST(PreviewUrl, TheDocumentsPathShowsThePreviewFile)
{
    const QStringList documents = {
        "/home/a/site/index.htm",
        QString::fromUtf8("/home/a/Мой сайт/страница 1.htm"),
        "/home/a/50% off/#1 page?.htm",
        "/index.htm",
    };
    for (const QString& doc : documents) {
        SCOPED_TRACE(doc.toStdString());
        const QUrl url = previewUrl(doc);
        EXPECT_EQ(url.scheme(), "pwpreview");
        EXPECT_TRUE(url.fragment().isEmpty());
        EXPECT_TRUE(url.query().isEmpty());
        EXPECT_EQ(previewSource(url, doc, kPreview), kPreview);
        // As the engine sends it back: the encoded form parsed again.
        EXPECT_EQ(previewSource(QUrl(url.toString(QUrl::FullyEncoded)), doc, kPreview), kPreview);
        // With an anchor or a query it is the same page.
        EXPECT_EQ(previewSource(QUrl(url.toString(QUrl::FullyEncoded) + "#top"), doc, kPreview), kPreview);
    }
}

TEST(PreviewUrl, RelativeReferencesResolveInTheDocumentsFolder)
{
    const QString doc = QString::fromUtf8("/home/a/Мой сайт/pages/index.htm");
    const QUrl page = previewUrl(doc);
    struct Case { const char* reference; QString file; };
    const Case cases[] = {
        {"img/dot.png", QString::fromUtf8("/home/a/Мой сайт/pages/img/dot.png")},
        {"../css/site.css", QString::fromUtf8("/home/a/Мой сайт/css/site.css")},
        {"./other.htm?x=1", QString::fromUtf8("/home/a/Мой сайт/pages/other.htm")},
        {"/etc/hosts", "/etc/hosts"},
        {"my%20photo.jpg", QString::fromUtf8("/home/a/Мой сайт/pages/my photo.jpg")},
        {"../../../../../x.png", "/x.png"},
        {"index.htm", "/opt/pw/temp.htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(previewSource(page.resolved(QUrl(QString::fromUtf8(c.reference))), doc, kPreview), c.file)
            << c.reference;
}

TEST(PreviewUrl, OtherUrlsAreNotServed)
{
    const QString doc = "/home/a/site/index.htm";
    EXPECT_EQ(previewSource(QUrl("file:///home/a/site/index.htm"), doc, kPreview), "");
    EXPECT_EQ(previewSource(QUrl("pwpreview://other/home/a/site/index.htm"), doc, kPreview), "");
    EXPECT_EQ(previewSource(QUrl("https://page/home/a/site/index.htm"), doc, kPreview), "");
    // Without a document every path is a file on disk.
    EXPECT_EQ(previewSource(previewUrl(doc), "", kPreview), doc);
}
