#pragma once
// Files of the checker program: reading in chunks and replacing a file
// atomically, with every write, flush and close checked before the rename.
#include <cstddef>
#include <cstdint>
#include <string>

namespace files {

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

// A new file written beside the target and put in its place by rename, so
// that a reader never sees half a file and a failure leaves the target as
// it was. The new file keeps the target's permission bits.
class AtomicWriter {
public:
    AtomicWriter() = default;
    ~AtomicWriter();
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;

    bool begin(const std::string& target);
    bool write(const char* p, size_t n);
    // Flushes to the disk (unless `durable` is false), closes and renames;
    // false when any step fails (the temporary file is then removed).
    bool commit(bool durable = true);
    // Removes the temporary file.
    void discard();
    bool ok() const { return ok_; }
    const std::string& tempPath() const { return temp_; }
    // The system's text for the first failure.
    const std::string& error() const { return error_; }

private:
    bool fail();
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool ok_ = false;
    std::string error_;
};

// The whole of bytes written atomically to path, without waiting for the
// disk: for a file that is read at once and made anew every time.
bool writeFile(const std::string& path, const std::string& bytes, std::string* error);

} // namespace files
