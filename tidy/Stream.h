#pragma once
// Byte streams between the page and libtidy: the page is read in chunks
// (never held whole) and optionally converted on the way; libtidy's output
// is converted back, handed on in chunks for a look at its content and
// written to the new file as it comes.
#include <tidy.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pw::tidy::files {
class Reader;
}
namespace pw::fileio {
class AtomicWriter;
}

namespace pw::tidy::stream {

// Receives a stream of chunks.
class Tap {
public:
    virtual ~Tap() = default;
    virtual void feed(const char* p, size_t n) = 0;
    virtual void finish() = 0;
};

// What a source does to the page's bytes before libtidy reads them.
enum class Transform {
    None,
    Cp1251ToUtf8,   // code page 1251 bytes as UTF-8
    BlankDoctypes,  // every "<!DOCTYPE ...>" turned into blanks, line breaks kept
};

class Source {
public:
    // Bytes from a file (rewound first) or from memory; the first `skip`
    // bytes are left out.
    Source(files::Reader* file, std::string_view memory, size_t skip, Transform transform);
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    TidyInputSource* get() { return &source_; }
    bool failed() const { return failed_; }

private:
    static int TIDY_CALL getByte(void* self);
    static void TIDY_CALL ungetByte(void* self, byte b);
    static Bool TIDY_CALL atEnd(void* self);
    bool refill();
    void transform(const char* p, size_t n);

    files::Reader* file_;
    std::string_view memory_;
    size_t memoryPos_ = 0;
    size_t skip_;
    Transform transform_;
    TidyInputSource source_{};
    std::vector<char> raw_;
    std::string out_;
    const unsigned char* next_ = nullptr;  // the bytes of out_ not yet read
    const unsigned char* last_ = nullptr;
    std::string unget_;
    bool end_ = false;
    bool failed_ = false;
    // doctype blanking
    size_t matched_ = 0;
    std::string held_;
    bool inDoctype_ = false;
};

// How libtidy's UTF-8 output becomes the page's bytes.
enum class Encode {
    Utf8,     // as it is
    Bytes,    // U+0000-U+00FF as single bytes, anything above as "&#N;"
    Utf16LE,  // UTF-16 with its byte-order mark
    Utf16BE,
};

class Sink {
public:
    // Writes the converted output after `prefix` to the writer, up to `cap`
    // bytes; past that it only counts. The tap gets the output as UTF-8
    // for UTF-16 pages and as the written bytes otherwise.
    Sink(Encode encode, const std::string& prefix, uint64_t cap, pw::fileio::AtomicWriter* writer, Tap* tap);
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    TidyOutputSink* get() { return &sink_; }
    void finish();
    bool overCap() const { return overCap_; }
    uint64_t size() const { return total_; }

private:
    static void TIDY_CALL putByte(void* self, byte b);
    void flush();
    void write(std::string_view bytes);

    Encode encode_;
    uint64_t cap_;
    pw::fileio::AtomicWriter* writer_;
    Tap* tap_;
    TidyOutputSink sink_{};
    std::vector<char> buf_;
    size_t len_ = 0;
    std::string carry_;  // a UTF-8 sequence cut by the end of a chunk
    std::string out_;
    uint64_t total_ = 0;
    bool overCap_ = false;
};

} // namespace pw::tidy::stream
