/*
 * Lets a test print into a PDF file and then ask external programs what came out. The function
 * made by output() directs the printer to the file; text, fonts, page count and page size are then
 * read through run(), while render() makes an image whose pixels inkBox(), countNear() and
 * countColoured() measure. Nothing is kept between calls, so a query starts a new process on the
 * file, and printing must be finished by then. A failing program raises no error here, only empty
 * or partial results, so toolsPresent() is the way to find out beforehand that a tool is missing.
 */
#pragma once
// Reading printed PDF files back with poppler's tools.
#include <QColor>
#include <QFileInfo>
#include <QRect>
#include <QSizeF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <QImage>
#include <QPrinter>
#include <functional>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pdf {

// Sends a print job to a PDF file.
inline std::function<void(QPrinter&)> output(const QString& file)
{
    // The name is captured by value, so the function stays usable after the caller's string is
    // gone.
    return [file](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    };
}

inline QString run(const QString& program, const QStringList& args, bool* ok = nullptr)
{
    QProcess p;
    p.start(program, args);
    // False on a failed start, a crash, a nonzero exit code or more than 30 seconds. The output is
    // returned even then.
    const bool done = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool toolsPresent()
{
    for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm", "pdffonts"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return false;
    return true;
}

// One "Key: value" line of pdfinfo.
inline QString info(const QString& file, const QString& key)
{
    const QString out = run(QStringLiteral("pdfinfo"), {file});
    // The key is escaped and tied to the start of a line, so it cannot match in the middle of
    // another entry.
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(key)),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(out);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

inline int pages(const QString& file)
{
    // Gives 0 when the entry is missing, since an empty string converts to 0.
    return info(file, QStringLiteral("Pages")).toInt();
}

// Page size in millimetres ("Page size: 595.276 x 841.89 pts (A4)").
inline QSizeF pageSizeMm(const QString& file)
{
    const QString s = info(file, QStringLiteral("Page size"));
    const QRegularExpression re(QStringLiteral("([0-9.]+) x ([0-9.]+) pts"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return {};
    // A point is 1/72 inch: 595.276 * 25.4 / 72 is about 210 mm.
    return QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72);
}

// Text of one page (0: every page).
inline QString text(const QString& file, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // The final dash sends the text to standard output, where run() picks it up.
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << file << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

inline QString fonts(const QString& file)
{
    return run(QStringLiteral("pdffonts"), {file});
}

// One page rendered at `dpi`.
inline QImage render(const QString& file, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // With -singlefile the name gets no page number, so the result is exactly page.png. It is
    // loaded before the temporary directory is removed on return.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-singlefile"), QStringLiteral("-png"), file, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Bounding box of every pixel that is not (nearly) white.
inline QRect inkBox(const QImage& img)
{
    // Starts null, and uniting with a null rectangle gives the other one, so a blank page returns
    // a null box.
    QRect box;
    for (int y = 0; y < img.height(); ++y) {
        // Reading rows as QRgb needs a 32-bit image, which render() provides.
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = row[x];
            if (qRed(c) < 230 || qGreen(c) < 230 || qBlue(c) < 230)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Pixels close to `colour` (strokes of a coloured glyph).
inline int countNear(const QImage& img, QColor colour, int tolerance = 60)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = row[x];
            // All three channels must be close: for pure red, (200, 50, 50) counts and (190, 0, 0)
            // does not.
            if (std::abs(qRed(c) - colour.red()) <= tolerance && std::abs(qGreen(c) - colour.green()) <= tolerance
                && std::abs(qBlue(c) - colour.blue()) <= tolerance)
                ++n;
        }
    }
    return n;
}

// Pixels whose channels differ markedly: anything that is not grey.
inline int countColoured(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = row[x];
            const int hi = std::max({qRed(c), qGreen(c), qBlue(c)});
            const int lo = std::min({qRed(c), qGreen(c), qBlue(c)});
            // Grey has a spread of 0, so smoothed edges of black text stay out of the count.
            if (hi - lo > 60)
                ++n;
        }
    }
    return n;
}

} // namespace pdf
