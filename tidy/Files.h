#pragma once
// Reading the checker program's page in chunks. Its writes are the core
// library's (AtomicWrite.h).
#include <cstddef>
#include <cstdint>
#include <string>

namespace pw::tidy::files {

// A file read front to back in chunks.
class Reader {
public:
    Reader() = default;
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // False when the path cannot be opened or is not a regular file.
    bool open(const std::string& path);
    int64_t size() const { return size_; }
    // Bytes read into buf (0 at the end); -1 on a read error.
    long read(char* buf, size_t n);
    void rewind();
    bool failed() const { return failed_; }

private:
    int fd_ = -1;
    int64_t size_ = 0;
    bool failed_ = false;
};

} // namespace pw::tidy::files
