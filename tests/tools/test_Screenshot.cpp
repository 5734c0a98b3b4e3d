/*
 * Checks how a screenshot is named and saved, and that the real capture gives a full-size bitmap.
 * The command tests use a fake clock for the file name and a fake screen that hands out queued
 * byte strings, so stored files can be compared exactly. SetUp makes the target folder, because
 * takeScreenshot does not create it. Only the last test touches the real screen, and it needs a
 * running QGuiApplication.
 */
#include "ToolTestSupport.h"

#include "FakeServices.h"
#include "FakeToolServices.h"
#include "platform/services/QtScreenCapture.h"
#include "platform/core/SystemError.h"
#include "tools/Screenshot.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <utility>

using namespace pw;

TEST(ScreenshotName, NumbersWithoutLeadingZeros)
{
    // Hour, minute and second come first, then two underscores, then day, month and year: 9:05:07
    // on 3 March 2006 gives 9_5_7__3_3_2006.bmp.
    const std::pair<QDateTime, const char*> cases[] = {
        {QDateTime(QDate(2006, 3, 3), QTime(9, 5, 7)), "9_5_7__3_3_2006.bmp"},
        {QDateTime(QDate(2006, 12, 31), QTime(23, 59, 59)), "23_59_59__31_12_2006.bmp"},
        {QDateTime(QDate(2007, 1, 1), QTime(0, 0, 0)), "0_0_0__1_1_2007.bmp"},
        {QDateTime(QDate(2010, 10, 10), QTime(10, 10, 10)), "10_10_10__10_10_2010.bmp"},
    };
    for (const auto& [at, name] : cases)
        EXPECT_EQ(screenshotFileName(at), QString::fromLatin1(name)) << name;
}

class ScreenshotCommand : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkdir("Screenshots"));
    }
    FakeClock clock;
    FakeScreenCapture screen;
};

TEST_F(ScreenshotCommand, SavesTheScreenUnderTheLocalTime)
{
    clock.t = QDateTime(QDate(2006, 12, 31), QTime(23, 59, 59));
    screen.captures.push_back("BM first");
    EXPECT_EQ(takeScreenshot(screen, clock), prog("Screenshots/23_59_59__31_12_2006.bmp"));
    clock.t = QDateTime(QDate(2007, 1, 1), QTime(0, 0, 0));
    screen.captures.push_back("BM second");
    EXPECT_EQ(takeScreenshot(screen, clock), prog("Screenshots/0_0_0__1_1_2007.bmp"));
    // Read after the second shot, to show that it left the first file alone.
    EXPECT_EQ(readBytes(prog("Screenshots/23_59_59__31_12_2006.bmp")), "BM first");
    EXPECT_EQ(readBytes(prog("Screenshots/0_0_0__1_1_2007.bmp")), "BM second");
}

TEST_F(ScreenshotCommand, ASecondShotInTheSameSecondReplacesTheFirst)
{
    // The clock stands still, so both shots get one name. The longer first content would leave a
    // tail behind if the file were overwritten without being cut.
    screen.captures = {"BM one, longer", "BM two"};
    takeScreenshot(screen, clock);
    const QString path = takeScreenshot(screen, clock);
    EXPECT_EQ(readBytes(path), "BM two");
    // Hidden files are counted too, so a leftover temporary file would show.
    EXPECT_EQ(QDir(prog("Screenshots")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(ScreenshotCommand, MissingFolderGivesTheFileCreationError)
{
    ASSERT_TRUE(QDir(prog("Screenshots")).removeRecursively());
    screen.captures.push_back("BM");
    try {
        takeScreenshot(screen, clock);
        ADD_FAILURE() << "no error";
    } catch (const PwError& e) {
        EXPECT_EQ(e.message(), QString("Cannot create file \"%1\". %2")
                                   .arg(prog("Screenshots/9_5_3__5_3_2006.bmp"), systemErrorText(ENOENT)));
    }
    EXPECT_FALSE(QFileInfo::exists(prog("Screenshots"))) << "the folder is not created";
}

TEST_F(ScreenshotCommand, UnreadableScreenIsReportedAndNothingSaved)
{
    // Empty bytes stand for a screen that could not be read.
    screen.captures.push_back(QByteArray());
    EXPECT_THROW(takeScreenshot(screen, clock), PwError);
    EXPECT_TRUE(QDir(prog("Screenshots")).isEmpty());
}

// The real capture: a BMP of the primary screen's full size.
TEST(QtScreenCapture, WholePrimaryScreenAsABitmap)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QByteArray bmp = QtScreenCapture().primaryScreenBmp();
    // The two BMP headers take 14 + 40 = 54 bytes, so the fixed offsets read below lie inside the
    // data.
    ASSERT_GT(bmp.size(), 54);
    EXPECT_TRUE(bmp.startsWith("BM"));
    const uchar* h = reinterpret_cast<const uchar*>(bmp.constData());
    EXPECT_EQ(qFromLittleEndian<quint32>(h + 2), quint32(bmp.size()));
    // geometry() is in device-independent pixels; at a ratio of 1.5, 1280 x 720 becomes 1920 x
    // 1080 real ones.
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    EXPECT_EQ(qFromLittleEndian<qint32>(h + 18), size.width());
    // A negative height marks rows stored from the top down.
    EXPECT_EQ(std::abs(qFromLittleEndian<qint32>(h + 22)), size.height());
    EXPECT_EQ(qFromLittleEndian<quint16>(h + 28), 24);
    EXPECT_FALSE(QImage::fromData(bmp, "BMP").isNull());
}
