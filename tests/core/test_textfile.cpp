// Whole-file reads: every file that is not a regular one is refused with the
// file-open error at once, a FIFO included, and a file beyond the size limit
// is refused before it is read.
#include "PwError.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <cerrno>

using namespace pw;

namespace {

// The reason expected for whatever exists but is neither a regular file nor a directory; a
// directory gets the system's own EISDIR text.
const QString kNotRegular = QStringLiteral("Это не обычный файл");

QString openError(const QString& path, const QString& reason)
{
    // Both values go into one arg() call, which fills the places in a single pass: a path that
    // itself contains %2 is left as it is.
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

// The message of the read's error, or "read" when it read.
QString readMessage(const QString& path, qint64 maxSize = kMaxReadSize)
{
    // A read that succeeds gives a word no error message equals, so an unexpected success shows up
    // as a plain mismatch in the caller's comparison.
    try {
        readFileBytes(path, maxSize);
        return QStringLiteral("read");
    } catch (const PwError& e) {
        return e.message();
    }
}

bool makeSparse(const QString& path, qint64 size)
{
    QFile f(path);
    // resize() extends the new file without writing data, so even a gigabyte takes next to no time
    // or disk space. Opening with WriteOnly empties an existing file first.
    return f.open(QIODevice::WriteOnly) && f.resize(size);
}

// At namespace scope because Qt takes the message handler as a plain function pointer, which
// cannot carry captured state.
QStringList messages;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    messages << text;
}

} // namespace

TEST(TextFile, FilesThatAreNotRegularAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("fifo.htm");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socket = dir.filePath("s.htm");
    ASSERT_TRUE(makeSocketFile(socket));
    const QString link = dir.filePath("link.htm");
    ASSERT_TRUE(QFile::link(fifo, link));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.htm")));

    struct Case {
        const char* name;
        QString path;
        QString reason;
    };
    // The name with a zero must be reported as missing: cut at the zero, as a C string is, it
    // would name folder.htm, which exists, and give the directory's error instead.
    const Case cases[] = {
        {"missing", dir.filePath("missing.htm"), pw::systemErrorText(ENOENT)},
        {"zero in the name", dir.filePath(QStringLiteral("folder.htm") + QChar(u'\0') + "x"), pw::systemErrorText(ENOENT)},
        {"directory", dir.filePath("folder.htm"), pw::systemErrorText(EISDIR)},
        {"fifo", fifo, kNotRegular},
        {"link to a fifo", link, kNotRegular},
        {"socket", socket, kNotRegular},
        {"endless device", "/dev/zero", kNotRegular},
        {"empty device", "/dev/null", kNotRegular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening a FIFO for reading can block until a writer comes. The rescue is set up before
        // the read, so a blocked read fails the check below and does not hang the run.
        FifoRescue rescue(fifo, FifoRescue::Waiting::Reader);
        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
        const QString message = readMessage(c.path);
        // The previous handler is back before the checks, so only what the read itself prints is
        // collected.
        qInstallMessageHandler(previous);
        EXPECT_EQ(message, openError(c.path, c.reason));
        EXPECT_FALSE(rescue.rescued()) << "the read waited for a writer";
        EXPECT_EQ(messages, QStringList()) << "printed on the console";
    }
}

TEST(TextFile, FilesBeyondTheLimitAreRefusedUnread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qint64 kMegabyte = 1 << 20;
    const QString small = dir.filePath("small.htm");
    ASSERT_TRUE(makeSparse(small, kMegabyte));
    // The limit is inclusive: 1048576 bytes are read, and the holes come back as zeros; one byte
    // more is refused.
    EXPECT_EQ(readFileBytes(small, kMegabyte), QByteArray(kMegabyte, '\0'));
    ASSERT_TRUE(makeSparse(small, kMegabyte + 1));
    EXPECT_EQ(readMessage(small, kMegabyte), openError(small, "Файл слишком велик (больше 1 МБ)"));

    // A gigabyte with no blocks behind it: refused at once, nothing read.
    const QString huge = dir.filePath("huge.htm");
    // Read without an explicit limit, so the default one of 256 MB applies.
    ASSERT_TRUE(makeSparse(huge, qint64(1) << 30));
    EXPECT_EQ(readMessage(huge), openError(huge, "Файл слишком велик (больше 256 МБ)"));

    const QString list = dir.filePath("CP.txt");
    // The line reader has a smaller limit of its own: this file is one byte over it and far below
    // the default of whole-file reads.
    ASSERT_TRUE(makeSparse(list, kMaxDataFileSize + 1));
    try {
        readCp1251Lines(list);
        // Without this line a read that throws nothing would pass the test.
        ADD_FAILURE() << "read";
    } catch (const PwError& e) {
        EXPECT_EQ(e.message(), openError(list, "Файл слишком велик (больше 16 МБ)"));
    }
}

TEST(TextFile, UnreadableFileGivesTheSystemReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Other users may pass through the folder. Without that, the refusal would come from the
    // folder, with the same EACCES, and say nothing about the file.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner | QFileDevice::ExeOther));
    const QString path = dir.filePath("locked.htm");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    ASSERT_TRUE(f.setPermissions(QFileDevice::WriteOwner));
    const auto refused = [&path] { return readMessage(path) == openError(path, pw::systemErrorText(EACCES)); };
    // Root reads a file whatever its permission bits say, so as root the same check runs as
    // another user, and its result comes back as a number, 0 for the expected message.
    if (::geteuid() != 0) {
        EXPECT_TRUE(refused());
        return;
    }
    EXPECT_EQ(filetest::runAsNobody([&] { return refused() ? 0 : 1; }), 0);
}
