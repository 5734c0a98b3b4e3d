/*
 * Connects libtidy's byte callbacks to files and memory, converting the data on the way. Source
 * reads chunks from a file or a memory block, passes them through a transform and hands out single
 * bytes, pushed-back ones first. Sink collects the bytes libtidy writes, re-encodes them chunk by
 * chunk and passes them to an optional writer and an optional tap. Both register their own address
 * with libtidy, so an object must not move while in use. Sink's finish has to follow the last
 * byte, or the buffered rest is lost.
 */
#include "Stream.h"

#include "AtomicWrite.h"
#include "Files.h"
#include "Text.h"

#include <algorithm>
#include <cstring>

namespace pw::tidy::stream {
namespace {

constexpr size_t kChunk = 64 * 1024;

unsigned char lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

Source::Source(files::Reader* file, std::string_view memory, size_t skip, Transform transform)
    : file_(file), memory_(memory), skip_(skip), transform_(transform)
{
    if (file_)
        file_->rewind();
    tidyInitSource(&source_, this, getByte, ungetByte, atEnd);
    if (file_)
        raw_.resize(kChunk);
    // Cyrillic letters grow from one byte in CP1251 to two in UTF-8, hence twice the chunk.
    out_.reserve(kChunk * 2);
}

bool Source::refill()
{
    out_.clear();
    next_ = last_ = nullptr;
    // A chunk may yield nothing, when it is skipped or held back whole, so reading goes on: an
    // empty out_ has to mean the end.
    while (out_.empty() && !end_) {
        const char* p;
        size_t n;
        if (file_) {
            const long r = file_->read(raw_.data(), raw_.size());
            if (r < 0)
                failed_ = true;
            // An error ends the input just as the end of the file does; only failed_ tells them
            // apart.
            if (r <= 0) {
                end_ = true;
                break;
            }
            p = raw_.data();
            n = size_t(r);
        } else {
            n = std::min(kChunk, memory_.size() - memoryPos_);
            if (n == 0) {
                end_ = true;
                break;
            }
            p = memory_.data() + memoryPos_;
            memoryPos_ += n;
        }
        if (skip_ > 0) {
            const size_t s = std::min(skip_, n);
            skip_ -= s;
            p += s;
            n -= s;
        }
        transform(p, n);
    }
    // The start of a keyword that the input never completed, such as "<!doc", was plain text after
    // all.
    if (end_ && !held_.empty()) {
        out_ += held_;
        held_.clear();
    }
    next_ = reinterpret_cast<const unsigned char*>(out_.data());
    last_ = next_ + out_.size();
    return !out_.empty();
}

void Source::transform(const char* p, size_t n)
{
    switch (transform_) {
    case Transform::None:
        out_.append(p, n);
        return;
    case Transform::Cp1251ToUtf8:
        text::appendCp1251AsUtf8(out_, reinterpret_cast<const unsigned char*>(p), n);
        return;
    // Overwrites doctypes with blanks and keeps tabs and line breaks, so byte count and line
    // numbers stay the same. The match state lives in members, as a keyword may be split between
    // chunks.
    case Transform::BlankDoctypes: {
        static constexpr std::string_view key = "<!doctype";
        for (size_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            if (inDoctype_) {
                out_ += c == '\r' || c == '\n' || c == '\t' ? char(c) : ' ';
                if (c == '>')
                    inDoctype_ = false;
                continue;
            }
            // No deeper fallback is needed, since '<' occurs only at the start of the key: in
            // "<<!doctype" the first '<' is released and the second begins a new match.
            if (matched_ > 0 && lower(c) != static_cast<unsigned char>(key[matched_])) {
                // the held bytes start no doctype
                out_ += held_;
                held_.clear();
                matched_ = 0;
            }
            if (lower(c) == static_cast<unsigned char>(key[matched_])) {
                held_ += char(c);
                if (++matched_ == key.size()) {
                    out_.append(key.size(), ' ');
                    held_.clear();
                    matched_ = 0;
                    inDoctype_ = true;
                }
                continue;
            }
            out_ += char(c);
        }
        return;
    }
    }
}

int TIDY_CALL Source::getByte(void* self)
{
    auto* s = static_cast<Source*>(self);
    if (!s->unget_.empty()) {
        const auto c = static_cast<unsigned char>(s->unget_.back());
        s->unget_.pop_back();
        return c;
    }
    if (s->next_ == s->last_ && !s->refill())
        return int(EndOfStream);
    return *s->next_++;
}

void TIDY_CALL Source::ungetByte(void* self, byte b)
{
    auto* s = static_cast<Source*>(self);
    // Stepping back works only while the byte is still in out_. After a refill it goes to unget_,
    // which getByte empties from the back.
    if (s->unget_.empty() && s->next_ && s->next_ > reinterpret_cast<const unsigned char*>(s->out_.data())
        && s->next_[-1] == b)
        --s->next_;
    else
        s->unget_ += char(b);
}

Bool TIDY_CALL Source::atEnd(void* self)
{
    auto* s = static_cast<Source*>(self);
    if (!s->unget_.empty() || s->next_ != s->last_)
        return no;
    // Only a read can tell whether more follows; the bytes it brings stay ready for getByte.
    return s->refill() ? no : yes;
}

Sink::Sink(Encode encode, const std::string& prefix, uint64_t cap, pw::fileio::AtomicWriter* writer, Tap* tap)
    : encode_(encode), cap_(cap), writer_(writer), tap_(tap)
{
    tidyInitSink(&sink_, this, putByte);
    buf_.resize(kChunk);
    std::string start = prefix;
    if (encode_ == Encode::Utf16LE)
        start += "\xff\xfe";
    else if (encode_ == Encode::Utf16BE)
        start += "\xfe\xff";
    if (!start.empty()) {
        // The tap is never given UTF-16, so it gets no prefix in those modes.
        if (tap_ && encode_ != Encode::Utf16LE && encode_ != Encode::Utf16BE)
            tap_->feed(start.data(), start.size());
        write(start);
    }
}

void TIDY_CALL Sink::putByte(void* self, byte b)
{
    auto* s = static_cast<Sink*>(self);
    s->buf_[s->len_++] = char(b);
    if (s->len_ == kChunk)
        s->flush();
}

void Sink::write(std::string_view bytes)
{
    // Counts dropped bytes too. With a cap of 100, pieces of 60 and 50 bytes leave 60 written: the
    // piece that crosses the cap is dropped whole, and so is everything after it.
    total_ += bytes.size();
    if (overCap_ || total_ > cap_) {
        overCap_ = true;
        return;
    }
    if (writer_)
        writer_->write(bytes);
}

void Sink::flush()
{
    if (len_ == 0)
        return;
    const std::string_view chunk(buf_.data(), len_);
    len_ = 0;
    if (encode_ == Encode::Utf8) {
        if (tap_)
            tap_->feed(chunk.data(), chunk.size());
        write(chunk);
        return;
    }
    std::string in = carry_;
    carry_.clear();
    in.append(chunk);
    out_.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const size_t n = in.size();
    size_t done = 0;
    for (size_t i = 0; i < n;) {
        if (p[i] < 0x80 && encode_ == Encode::Bytes) {
            // ASCII runs as they are
            size_t j = i;
            while (j < n && p[j] < 0x80)
                ++j;
            out_.append(in, i, j - i);
            i = j;
            done = i;
            continue;
        }
        char32_t cp;
        const int len = text::decodeUtf8(p + i, n - i, &cp);
        if (len == 0) {
            // a sequence cut by the chunk waits for the next one
            const unsigned char c = p[i];
            // Length announced by the lead byte. E2 82 at the end of a chunk wants 3 bytes and has
            // 2, so it waits in carry_.
            const size_t want = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
            if (want > n - i)
                break;
            // not from libtidy's encoder: keep the byte
            if (encode_ == Encode::Bytes)
                out_ += char(c);
            else
                text::appendUtf16(out_, 0xFFFD, encode_ == Encode::Utf16BE);
            ++i;
            done = i;
            continue;
        }
        if (encode_ == Encode::Bytes) {
            // U+00E9 becomes the single byte E9, while U+20AC does not fit and becomes &#8364;.
            if (cp <= 0xFF)
                out_ += char(cp);
            else
                out_ += "&#" + std::to_string(uint32_t(cp)) + ';';
        } else {
            text::appendUtf16(out_, cp, encode_ == Encode::Utf16BE);
        }
        i += size_t(len);
        done = i;
    }
    if (done < n)
        carry_.assign(in, done, n - done);
    // In the UTF-16 modes the tap gets the UTF-8 input, without the part carried over.
    if (tap_) {
        if (encode_ == Encode::Bytes)
            tap_->feed(out_.data(), out_.size());
        else
            tap_->feed(in.data(), done);
    }
    write(out_);
}

void Sink::finish()
{
    flush();
    // No more bytes will complete the sequence, so each one left is written as it is or as U+FFFD.
    if (!carry_.empty()) {
        // an unfinished sequence at the very end
        out_.clear();
        for (char c : carry_) {
            if (encode_ == Encode::Bytes)
                out_ += c;
            else
                text::appendUtf16(out_, 0xFFFD, encode_ == Encode::Utf16BE);
        }
        if (tap_ && encode_ == Encode::Bytes)
            tap_->feed(out_.data(), out_.size());
        carry_.clear();
        write(out_);
    }
    if (tap_)
        tap_->finish();
}

} // namespace pw::tidy::stream
