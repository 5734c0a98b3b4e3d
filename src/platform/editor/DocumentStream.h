#pragma once
// A document file read in pieces, so that loading never holds the whole
// file, nor a decoded copy of it, beside the editor's own text.
//
// The first pass (DocumentScanner) settles what decodeDocument settles from
// the whole bytes: encoding and line-break style, and the exact size of the
// text in UTF-8 with its line breaks made uniform. The second pass
// (DocumentDecoder) hands out that text piece by piece. Pieces may split a
// UTF-8 sequence or a CR LF pair anywhere.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

#include "DocumentText.h"

namespace pw {

struct DocumentScan {
    TextEncoding encoding = TextEncoding::Cp1251;
    LineBreak lineBreak = LineBreak::CrLf;
    qint64 fileSize = 0;
    // Bytes of the decoded text, line breaks made uniform (exact, except for
    // a damaged UTF-8 file with byte-order mark, where it is an estimate).
    qint64 textSize = 0;
    // Every line break is already of the file's style.
    bool uniformBreaks = true;
    // A file with byte-order mark whose bytes are not all valid UTF-8: the
    // invalid bytes are read as code page 1251 characters.
    bool repair = false;
};

class DocumentScanner {
public:
    void feed(QByteArrayView piece);
    DocumentScan finish();

private:
    QByteArray head_;          // the first bytes: byte-order mark, declaration
    QByteArray carry_;         // an incomplete UTF-8 sequence at a piece's end
    qint64 size_ = 0;
    qint64 cp1251Utf8_ = 0;    // the UTF-8 size were the bytes code page 1251
    qint64 crlf_ = 0, cr_ = 0, lf_ = 0;
    bool pendingCr_ = false;   // the last piece ended with CR
    bool validUtf8_ = true, nonAscii_ = false;
    static constexpr int kNoBreak = -1, kAfterFirstCr = -2;
    int firstBreak_ = kNoBreak;   // LineBreak of the first break
};

class DocumentDecoder {
public:
    using Sink = std::function<void(QByteArrayView text)>;
    explicit DocumentDecoder(const DocumentScan& scan) : scan_(scan) {}
    // The text of the next piece to `sink` (a valid UTF-8 file whose line
    // breaks are uniform passes its bytes on as they are).
    void feed(QByteArrayView piece, const Sink& sink);
    // What the last pieces left.
    void finish(const Sink& sink);

private:
    void withBreaks(QByteArrayView text, const Sink& sink);

    DocumentScan scan_;
    qint64 offset_ = 0;        // bytes of the file fed so far
    QByteArray carry_;
    QByteArray out_;
    bool pendingCr_ = false;
};

// Both passes over a file, in pieces. `sink` gets the text piece by piece.
// Throws PwError naming the file when it cannot be read, or when it is not
// the same size in the second pass.
DocumentScan scanDocumentFile(const QString& path);
void readDocumentFile(const QString& path, const DocumentScan& scan,
                      const std::function<void(QByteArrayView)>& sink);

} // namespace pw
