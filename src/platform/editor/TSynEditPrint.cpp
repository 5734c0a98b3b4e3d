/*
 * Prints an editor's text from a separate QsciScintilla document that is never shown, so the
 * editor itself is only read. TSynEdit::print builds the component, setSynEdit copies font,
 * styles, tab width and text into that document, and print lays it out page by page, drawing the
 * header and footer with the same painter. Geometry stays in millimetres until just before
 * drawing. Margins, bands, colours and copies are read while printing, so they must be set before
 * print runs.
 */
#include "TSynEditPrint.h"

#include <QPainter>
#include <QPageLayout>
#include <QPrinter>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <utility>

#include "PwError.h"
#include "SynLexerAdapter.h"
#include "TSynEdit.h"

using namespace pw;

namespace {

using Sci = QsciScintillaBase;

// Header and footer font: Arial, 13 pixels on a 96 dpi screen.
QFont bandFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(13.0 * 72.0 / 96.0);
    return f;
}

QRect toDevice(const QRectF& mm, int dpi)
{
    // 25.4 mm make an inch: at 600 dpi a width of 210 mm becomes 4960.6, rounded to 4961 device
    // pixels.
    const double k = dpi / 25.4;
    return QRectF(mm.left() * k, mm.top() * k, mm.width() * k, mm.height() * k).toRect();
}

QString destination(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
}

} // namespace

TSynEditPrint::TSynEditPrint() : doc_(std::make_unique<QsciScintilla>())
{
    header.font = bandFont();
    footer.font = bandFont();

    doc_->setObjectName(QStringLiteral("SynEditPrint1"));
    doc_->setUtf8(true);
    adapter_ = new SynLexerAdapter(doc_.get());
    // Paper is white whatever the desktop's theme: black ink, and the system
    // colours of a light palette.
    adapter_->setSystemPalette(QPalette(Qt::black, QColor(0xF0, 0xF0, 0xF0)));
    doc_->setLexer(adapter_);
    // A margin with width would be printed too and narrow the text.
    for (int m = 0; m < 5; ++m)
        doc_->setMarginWidth(m, 0);
}

TSynEditPrint::~TSynEditPrint() = default;

void TSynEditPrint::setSynEdit(const TSynEdit& editor)
{
    adapter_->setBaseFont(editor.adapter_->baseFont());
    adapter_->setStyles(editor.styles());
    // Only the pointer is shared, so the highlighter must outlive the printing; the text below is
    // a snapshot.
    adapter_->setHighlighter(editor.highlighter());
    doc_->setTabWidth(editor.tabWidth());
    doc_->setText(editor.text());
    adapter_->restart();
}

const lex::Highlighter* TSynEditPrint::highlighter() const
{
    return adapter_->highlighter();
}

QFont TSynEditPrint::font() const
{
    return adapter_->baseFont();
}

int TSynEditPrint::tabWidth() const
{
    return doc_->tabWidth();
}

QString TSynEditPrint::text() const
{
    return doc_->text();
}

QRectF TSynEditPrint::bodyRectMm(const QSizeF& pageMm, int pageNumber) const
{
    double left = marginsMm.left();
    double right = marginsMm.right();
    // With left 20 and right 10, page 2 gets left 10 and right 20.
    if (mirrorMargins && pageNumber % 2 == 0)
        std::swap(left, right);
    // Band heights are taken off the body even when a band's text is empty.
    const double top = marginsMm.top() + header.heightMm;
    const double bottom = pageMm.height() - marginsMm.bottom() - footer.heightMm;
    return QRectF(left, top, pageMm.width() - left - right, bottom - top);
}

void TSynEditPrint::print(QPrinter& printer)
{
    printer.setDocName(title);
    printer.setCopyCount(copies);
    printer.setColorMode(colors ? QPrinter::Color : QPrinter::GrayScale);
    printer.setFullPage(true);   // every position below counts from the paper's corner

    doc_->SendScintilla(Sci::SCI_SETPRINTCOLOURMODE,
                        colors ? Sci::SC_PRINT_COLOURONWHITEDEFAULTBG : Sci::SC_PRINT_BLACKONWHITE);
    doc_->SendScintilla(Sci::SCI_SETPRINTWRAPMODE, Sci::SC_WRAP_WORD);
    doc_->SendScintilla(Sci::SCI_SETPRINTMAGNIFICATION, 0L);
    doc_->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);

    QPainter painter;
    if (!painter.begin(&printer))
        throw PwError(QStringLiteral("Не удалось начать печать на «%1».").arg(destination(printer)));

    const QSizeF pageMm = printer.pageLayout().fullRectPoints().size() * (25.4 / 72.0);
    const int dpi = printer.resolution();
    const long end = doc_->SendScintilla(Sci::SCI_GETLENGTH);
    // A printer that cannot repeat pages gets the whole text once per copy; max keeps a count of 0
    // or less at one pass.
    const int passes = printer.supportsMultipleCopies() ? 1 : std::max(1, copies);

    pageCount_ = 0;
    bool firstPage = true;
    for (int pass = 0; pass < passes; ++pass) {
        long pos = 0;
        int page = 1;
        // The body runs before the test, so an empty text still yields one page with its bands.
        do {
            // begin() has already opened the first page; later ones need newPage(), including page
            // 1 of a further pass.
            if (!firstPage && !printer.newPage()) {
                painter.end();
                throw PwError(QStringLiteral("Ошибка печати на «%1».").arg(destination(printer)));
            }
            firstPage = false;
            const QRectF body = bodyRectMm(pageMm, page);
            auto drawBand = [&](const Band& band, double topMm) {
                if (band.text.isEmpty())
                    return;
                const QRectF r(body.left() + bandIndentLeftMm, topMm + bandInternalMarginMm,
                               body.width() - bandIndentLeftMm - bandIndentRightMm,
                               band.heightMm - 2 * bandInternalMarginMm);
                // Restoring keeps the band's font and pen out of the text drawing that follows.
                painter.save();
                painter.setFont(QFont(band.font, &printer));
                painter.setPen(band.color);
                painter.drawText(toDevice(r, dpi), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, band.text);
                painter.restore();
            };
            drawBand(header, marginsMm.top());
            drawBand(footer, body.bottom());

            // The 1 asks for drawing, not just measuring; the result is the position where the
            // next page starts.
            const long next = doc_->SendScintilla(Sci::SCI_FORMATRANGE, 1UL, &painter, toDevice(body, dpi), pos, end);
            // Without progress the loop would never end; pos < end exempts the empty text, where
            // next equals pos.
            if (pos < end && next <= pos) {
                painter.end();
                throw PwError(QStringLiteral("Текст не помещается на страницу при печати на «%1».").arg(destination(printer)));
            }
            pos = next;
            // Four pages in three passes count as 4.
            if (pass == 0)
                ++pageCount_;
            ++page;
        } while (pos < end);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw PwError(QStringLiteral("Ошибка печати на «%1».").arg(destination(printer)));
}

void TSynEdit::print(const QString& title, QPrinter& printer) const
{
    TSynEditPrint component;
    component.title = title;
    component.setSynEdit(*this);
    component.print(printer);
}
