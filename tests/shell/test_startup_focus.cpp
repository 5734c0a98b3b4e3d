// The real program started with a document it cannot load (missing, not a
// regular file, too large): the error box comes up at once, and once it is
// closed the keys typed go into the editor. The
// program runs from a private copy of its folder, so the preview file that
// the first keystroke writes tells what reached the editor.
#include "ProgramProcess.h"
#include "TestFiles.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kTitle = QStringLiteral("Velmora Pagewright 2006");

class ProgramCopy {
public:
    bool make(const QString& from)
    {
        QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString relative = QDir(from).relativeFilePath(source);
            if (relative == QLatin1String("temp.htm"))
                continue;
            const QString target = dir_.filePath(relative);
            if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(source, target))
                return false;
        }
        return true;
    }
    QString program() const { return dir_.filePath(QStringLiteral("Pagewrite")); }
    QString previewFile() const { return dir_.filePath(QStringLiteral("temp.htm")); }

private:
    QTemporaryDir dir_;
};

class StartupFocus : public ProgramProcessTest {
protected:
    void SetUp() override
    {
        ProgramProcessTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(copy.make(QFileInfo(programPath()).absolutePath()));
    }

    // Starts the copy with the path, closes the error box with Enter and
    // types; true when the text reached the editor.
    void startCloseBoxAndType(const QString& path)
    {
        launch({path, "1"}, copy.program());
        ASSERT_GE(waitForTitle(kTitle), 0) << "no error box";
        const QString box = windowsTitled(kTitle);
        ASSERT_EQ(box.split('\n').size(), 1) << "the window is on the screen before the box";
        // The box takes the keyboard once it is on the screen (a window
        // manager would give it too); Enter presses its OK button.
        if (!waitForFocus(box, 5000))
            xdotool({"windowfocus", "--sync", box});
        xdotool({"key", "--clearmodifiers", "Return"});
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && windowsTitled(kTitle).split('\n').contains(box))
            QThread::msleep(100);
        ASSERT_FALSE(windowsTitled(kTitle).split('\n').contains(box)) << "the box stays";
        const QString main = windowsTitled(kTitle);
        ASSERT_FALSE(main.isEmpty()) << "no main window";
        // Nothing gives the window the keyboard but the program itself.
        waitForFocus(main, 10000);
        xdotool({"type", "--delay", "20", "typed"});
        t.restart();
        while (t.elapsed() < 10000 && !readBytes(copy.previewFile()).contains("typed"))
            QThread::msleep(100);
    }

    // Whether the window has the keyboard within the time.
    bool waitForFocus(const QString& window, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (xdotool({"getwindowfocus"}) == window)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    ProgramCopy copy;
};

} // namespace

TEST_F(StartupFocus, TypingGoesToTheEditorAfterTheErrorBox)
{
    QTemporaryDir pages;
    ASSERT_TRUE(pages.isValid());
    const QString folder = pages.filePath("folder.htm");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString socket = pages.filePath("s.htm");
    ASSERT_TRUE(makeSocketFile(socket));
    // Opening a FIFO for reading waits for a writer; none comes.
    const QString fifo = pages.filePath("fifo.htm");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A gigabyte without blocks behind it: too large to hold.
    const QString huge = pages.filePath("huge.htm");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 30));
    }
    struct Case { const char* name; QString path; };
    const Case cases[] = {
        {"missing file", pages.filePath("missing.htm")},
        {"directory", folder},
        {"unreadable file", socket},
        {"fifo", fifo},
        {"endless device", "/dev/zero"},
        {"huge file", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(copy.previewFile());
        startCloseBoxAndType(c.path);
        EXPECT_TRUE(readBytes(copy.previewFile()).startsWith("typed")) << readBytes(copy.previewFile()).toStdString();
        // The document stayed untitled: the caption is the form's own.
        EXPECT_FALSE(windowsTitled(kTitle).isEmpty());
        proc.kill();
        proc.waitForFinished(5000);
    }
}
