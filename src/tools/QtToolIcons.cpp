#include "tools/QtToolIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kOutline(0x40, 0x40, 0x40);
const QColor kBlue(0x2A, 0x6F, 0xC9);
const QColor kBlueDark(0x1C, 0x4E, 0x92);
const QColor kRed(0xC8, 0x37, 0x37);
const QColor kRedDark(0x8A, 0x22, 0x22);
const QColor kYellow(0xF2, 0xC4, 0x2C);
const QColor kYellowDark(0xA8, 0x80, 0x10);
const QColor kPaper(0xFB, 0xFB, 0xF8);
const QColor kGreyLight(0xD6, 0xD6, 0xD6);
const QColor kText(0x74, 0x96, 0xC4);

// Everything is drawn on a 16-unit grid; the painter scales it.
QPen pen(const QColor& c, qreal w = 1.0)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawSave(QPainter& p)
{
    p.setPen(pen(kBlueDark));
    p.setBrush(kBlue);
    // Coordinates end in .5 so that a pen one unit wide, centred on them, fills whole pixels at
    // size 16: a line at 1.5 covers 1 to 2.
    p.drawPolygon(QPolygonF({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}));
    p.setBrush(kGreyLight);
    p.drawRect(QRectF(4.5, 1.5, 7, 4));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3.5, 8.5, 9, 6));
    p.setPen(pen(kText));
    p.drawLine(QPointF(5.5, 10.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(5.5, 12.5), QPointF(10.5, 12.5));
}

// The blank page under the heading and clear icons. It leaves its own pen and brush set, so
// callers choose theirs after it.
void sheet(QPainter& p)
{
    p.setPen(pen(kOutline));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
}

void drawHeading(QPainter& p)
{
    sheet(p);
    // A bold title line above the text lines.
    p.setPen(pen(kBlueDark, 2.0));
    p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 4.5));
    p.setPen(pen(kText));
    // The last line stops at 8.5 instead of 11.5, like the end of a paragraph.
    for (qreal y : {8.5, 10.5, 12.5})
        p.drawLine(QPointF(4.5, y), QPointF(y == 12.5 ? 8.5 : 11.5, y));
}

void drawDate(QPainter& p)
{
    p.setPen(pen(kOutline));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.setBrush(kRed);
    p.setPen(pen(kRedDark));
    p.drawRect(QRectF(1.5, 2.5, 13, 3));
    p.setPen(pen(kOutline));
    // The two binding rings start above the sheet's top edge at 2.5 and cross it.
    p.drawLine(QPointF(4.5, 1), QPointF(4.5, 3.5));
    p.drawLine(QPointF(11.5, 1), QPointF(11.5, 3.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kText);
    // The last cell starts at 3 + 3 * 2.6 = 10.8 and 7 + 2 * 2.4 = 11.8, so it ends at 12.4 and
    // 13.3, inside the frame.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(3 + col * 2.6, 7 + row * 2.4, 1.6, 1.5));
}

void drawTime(QPainter& p)
{
    p.setPen(pen(kOutline));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(pen(kBlueDark, 1.4));
    // The hands stand at about four o'clock.
    p.drawLine(QPointF(8, 8), QPointF(8, 3.8));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

void drawSmiley(QPainter& p)
{
    p.setPen(pen(kYellowDark));
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(5.7, 6.3), 1.0, 1.2);
    p.drawEllipse(QPointF(10.3, 6.3), 1.0, 1.2);
    p.setPen(pen(kOutline, 1.2));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: 200 to 340
    // degrees passes the bottom, which makes a smile.
    p.drawArc(QRectF(4.5, 5, 7, 6.5), 200 * 16, 140 * 16);
}

void drawClear(QPainter& p)
{
    sheet(p);
    p.setPen(pen(kRed, 2.0));
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
}

QPixmap render(ToDoIcon which, int size)
{
    QPixmap pm(size, size);
    // A new pixmap has undefined contents, so it is cleared before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    // At 24 px the factor is 1.5, so a one-unit line becomes 1.5 px wide.
    p.scale(size / 16.0, size / 16.0);
    switch (which) {
    case ToDoIcon::Save: drawSave(p); break;
    case ToDoIcon::Heading: drawHeading(p); break;
    case ToDoIcon::Date: drawDate(p); break;
    case ToDoIcon::Time: drawTime(p); break;
    case ToDoIcon::Smiley: drawSmiley(p); break;
    case ToDoIcon::Clear: drawClear(p); break;
    }
    return pm;
}

} // namespace

QIcon toDoIcon(ToDoIcon which)
{
    // Filled on first use and kept for the whole run. Pixmaps need the GUI application to exist,
    // so no icon may be asked for earlier.
    static QHash<int, QIcon> cache;
    const auto found = cache.constFind(int(which));
    if (found != cache.constEnd())
        return *found;
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(render(which, size));
    cache.insert(int(which), icon);
    return icon;
}
