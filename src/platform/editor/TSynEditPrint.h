#pragma once
// The print component: prints an editor's whole text in the editor's
// colours, font and tab width, without a dialog.
//
// setSynEdit takes the editor's current highlighter, font, tab width and
// lines, replacing whatever the component held; the selection does not
// limit what is printed. print() lays the text out on pages inside the
// margins, below the header band and above the footer band, wrapping long
// lines at word boundaries.
#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

class QPrinter;
class QsciScintilla;
class SynLexerAdapter;
class TSynEdit;
namespace lex { class Highlighter; }

class TSynEditPrint {
public:
    // Header or footer: a band of the page with one optional line of text.
    struct Band {
        double heightMm = 15;
        QString text;   // drawn at the left indent; empty draws nothing
        QFont font;
        QColor color = Qt::black;
    };

    TSynEditPrint();
    ~TSynEditPrint();
    TSynEditPrint(const TSynEditPrint&) = delete;
    TSynEditPrint& operator=(const TSynEditPrint&) = delete;

    // Page settings.
    int copies = 1;
    QMarginsF marginsMm{25, 25, 15, 25};   // left, top, right, bottom
    Band header;
    Band footer;
    double bandIndentLeftMm = 2;
    double bandIndentRightMm = 2;
    double bandInternalMarginMm = 0.5;
    bool mirrorMargins = false;   // swap left and right on even pages
    bool colors = true;           // in colour on white; off: black on white

    // Job title (the document's path).
    QString title;

    void setSynEdit(const TSynEdit& editor);
    const lex::Highlighter* highlighter() const;
    QFont font() const;
    int tabWidth() const;
    QString text() const;

    // Prints every page on `printer`, already pointed at its destination.
    // Throws PwError when the job cannot be started or fails.
    void print(QPrinter& printer);
    // Pages printed by the last print() (one copy).
    int pageCount() const { return pageCount_; }

    // Where the text goes on a page of the given size, page `pageNumber`
    // counted from 1; millimetres from the page's top left corner.
    QRectF bodyRectMm(const QSizeF& pageMm, int pageNumber = 1) const;

private:
    class PagePrinter;
    std::unique_ptr<QsciScintilla> doc_;
    SynLexerAdapter* adapter_ = nullptr;   // owned by doc_
    int pageCount_ = 0;
};
