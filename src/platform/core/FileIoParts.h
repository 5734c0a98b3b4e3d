#pragma once
// Small pieces shared by the plain C++ file writes (AtomicWrite.cpp,
// WriteBackup.cpp); not for use elsewhere.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace pw::fileio::detail {

// A file descriptor closed on every path out of a scope, unless released
// for a checked close.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Gives the descriptor up without closing it.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes and returns 0, or the errno of a failed close.
    int close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// 64-bit FNV-1a over bytes fed piece by piece.
class Hash {
public:
    void add(const char* p, size_t n)
    {
        uint64_t h = h_;
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(p[i]);
            h *= 1099511628211ull;
        }
        h_ = h;
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

// Writes the bytes at *offset (advanced), or at the current position when
// offset is null; 0 on success, else errno.
inline int writeAll(int fd, const char* p, size_t left, off_t* offset)
{
    while (left > 0) {
        const ssize_t n = offset ? ::pwrite(fd, p, left, *offset) : ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        p += n;
        left -= size_t(n);
        if (offset)
            *offset += n;
    }
    return 0;
}

inline std::string joined(const std::string& dir, const std::string& name)
{
    return dir == "/" ? dir + name : dir + '/' + name;
}

// The folder of an absolute path and its last name.
inline std::string dirName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

inline std::string baseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Six letters and digits from the system's random source.
inline std::string randomName()
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != ssize_t(sizeof bits)) {
        static uint64_t counter = 0;
        bits = (uint64_t(::getpid()) << 32) ^ uint64_t(::time(nullptr)) ^ (++counter * 0x9E3779B97F4A7C15ull);
    }
    std::string s;
    for (int i = 0; i < 6; ++i, bits /= 36)
        s += kDigits[bits % 36];
    return s;
}

// A new file with a unique name made of `prefix` in `dir` (O_EXCL, so it
// never follows a link); the fd or -1 with errno set.
inline int createUnique(const std::string& dir, const std::string& prefix, mode_t mode, int access, std::string* created)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = joined(dir, prefix + randomName());
        const int fd = ::open(path.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            *created = path;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// A file name short enough to take a prefix and a suffix, cut before a
// character, not inside one.
inline std::string shortened(std::string name)
{
    constexpr size_t kMax = 180;
    if (name.size() <= kMax)
        return name;
    size_t n = kMax;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    name.resize(n);
    return name;
}

inline void syncDirectory(const std::string& dir)
{
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());    // the rename is already done; a failure here changes nothing
}

// Reads the whole of `in` from its start and writes it to `out`, at its
// start (positioned) or at its current position, adding the bytes to
// `hash` when one is given; 0 or errno.
inline int copyContents(int in, int out, bool positioned, Hash* hash = nullptr)
{
    std::vector<char> buffer(1 << 18);
    off_t from = 0;
    off_t to = 0;
    for (;;) {
        const ssize_t n = ::pread(in, buffer.data(), buffer.size(), from);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        from += n;
        if (hash)
            hash->add(buffer.data(), size_t(n));
        if (const int e = writeAll(out, buffer.data(), size_t(n), positioned ? &to : nullptr))
            return e;
    }
}

} // namespace pw::fileio::detail
