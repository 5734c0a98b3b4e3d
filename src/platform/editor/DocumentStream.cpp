/*
 * Reads a document in two passes, so that a large file need not be held whole in its raw form. The
 * first pass feeds pieces to DocumentScanner, which settles the encoding, the line-break style and
 * the size of the decoded text. The second hands that DocumentScan to DocumentDecoder, which
 * passes UTF-8 text with one style of line break to a sink. Both classes carry state from piece to
 * piece, so pieces must come in file order, with finish called once after the last.
 */
#include "DocumentStream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "CharsetDeclaration.h"
#include "CodePage.h"
#include "PwError.h"
#include "TextFile.h"

namespace pw {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qsizetype kBomSize = 3;
constexpr qint64 kPiece = 1 << 20;

// UTF-8 length of each code page 1251 byte.
const std::array<std::uint8_t, 256>& cp1251Utf8Lengths()
{
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            t[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(codepage::cp1251ToUtf8(QByteArrayView(&c, 1)).size());
        }
        return t;
    }();
    return table;
}

// Length of the bytes without an incomplete UTF-8 sequence at their end
// (one that more bytes could still complete).
qsizetype completeLength(QByteArrayView b)
{
    const qsizetype n = b.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(b[n - back]);
        if ((c & 0xC0) == 0x80)
            continue;   // a continuation byte: look further back
        const int need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return need > back ? n - back : n;
    }
    return n;
}

} // namespace

// The code page 1251 size, the line breaks and UTF-8 validity are gathered side by side, because
// the encoding is known only in finish.
void DocumentScanner::feed(QByteArrayView piece)
{
    if (piece.isEmpty())
        return;
    if (head_.size() < kCharsetScanLimit)
        head_.append(piece.first(std::min<qsizetype>(piece.size(), kCharsetScanLimit - head_.size())));
    const qint64 start = size_;
    size_ += piece.size();

    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    const qsizetype n = piece.size();

    // The UTF-8 size the bytes would have as code page 1251: ASCII eight
    // bytes at a time.
    const auto& lengths = cp1251Utf8Lengths();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        // No high bit set in the eight bytes means they are ASCII, one byte each in UTF-8.
        if ((w & 0x8080808080808080ull) == 0) {
            cp1251Utf8_ += 8;
            continue;
        }
        for (int k = 0; k < 8; ++k)
            cp1251Utf8_ += lengths[p[i + k]];
    }
    for (; i < n; ++i)
        cp1251Utf8_ += lengths[p[i]];

    // Line breaks: CR LF pairs, lone CRs and lone LFs, and the first one's
    // kind; a CR at the end of a piece is settled by the next.
    const char* c = piece.data();
    const char* end = c + n;
    // An LF here completes the pair begun in the previous piece. Moving c past it keeps the loops
    // below from counting it again.
    if (pendingCr_) {
        pendingCr_ = false;
        if (*c == '\n') {
            ++crlf_;
            ++c;
        } else {
            ++cr_;
        }
        if (firstBreak_ == kAfterFirstCr)
            firstBreak_ = int(c > piece.data() ? LineBreak::CrLf : LineBreak::Cr);
    }
    const auto find = [end](const char* from, char ch) {
        const void* q = std::memchr(from, ch, static_cast<std::size_t>(end - from));
        return q ? static_cast<const char*>(q) : end;
    };
    // An LF can be the file's first break only if it comes before this CR, since the CRs are
    // looked at in a second loop.
    const char* nextCr = find(c, '\r');
    for (const char* lf = find(c, '\n'); lf != end; lf = find(lf + 1, '\n')) {
        if (lf > c && lf[-1] == '\r')
            continue;   // counted with its CR
        ++lf_;
        if (firstBreak_ == kNoBreak && lf < nextCr)
            firstBreak_ = int(LineBreak::Lf);
    }
    for (const char* cr = nextCr; cr != end; cr = find(cr + 1, '\r')) {
        if (firstBreak_ == kNoBreak)
            firstBreak_ = cr + 1 < end ? int(cr[1] == '\n' ? LineBreak::CrLf : LineBreak::Cr) : kAfterFirstCr;
        if (cr + 1 == end)
            pendingCr_ = true;
        else if (cr[1] == '\n')
            ++crlf_;
        else
            ++cr_;
    }

    // UTF-8 validity, the byte-order mark aside.
    if (!validUtf8_ && nonAscii_)
        return;
    QByteArrayView body = piece;
    if (start < kBomSize && head_.startsWith(QByteArrayView(kBom, kBomSize)))
        body = piece.sliced(std::min<qsizetype>(piece.size(), kBomSize - start));
    QByteArray joined;
    if (!carry_.isEmpty()) {
        joined = carry_ + body.toByteArray();
        body = joined;
    }
    const qsizetype complete = completeLength(body);
    // The whole body is tested, cut-off tail included, so a file whose one non-ASCII byte is its
    // last is not taken for ASCII.
    if (!nonAscii_ && codepage::hasNonAscii(body))
        nonAscii_ = true;
    if (validUtf8_ && !codepage::isValidUtf8(body.first(complete)))
        validUtf8_ = false;
    // At most 3 bytes, put in front of the next piece so that a character split between two pieces
    // is checked whole.
    carry_ = body.sliced(complete).toByteArray();
}

