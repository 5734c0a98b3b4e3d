// Draws the splash picture: 450 x 300, 24-bit BMP.
// Build: g++ -std=c++17 -fPIC make_splash.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_splash
// Run:   QT_QPA_PLATFORM=offscreen ./make_splash ../../splash.bmp
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

// Everything is painted in order, later shapes over earlier ones, with coordinates fixed for the
// 450 x 300 canvas.
int main(int argc, char** argv)
{
    // Has to exist before any font is used, since Qt gets its fonts through the platform plugin
    // loaded here.
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("splash.bmp");
    const int w = 450, h = 300;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Background: deep blue to dark teal, with a soft light at the upper left.
    QLinearGradient bg(0, 0, w, h);
    bg.setColorAt(0.0, QColor(18, 38, 82));
    bg.setColorAt(1.0, QColor(10, 78, 96));
    // A new QImage holds uninitialised pixels. This opaque fill covers them all, so it has to come
    // before the translucent layers.
    p.fillRect(img.rect(), bg);
    // Alpha falls from 46 of 255 at the centre to 0 at 260 pixels, so the light ends without a
    // visible edge.
    QRadialGradient glow(QPointF(90, 60), 260);
    glow.setColorAt(0.0, QColor(255, 255, 255, 46));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), glow);

    // Faint lines of "source" in the background.
    p.setPen(QColor(255, 255, 255, 22));
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    // Sizes are in pixels, not points, so the text keeps its size whatever the screen resolution.
    mono.setPixelSize(11);
    p.setFont(mono);
    const char* src[] = {"<html>", "  <head>", "    <title></title>", "  </head>", "  <body>",
                         "    <h1></h1>", "    <p align=\"center\">", "    </p>", "  </body>",
                         "</html>"};
    // The bound has to match the number of strings in src. Baselines run from 34 to 34 + 9 * 16 =
    // 178, just above the rule at 182.
    for (int i = 0; i < 10; ++i)
        p.drawText(262, 34 + i * 16, QString::fromLatin1(src[i]));

    // Emblem: a sheet with a folded corner and angle brackets.
    QPainterPath sheet;
    sheet.moveTo(36, 58);
    sheet.lineTo(86, 58);
    sheet.lineTo(104, 76);
    sheet.lineTo(104, 132);
    sheet.lineTo(36, 132);
    sheet.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(244, 246, 250));
    p.drawPath(sheet);
    QPainterPath fold;
    // The long side of this triangle runs from (104, 76) back to (86, 58), exactly along the cut
    // corner of the sheet.
    fold.moveTo(86, 58);
    fold.lineTo(86, 76);
    fold.lineTo(104, 76);
    fold.closeSubpath();
    p.setBrush(QColor(190, 204, 222));
    p.drawPath(fold);
    QPen bracket(QColor(232, 120, 40), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(bracket);
    // Stays in force to the end: with the fold's brush still set, drawRect for the frame would
    // paint over the whole picture.
    p.setBrush(Qt::NoBrush);
    // Both brackets and the slash are centred on x = 70, the middle of the sheet (36 to 104).
    p.drawPolyline(QPolygonF({QPointF(60, 86), QPointF(48, 98), QPointF(60, 110)}));
    p.drawPolyline(QPolygonF({QPointF(80, 86), QPointF(92, 98), QPointF(80, 110)}));
    p.setPen(QPen(QColor(40, 70, 130), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(73, 84), QPointF(67, 112));

    // Title.
    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRect(124, 60, 320, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velmora"));
    p.drawText(QRect(124, 96, 320, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pagewright"));

    QFont year(QStringLiteral("DejaVu Sans"));
    year.setPixelSize(22);
    year.setBold(true);
    p.setFont(year);
    p.setPen(QColor(240, 150, 60));
    p.drawText(QRect(124, 136, 200, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("2006"));

    // Rule and subtitle.
    p.setPen(QPen(QColor(255, 255, 255, 110), 1));
    // Leaves 36 pixels on each side, as 450 - 414 = 36; the texts below keep to the same edges.
    p.drawLine(36, 182, 414, 182);
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(18);
    p.setFont(sub);
    p.setPen(QColor(214, 228, 240));
    p.drawText(QRect(36, 190, 378, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("HTML-редактор"));

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(QColor(170, 192, 212));
    p.drawText(QRect(36, 218, 378, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Редактор исходного текста веб-страниц"));
    p.drawText(QRect(36, 266, 200, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Загрузка…"));
    p.drawText(QRect(214, 266, 200, 20), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("© 2006 Velmora"));

    // Thin frame.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    // The half-pixel offset centres the one-pixel pen on the outermost pixels; on whole
    // coordinates antialiasing would smear it over two.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.end();

    // The format is named, so the file is a BMP whatever its extension.
    QImageWriter writer(out, "bmp");
    return writer.write(img.convertToFormat(QImage::Format_RGB888)) ? 0 : 1;
}
