// Loading a document in pieces: the scan settles what decodeDocument settles
// from the whole bytes, and the pieces join to the same text with uniform
// line breaks, wherever the pieces split the file; the editor's load over
// an open text replaces it, and a file that cannot be read changes nothing.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DocumentStream.h"
#include "EditorTestSupport.h"
#include "FileTestSupport.h"
#include "PwError.h"

#include <algorithm>

using namespace pw;

namespace {

// The whole-file reading: decoded, then every break made the first one's.
QByteArray wholeFileText(const QByteArray& bytes, DecodedDocument* doc)
{
    *doc = decodeDocument(bytes);
    QByteArray t = doc->utf8;
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    t.replace("\n", lineBreakBytes(doc->lineBreak));
    return t;
}

struct Pieces {
    DocumentScan scan;
    QByteArray text;
};

Pieces inPieces(const QByteArray& bytes, qsizetype piece)
{
    DocumentScanner scanner;
    for (qsizetype i = 0; i < bytes.size(); i += piece)
        scanner.feed(QByteArrayView(bytes).sliced(i, std::min(piece, bytes.size() - i)));
    Pieces out;
    out.scan = scanner.finish();
    DocumentDecoder decoder(out.scan);
    const auto sink = [&](QByteArrayView text) { out.text += text; };
    for (qsizetype i = 0; i < bytes.size(); i += piece)
        decoder.feed(QByteArrayView(bytes).sliced(i, std::min(piece, bytes.size() - i)), sink);
    decoder.finish(sink);
    return out;
}

const QByteArray kCyrillic1251("\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0! \x80 \x85");   // "Привет, мир! € …"
const QByteArray kCyrillicUtf8("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe2\x82\xac \xf0\x9f\x98\x80");

} // namespace

TEST(DocumentStream, PiecesGiveTheWholeFileReading)
{
    const QByteArray bom("\xEF\xBB\xBF");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"ascii without break", "<p>plain</p>"},
        {"ascii, CR LF", "<p>\r\none\r\ntwo\r\n"},
        {"ascii, LF first, mixed", "a\nb\r\nc\rd\n\r\ne"},
        {"ascii, CR first, mixed", "a\rb\r\nc\nd\r"},
        {"CR as last byte", "a\r\nb\r"},
        {"only breaks", "\r\n\r\n\n\r\r"},
        {"ascii with utf-8 declaration", "<meta charset=\"utf-8\">\n<p>x</p>\n"},
        {"1251", kCyrillic1251 + "\r\n" + kCyrillic1251 + "\n" + kCyrillic1251},
        {"utf-8", kCyrillicUtf8 + "\n" + kCyrillicUtf8 + "\r\n" + kCyrillicUtf8},
        {"utf-8 cut short at the end", kCyrillicUtf8 + "\n\xd0"},
        {"utf-8 with bom", bom + kCyrillicUtf8 + "\r\n" + kCyrillicUtf8},
        {"bom only", bom},
        {"damaged utf-8 with bom", bom + kCyrillicUtf8 + "\xff\xd0\r\n" + kCyrillic1251 + "\xe2\x82"},
        {"long plain runs", QByteArray(37, 'x') + "\r\n" + QByteArray(64, 'y') + "\n" + kCyrillicUtf8 + QByteArray(19, 'z')},
    };
    for (const auto& c : cases) {
        DecodedDocument doc;
        const QByteArray expected = wholeFileText(c.bytes, &doc);
        for (const qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(5), qsizetype(8),
                                      qsizetype(13), qsizetype(1) << 20}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece);
            const Pieces p = inPieces(c.bytes, piece);
            EXPECT_EQ(p.scan.encoding, doc.encoding);
            EXPECT_EQ(p.scan.lineBreak, doc.lineBreak);
            EXPECT_EQ(p.scan.fileSize, c.bytes.size());
            EXPECT_EQ(p.text, expected);
            if (!p.scan.repair) {
                EXPECT_EQ(p.scan.textSize, expected.size());
            }
        }
    }
}

TEST(DocumentStream, EditorLoadReplacesTheTextAndAFailedLoadKeepsIt)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("page.htm");
    // Pieces of the reading split this page many times over.
    QByteArray bytes;
    for (int i = 0; i < 40000; ++i)
        bytes += kCyrillic1251 + (i % 3 ? "\n" : "\r\n");
    writeBytes(page, bytes);

    DecodedDocument doc;
    const QByteArray expected = wholeFileText(bytes, &doc);
    // Into an empty editor (piece by piece) and over a text (read whole).
    TSynEdit fresh;
    fresh.loadFromFile(page);
    EXPECT_EQ(fresh.textBytes(0, fresh.SendScintilla(QsciScintillaBase::SCI_GETLENGTH)), expected);
    TSynEdit ed;
    ed.setLines({QStringLiteral("old text"), QStringLiteral("second line")});
    ed.loadFromFile(page);
    EXPECT_EQ(ed.textBytes(0, ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH)), expected);
    EXPECT_EQ(ed.encoding(), TextEncoding::Cp1251);
    EXPECT_EQ(ed.lineBreak(), LineBreak::CrLf);
    EXPECT_EQ(ed.lineCount(), 40000);
    EXPECT_FALSE(ed.canUndo());

    // A folder and a missing file: the error names the file, the text stays.
    for (const QString& bad : {dir.path(), dir.filePath("missing.htm")}) {
        EXPECT_THROW(ed.loadFromFile(bad), PwError);
        EXPECT_EQ(ed.textBytes(0, ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH)), expected);
    }
}
