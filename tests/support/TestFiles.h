#pragma once
// Writing and reading whole files in tests.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Writes the bytes, creating the folders on the way.
inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// The file's bytes; empty when it cannot be read.
inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Makes a socket file at the path: a file no one can read, root included.
inline bool makeSocketFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Opens the other end of a FIFO after five seconds, so that an open or a
// read or write that waits for it is let go (and the test ends) even when it
// blocks: the write end for a reader that waits, or the read end, drained
// until the rescue goes, for a writer.
class FifoRescue {
public:
    enum class Waiting { Reader, Writer };
    FifoRescue(const QString& fifo, Waiting waiting) : name_(QFile::encodeName(fifo))
    {
        thread_ = std::thread([this, waiting] {
            for (int i = 0; i < 50 && !done_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (done_)
                return;
            rescued_ = true;
            const int fd = ::open(name_.constData(), (waiting == Waiting::Reader ? O_WRONLY : O_RDONLY) | O_NONBLOCK);
            char buf[4096];
            while (fd >= 0 && waiting == Waiting::Writer && !done_) {
                if (::read(fd, buf, sizeof buf) <= 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~FifoRescue()
    {
        done_ = true;
        thread_.join();
    }
    bool rescued() const { return rescued_; }

private:
    QByteArray name_;
    std::atomic<bool> done_{false};
    std::atomic<bool> rescued_{false};
    std::thread thread_;
};
