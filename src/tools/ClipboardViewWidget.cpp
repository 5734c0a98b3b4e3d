/*
 * Shows the clipboard on one of two stacked pages, a read-only text box or a label in a scroll
 * area. A change notice leads to refresh(), which has the formats classified and hands over to
 * showText or showPicture; each fills its own page, empties the other and brings its own to the
 * front. kind_ and picture_ record the outcome for the accessors. A picture that cannot be decoded
 * ends in the same message as an unknown format.
 */
#include "tools/ClipboardViewWidget.h"

#include "platform/core/CodePage.h"
#include "platform/editor/FixedFont.h"
#include "platform/services/ClipboardWatch.h"

#include <QFontDatabase>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>

using namespace pw;

namespace {
// "Terminal" where it is installed, else a fixed-pitch family of the system.
QFont oemFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setFamily(fixedPitchFamily({QStringLiteral("Terminal")}));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

QString textOf(const QMimeData& data, const QString& format)
{
    const int cp = clipboardTextCodePage(format);
    // No charset is named, so the decoding is left to QMimeData; the other cases decode the raw
    // bytes themselves.
    if (cp == 0)
        return data.text();
    const QByteArray bytes = data.data(format);
    if (cp == 866)
        return codepage::fromCp866(bytes);
    if (cp == 1251)
        return codepage::fromCp1251(bytes);
    return QString::fromUtf8(bytes);
}
} // namespace

TClipboardViewer::TClipboardViewer(ClipboardWatch& watch, QWidget* parent)
    : QStackedWidget(parent), watch_(watch)
{
    setObjectName(QStringLiteral("ClipboardViewer1"));
    setAccessibleName(QStringLiteral("Буфер обмена"));

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("ClipboardText"));
    text_->setAccessibleName(QStringLiteral("Содержимое буфера обмена"));
    text_->setReadOnly(true);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    addWidget(text_);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ClipboardPicture"));
    scroll_->setAccessibleName(QStringLiteral("Рисунок из буфера обмена"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Keeps the label at the size showPicture gives it, so that a large picture scrolls instead of
    // being fitted to the view.
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Made without a parent because setWidget hands its ownership to the scroll area.
    pictureLabel_ = new QLabel;
    pictureLabel_->setObjectName(QStringLiteral("ClipboardPictureImage"));
    pictureLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setWidget(pictureLabel_);
    addWidget(scroll_);

    // The watch outlives the viewer and may still hold the callback, so the guarded pointer, null
    // once the viewer is deleted, turns late notices into no-ops.
    QPointer<TClipboardViewer> self(this);
    watch_.onChange([self] {
        if (self)
            self->refresh();
    });
    // Needs both pages in place, since it writes to them.
    refresh();
}

QString TClipboardViewer::shownText() const
{
    return kind_ == ClipboardViewKind::Picture ? QString() : text_->toPlainText();
}

void TClipboardViewer::refresh()
{
    const QMimeData* data = watch_.contents();
    // Null contents count as an empty format list, which gives Empty, so the branches that
    // dereference data are reached only when it exists.
    const ClipboardViewChoice choice = chooseClipboardView(data ? data->formats() : QStringList());
    // Dropped before the choice, so an earlier picture cannot linger when the new contents are
    // text or fail to decode.
    picture_ = QImage();
    switch (choice.kind) {
    case ClipboardViewKind::Empty:
        kind_ = choice.kind;
        showText(clipboardEmptyText(), false);
        return;
    case ClipboardViewKind::Text:
    case ClipboardViewKind::OemText:
        kind_ = choice.kind;
        showText(textOf(*data, choice.formats.first()), choice.kind == ClipboardViewKind::OemText);
        return;
    case ClipboardViewKind::Picture:
        // On success showPicture has already set kind_; on failure control leaves the switch and
        // reaches the Unknown message below.
        if (showPicture(*data, choice.formats))
            return;
        break;
    case ClipboardViewKind::Unknown:
        break;
    }
    kind_ = ClipboardViewKind::Unknown;
    showText(clipboardUnknownText(), false);
}

void TClipboardViewer::showText(const QString& text, bool fixedFont)
{
    // Set on every call, as the same box may have shown OEM text before; QFont() brings back the
    // inherited font.
    text_->setFont(fixedFont ? oemFont() : QFont());
    text_->setPlainText(text);
    pictureLabel_->clear();
    setCurrentWidget(text_);
}

bool TClipboardViewer::showPicture(const QMimeData& data, const QStringList& formats)
{
    // The first format that decodes wins, and nothing on show changes until then.
    for (const QString& f : formats) {
        QImage image;
        if (f.compare(QLatin1String("application/x-qt-image"), Qt::CaseInsensitive) == 0) {
            image = qvariant_cast<QImage>(data.imageData());
        } else {
            // "image/png;q=1" gives "png" as the decoder's name. If that attempt fails, the second
            // one goes by the data alone, which helps when the subtype is no name Qt knows.
            const QString subtype = f.section(QLatin1Char('/'), 1).section(QLatin1Char(';'), 0, 0);
            image = QImage::fromData(data.data(f), subtype.toLatin1().constData());
            if (image.isNull())
                image = QImage::fromData(data.data(f));
        }
        if (image.isNull())
            continue;
        kind_ = ClipboardViewKind::Picture;
        picture_ = image;
        pictureLabel_->setPixmap(QPixmap::fromImage(image));
        // The scroll area does not size the label, so it is done here in logical pixels: 400 x 300
        // at a ratio of 2 becomes 200 x 150.
        pictureLabel_->resize(image.size() / image.devicePixelRatio());
        text_->clear();
        setCurrentWidget(scroll_);
        return true;
    }
    return false;
}
