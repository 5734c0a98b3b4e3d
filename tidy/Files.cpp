#include "Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

Reader::~Reader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Reader::open(const std::string& path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    size_ = st.st_size;
    return true;
}

long Reader::read(char* buf, size_t n)
{
    for (;;) {
        const ssize_t r = ::read(fd_, buf, n);
        if (r >= 0)
            return long(r);
        if (errno != EINTR) {
            failed_ = true;
            return -1;
        }
    }
}

void Reader::rewind()
{
    if (::lseek(fd_, 0, SEEK_SET) != 0)
        failed_ = true;
}

AtomicWriter::~AtomicWriter()
{
    discard();
}

bool AtomicWriter::fail()
{
    if (error_.empty())
        error_ = std::strerror(errno);
    ok_ = false;
    return false;
}

bool AtomicWriter::begin(const std::string& target)
{
    target_ = target;
    temp_ = target + ".XXXXXX";
    // mkostemp creates exclusively and so never follows a link.
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temp_.clear();
        return fail();
    }
    ok_ = true;
    mode_t mode;
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd_, mode) != 0)
        return fail();
    return true;
}

bool AtomicWriter::write(const char* p, size_t n)
{
    while (ok_ && n > 0) {
        const ssize_t w = ::write(fd_, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        p += w;
        n -= size_t(w);
    }
    return ok_;
}

bool AtomicWriter::commit(bool durable)
{
    if (fd_ < 0)
        return false;
    bool good = ok_;
    if (good && durable && ::fsync(fd_) != 0)
        good = fail();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && good)
        good = fail();
    if (good && ::rename(temp_.c_str(), target_.c_str()) != 0)
        good = fail();
    if (!good)
        ::unlink(temp_.c_str());
    temp_.clear();
    return good;
}

void AtomicWriter::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    ok_ = false;
}

bool writeFile(const std::string& path, const std::string& bytes, std::string* error)
{
    AtomicWriter w;
    const bool good = w.begin(path) && w.write(bytes.data(), bytes.size()) && w.commit(false);
    if (!good && error)
        *error = w.error();
    return good;
}

} // namespace files
