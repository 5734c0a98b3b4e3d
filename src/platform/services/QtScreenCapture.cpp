#include "platform/services/QtScreenCapture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QScreen>

namespace pw {

QByteArray QtScreenCapture::primaryScreenBmp()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QByteArray();
    // Window 0 is the whole screen; the size is the screen's in device pixels.
    const QPixmap grab = screen->grabWindow(0);
    if (grab.isNull())
        return QByteArray();
    // Qt's BMP writer gives 24 bits for every true-colour image.
    const QImage image = grab.toImage().convertToFormat(
        screen->depth() <= 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

} // namespace pw
