/*
 * Reads a regular file in pieces through a POSIX descriptor the object owns until it is destroyed;
 * a read error or failed rewind sets a flag that nothing here clears.
 */
#include "Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pw::tidy::files {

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
    // Checks the opened descriptor, not the path, so the file tested is the file read.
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
        // A signal that came before any data only repeats the call.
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

} // namespace pw::tidy::files
