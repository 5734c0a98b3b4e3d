#pragma once
// TClipboardViewer: the clipboard page's one control. It follows every
// change of the clipboard, whether or not it is in view, and shows the
// clipboard's text (OEM text in a fixed font), its picture at its own size
// with scroll bars when it is larger, "Clipboard is empty", or the text for
// an unknown format.
#include "tools/ClipboardView.h"

#include <QImage>
#include <QStackedWidget>

namespace pw { class ClipboardWatch; }
class QLabel;
class QMimeData;
class QPlainTextEdit;
class QScrollArea;

class TClipboardViewer : public QStackedWidget {
    Q_OBJECT
public:
    // Shows the current contents at once; the watch must outlive the viewer.
    explicit TClipboardViewer(pw::ClipboardWatch& watch, QWidget* parent = nullptr);

    pw::ClipboardViewKind viewKind() const { return kind_; }
    // The text on show (Empty, Text, OemText, Unknown); empty for a picture.
    QString shownText() const;
    // The picture on show; null unless the view is Picture.
    QImage shownPicture() const { return picture_; }
    QPlainTextEdit* textView() const { return text_; }
    QScrollArea* pictureView() const { return scroll_; }

    // Rebuilds the view from the clipboard.
    void refresh();

private:
    void showText(const QString& text, bool fixedFont);
    bool showPicture(const QMimeData& data, const QStringList& formats);

    pw::ClipboardWatch& watch_;
    QPlainTextEdit* text_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* pictureLabel_ = nullptr;
    pw::ClipboardViewKind kind_ = pw::ClipboardViewKind::Empty;
    QImage picture_;
};
