/*
 * Decodes one picture when the window is made and paints it centred on a dark ground until Esc or
 * a mouse press closes the window. The picture is kept at its full size, and each paint works out
 * the scaling anew from the current window size.
 */
#include "platform/services/PictureViewerWindow.h"

#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

PictureViewerWindow::PictureViewerWindow(const QString& path, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PictureViewerWindow"));
    // close() also deletes the window, so a pointer got from open() must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(path.isEmpty() ? QStringLiteral("Просмотр") : QFileInfo(path).fileName());
    setAccessibleName(QStringLiteral("Просмотр изображения"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    if (!path.isEmpty()) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // A failed read gives a null image, for which paintEvent draws the ground alone.
        picture_ = reader.read();
    }
}

PictureViewerWindow* PictureViewerWindow::open(const QString& path, QWidget* parent)
{
    auto* w = new PictureViewerWindow(path, parent);
    w->showFullScreen();
    w->activateWindow();
    w->setFocus();
    return w;
}

void PictureViewerWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x20, 0x20, 0x20));
    if (picture_.isNull())
        return;
    QSize size = picture_.size();
    // Only ever shrinks: in a window of 1920 × 1080, a 4000 × 2000 picture is drawn at 1920 × 960,
    // an 800 × 600 one unscaled.
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture_);
}

void PictureViewerWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void PictureViewerWindow::mousePressEvent(QMouseEvent*)
{
    close();
}