DocumentScan DocumentScanner::finish()
{
    if (pendingCr_) {
        ++cr_;
        pendingCr_ = false;
    }
    if (firstBreak_ == kAfterFirstCr)
        firstBreak_ = int(LineBreak::Cr);   // CR as the file's last byte
    if (!carry_.isEmpty()) {
        validUtf8_ = false;   // a sequence cut off by the end of the file
        carry_.clear();
    }
    DocumentScan s;
    s.fileSize = size_;
    // A file without line breaks gets CR LF.
    s.lineBreak = firstBreak_ == kNoBreak ? LineBreak::CrLf : LineBreak(firstBreak_);
    const bool bom = head_.startsWith(QByteArrayView(kBom, kBomSize));
    qint64 decoded = 0;
    if (bom) {
        s.encoding = TextEncoding::Utf8Bom;
        s.repair = !validUtf8_;
        decoded = size_ - kBomSize;
        // An allowance for replacements that are longer than the bytes they replace; the size is
        // an estimate in this case.
        if (s.repair)
            decoded += decoded / 8;
    } else if (nonAscii_) {
        s.encoding = validUtf8_ ? TextEncoding::Utf8 : TextEncoding::Cp1251;
        decoded = validUtf8_ ? size_ : cp1251Utf8_;
    } else {
        // Pure ASCII decodes to the same bytes either way, so the declaration in the head decides.
        s.encoding = findCharsetDeclaration(head_).charset == DeclaredCharset::Utf8 ? TextEncoding::Utf8
                                                                                     : TextEncoding::Cp1251;
        decoded = size_;
    }
    // Adjusts the size for breaks that change length. With CR LF, each lone CR or LF grows by one:
    // "a", CR LF, "b", LF, "c" is 6 bytes and becomes 7. With a one-byte style, each CR LF pair
    // shrinks by one.
    switch (s.lineBreak) {
    case LineBreak::CrLf:
        decoded += cr_ + lf_;
        s.uniformBreaks = cr_ + lf_ == 0;
        break;
    case LineBreak::Lf:
        decoded -= crlf_;
        s.uniformBreaks = crlf_ + cr_ == 0;
        break;
    case LineBreak::Cr:
        decoded -= crlf_;
        s.uniformBreaks = crlf_ + lf_ == 0;
        break;
    }
    s.textSize = decoded;
    return s;
}

