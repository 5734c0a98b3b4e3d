// The shell service opens web and mail addresses as addresses and paths as
// files (the About window's links, the preview's external browser).
#include "TestFiles.h"
#include "platform/services/QtServices.h"

#include <QDesktopServices>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

using namespace pw;

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// One catcher is registered for four URL schemes before each test, so what QDesktopServices is
// asked to open lands in catcher.urls, in call order, instead of starting a browser, mail program
// or viewer.
class ShellAddresses : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    }
    void TearDown() override
    {
        // Handlers belong to the whole process and Qt does not own their receiver, so they have to
        // go before the catcher dies with the fixture.
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    UrlCatcher catcher;
    QtShell shell;
};

TEST_F(ShellAddresses, AddressesOpenAsAddresses)
{
    shell.openDefault("http://www.velmora.example/");
    shell.openDefault("mailto:pagewright@velmora.example");
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0], QUrl("http://www.velmora.example/"));
    EXPECT_EQ(catcher.urls[1], QUrl("mailto:pagewright@velmora.example"));
}

TEST_F(ShellAddresses, PathsOpenAsFiles)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("my page.htm");
    // The file name itself begins like a web address; standing after a directory it still has to
    // be read as a path and give a file URL.
    const QString colon = dir.filePath("http:odd.htm");
    writeBytes(page, "<p>");
    writeBytes(colon, "<p>");
    shell.openDefault(page);
    shell.openDefault(colon);
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(page));
    EXPECT_EQ(catcher.urls[1], QUrl::fromLocalFile(colon));
}

#include "test_QtShellAddresses.moc"