// Rewrites the breaks of one piece in the style of the scan. When they are uniform already, the
// text goes through uncopied; otherwise the sink gets a view of out_, which the next call reuses,
// so it must not keep the view.
void DocumentDecoder::withBreaks(QByteArrayView text, const Sink& sink)
{
    if (scan_.uniformBreaks) {
        if (!text.isEmpty())
            sink(text);
        return;
    }
    const char* eol = lineBreakBytes(scan_.lineBreak);
    const qsizetype eolLen = static_cast<qsizetype>(std::strlen(eol));
    out_.clear();
    out_.reserve(text.size() + text.size() / 32 + 2);
    const char* p = text.data();
    const char* const end = p + text.size();
    // The break for a CR that ended the previous text is written now, and an LF that belongs to it
    // is swallowed.
    if (pendingCr_) {
        pendingCr_ = false;
        out_.append(eol, eolLen);
        if (p < end && *p == '\n')
            ++p;
    }
    const auto find = [end](const char* from, char ch) {
        const void* q = std::memchr(from, ch, static_cast<std::size_t>(end - from));
        return q ? static_cast<const char*>(q) : end;
    };
    // The next CR and the next LF are both remembered and searched for again only once passed, so
    // text without any CR is not searched to its end at every LF.
    const char* cr = find(p, '\r');
    const char* lf = find(p, '\n');
    while (p < end) {
        const char* brk = std::min(cr, lf);
        out_.append(p, brk - p);
        if (brk == end)
            break;
        p = brk + 1;
        if (brk == cr) {
            if (p == end) {
                pendingCr_ = true;   // its LF may start the next piece
                break;
            }
            if (*p == '\n')
                ++p;
            cr = find(p, '\r');
        }
        // True after a lone LF, and after a pair whose LF was just skipped.
        if (lf < p)
            lf = find(p, '\n');
        out_.append(eol, eolLen);
    }
    if (!out_.isEmpty())
        sink(out_);
}

void DocumentDecoder::feed(QByteArrayView piece, const Sink& sink)
{
    // The mark is dropped by file offset, so it may be spread over several pieces.
    if (offset_ < kBomSize && scan_.encoding == TextEncoding::Utf8Bom) {
        const qsizetype skip = std::min<qsizetype>(piece.size(), kBomSize - offset_);
        offset_ += skip;
        piece = piece.sliced(skip);
    }
    offset_ += piece.size();
    if (piece.isEmpty())
        return;
    if (scan_.encoding == TextEncoding::Cp1251) {
        withBreaks(codepage::cp1251ToUtf8(piece), sink);
    } else if (scan_.repair) {
        // Repair needs whole sequences: an incomplete one at the end waits in carry_ for the next
        // piece, or for finish.
        carry_.append(piece.data(), piece.size());
        const qsizetype complete = completeLength(carry_);
        const QByteArray text = repairUtf8(QByteArrayView(carry_).first(complete));
        carry_.remove(0, complete);
        withBreaks(text, sink);
    } else {
        withBreaks(piece, sink);
    }
}

void DocumentDecoder::finish(const Sink& sink)
{
    // The cut-off sequence goes first: withBreaks writes a pending CR's break ahead of it, which
    // keeps the order of the file.
    if (!carry_.isEmpty()) {
        const QByteArray text = repairUtf8(carry_);
        carry_.clear();
        withBreaks(text, sink);
    }
    if (pendingCr_) {
        pendingCr_ = false;
        sink(QByteArrayView(lineBreakBytes(scan_.lineBreak)));
    }
}

namespace {

// Returns the number of bytes read. The buffer is reused, so `take` must not keep the view it is
// given.
template <typename Take>
qint64 readPieces(FileReader& f, Take take)
{
    QByteArray buffer(kPiece, Qt::Uninitialized);
    qint64 total = 0;
    while (const qint64 got = f.read(buffer.data(), kPiece)) {
        total += got;
        take(QByteArrayView(buffer.constData(), got));
    }
    return total;
}

} // namespace

DocumentScan scanDocumentFile(const QString& path)
{
    FileReader f(path);
    DocumentScanner scanner;
    readPieces(f, [&](QByteArrayView piece) { scanner.feed(piece); });
    return scanner.finish();
}

void readDocumentFile(const QString& path, const DocumentScan& scan, const std::function<void(QByteArrayView)>& sink)
{
    FileReader f(path);
    DocumentDecoder decoder(scan);
    const qint64 total = readPieces(f, [&](QByteArrayView piece) { decoder.feed(piece, sink); });
    // By now the sink has received text, so a caller that catches this must discard what it
    // collected.
    if (total != scan.fileSize)
        throw PwError(fileOpenError(path, QStringLiteral("Файл изменился, пока его читали.")));
    decoder.finish(sink);
}

} // namespace pw
