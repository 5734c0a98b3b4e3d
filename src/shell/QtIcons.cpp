/*
 * Supplies the icons of the commands and of the program. A command's item name is looked up in a
 * table that gives a theme icon name, a drawing function or both; the theme's icon wins and the
 * drawing is the fallback. Drawings are painted at 16, 24 and 32 pixels through Canvas, which
 * scales a 16-unit grid to the pixmap. The finished icon is cached per theme and item. The drawing
 * functions paint back to front, so the order of their calls decides what covers what.
 */
#include "shell/QtIcons.h"

#include <QDir>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// The palette of the set.
constexpr qreal kPi = 3.14159265358979323846;

// The default outline of the Canvas shape helpers, so a call without an outline argument gets this
// dark rim.
const QColor kOutline(0x40, 0x40, 0x40);
const QColor kBlue(0x2A, 0x6F, 0xC9);
const QColor kBlueDark(0x1C, 0x4E, 0x92);
const QColor kBlueLight(0x9C, 0xC4, 0xF0);
const QColor kGreen(0x2E, 0x9B, 0x3A);
const QColor kGreenDark(0x1E, 0x68, 0x27);
const QColor kRed(0xC8, 0x37, 0x37);
const QColor kRedDark(0x8A, 0x22, 0x22);
const QColor kYellow(0xE8, 0xB8, 0x20);
const QColor kYellowLight(0xF7, 0xDC, 0x7C);
const QColor kYellowDark(0xA8, 0x80, 0x10);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kPaper(0xFB, 0xFB, 0xF8);
const QColor kGrey(0x9A, 0x9A, 0x9A);
const QColor kGreyLight(0xD6, 0xD6, 0xD6);
const QColor kText(0x74, 0x96, 0xC4);
const QColor kBrown(0xB0, 0x7A, 0x3C);

// Drawing on a 16-unit grid whatever the pixmap size. Grid coordinates given to
// the snapping helpers name pixels of the 16-px icon (0..15); they are mapped onto
// pixel centres so that 1-px outlines stay crisp at every size. "Edge" coordinates
// (0..16) are continuous and used for round shapes.
struct Canvas {
    // Borrowed from render(), which must keep the painter active while the canvas is in use. The
    // helpers are const but still change the painter's pen and brush, so code that draws through p
    // directly has to set both itself.
    QPainter& p;
    // Pixels per grid unit: 1 for a 16-pixel icon, 1.5 for 24 and 2 for 32.
    qreal k;

    // Takes the middle of the scaled grid cell and moves it to a pixel centre. Grid 3 gives 3.5 at
    // 16 pixels, floor(4.5 + 0.25) + 0.5 = 4.5 at 24, and floor(6 + 0.5) + 0.5 = 6.5 at 32. A
    // 1-pixel line centred there fills one row of pixels instead of blurring over two.
    qreal s(qreal v) const { return std::floor(v * k + (k - 1) / 2) + 0.5; }
    QPointF P(qreal x, qreal y) const { return {s(x), s(y)}; }
    // Scales without snapping, so E(8, 8) is the exact middle of the pixmap, while P(8, 8) is half
    // a pixel further right and down at size 16.
    QPointF E(qreal x, qreal y) const { return {x * k, y * k}; }

    // The width is in pixels and is not scaled, so outlines stay thin in the larger icons. The
    // square cap adds half the width at each end, which makes a line cover its end pixels
    // completely.
    QPen outlinePen(const QColor& c, qreal width = 1.0) const
    {
        QPen pen(c, width);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(Qt::SquareCap);
        return pen;
    }

    // An invalid colour, written QColor() by the callers, switches the fill or the outline off.
    void poly(std::initializer_list<QPointF> gridPoints, const QColor& fill,
              const QColor& outline = kOutline) const
    {
        polyBrush(gridPoints, fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush), outline);
    }

    // Takes a brush instead of a colour so that gradients can fill the shape. The points are
    // snapped here, so callers pass plain grid coordinates and must not map them with P() first.
    void polyBrush(std::initializer_list<QPointF> gridPoints, const QBrush& fill,
                   const QColor& outline = kOutline) const
    {
        QPolygonF poly;
        for (const QPointF& g : gridPoints)
            poly << P(g.x(), g.y());
        p.setPen(outline.isValid() ? outlinePen(outline) : QPen(Qt::NoPen));
        p.setBrush(fill);
        p.drawPolygon(poly);
    }

    // The corners name pixels and are included: box(4, 1, 11, 5) at size 16 covers columns 4 to
    // 11, its outline counted.
    void box(qreal x0, qreal y0, qreal x1, qreal y1, const QColor& fill,
             const QColor& outline = kOutline) const
    {
        poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, fill, outline);
    }

    // A solid block between grid edges, rounded to whole pixels.
    void block(qreal x0, qreal y0, qreal x1, qreal y1, const QColor& c) const
    {
        // Edges are exclusive at the far side, unlike box(): block(8, 2, 10, 5) is 2 by 3 pixels
        // at size 16. At size 24 its edges round to 12, 3, 15 and 8, giving 3 by 5. Rounding keeps
        // antialiasing from softening the sides.
        const QRectF r(QPointF(std::round(x0 * k), std::round(y0 * k)),
                       QPointF(std::round(x1 * k), std::round(y1 * k)));
        p.fillRect(r, c);
    }

    // Both ends are drawn: from 2 to 4 at size 16 colours the pixels 2, 3 and 4.
    void hline(qreal x0, qreal x1, qreal y, const QColor& c) const
    {
        p.setPen(outlinePen(c));
        p.drawLine(P(x0, y), P(x1, y));
    }

    void vline(qreal x, qreal y0, qreal y1, const QColor& c) const
    {
        p.setPen(outlinePen(c));
        p.drawLine(P(x, y0), P(x, y1));
    }

    // Centre and radius are in grid units, but the outline width is in pixels; callers that want
    // it to grow with the icon multiply it by k themselves.
    void disc(qreal cx, qreal cy, qreal r, const QColor& fill,
              const QColor& outline = kOutline, qreal width = 1.0) const
    {
        p.setPen(outline.isValid() ? QPen(outline, width) : QPen(Qt::NoPen));
        p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        p.drawEllipse(E(cx, cy), r * k, r * k);
    }

    // A thick stroke along a path in edge coordinates, with a dark rim around it.
    void tube(const QPainterPath& path, qreal width, const QColor& fill,
              const QColor& rim, Qt::PenCapStyle cap = Qt::FlatCap) const
    {
        p.setBrush(Qt::NoBrush);
        if (rim.isValid()) {
            // The rim is the same path stroked 2 pixels wider and painted first, so 1 pixel of it
            // shows on each side of the fill. With a flat cap it does not run round the ends. The
            // path must already be in pixels, as edgePath() and E() return it.
            QPen outer(rim, width * k + 2.0, Qt::SolidLine, cap, Qt::RoundJoin);
            p.setPen(outer);
            p.drawPath(path);
        }
        QPen inner(fill, width * k, Qt::SolidLine, cap, Qt::RoundJoin);
        p.setPen(inner);
        p.drawPath(path);
    }

    QPainterPath edgePath(std::initializer_list<QPointF> edgePoints) const
    {
        QPainterPath path;
        // The first point starts the path and the others are joined to it by lines; the path is
        // left open.
        bool first = true;
        for (const QPointF& e : edgePoints) {
            if (first)
                path.moveTo(E(e.x(), e.y()));
            else
                path.lineTo(E(e.x(), e.y()));
            first = false;
        }
        return path;
    }
};

// A sheet of paper with a folded top-right corner.
void sheet(const Canvas& c, qreal x0, qreal y0, qreal x1, qreal y1, qreal fold)
{
    // The shading runs from white at the top left to pale blue at the bottom right.
    QLinearGradient paper(c.P(x0, y0), c.P(x1, y1));
    paper.setColorAt(0, kWhite);
    paper.setColorAt(1, QColor(0xD2, 0xE2, 0xF6));
    // The corner is left out of the outline, then drawn as a grey triangle. For sheet(2, 2, 12,
    // 15, 3) the cut runs from (9, 2) to (12, 5).
    c.polyBrush({{x0, y0}, {x1 - fold, y0}, {x1, y0 + fold}, {x1, y1}, {x0, y1}}, paper);
    c.poly({{x1 - fold, y0}, {x1 - fold, y0 + fold}, {x1, y0 + fold}}, kGreyLight);
}

void textLines(const Canvas& c, qreal x0, qreal x1, std::initializer_list<qreal> ys)
{
    int i = 0;
    for (qreal y : ys) {
        // The third of each three lines stops at 60 percent, like the end of a paragraph. From 8
        // to 12 that is 10.4, which is rounded to 10 before drawing.
        const qreal end = (i % 3 == 2) ? x0 + (x1 - x0) * 0.6 : x1;
        c.hline(x0, std::round(end), y, kText);
        ++i;
    }
}

// A magnifying glass: the lens centred at (cx, cy) in edge coordinates.
void magnifier(const Canvas& c, qreal cx, qreal cy, qreal r, qreal handleTo)
{
    // 0.7071 is the cosine of 45 degrees, so the handle starts on the lens's rim at the lower
    // right. It points at (handleTo, handleTo) and runs diagonally when cx equals cy, as in both
    // callers.
    const qreal d = r * 0.7071;
    c.tube(c.edgePath({{cx + d, cy + d}, {handleTo, handleTo}}), 2.2, kOutline, QColor(),
           Qt::RoundCap);
    // Painted after the handle to cover its round inner end. The maximum keeps the rim from
    // getting thinner than one pixel.
    c.disc(cx, cy, r, kBlueLight, kOutline, std::max<qreal>(1.0, 1.4 * c.k));
    c.p.setPen(QPen(kWhite, std::max<qreal>(1.0, 0.9 * c.k), Qt::SolidLine, Qt::RoundCap));
    c.p.setBrush(Qt::NoBrush);
    const qreal hr = r * 0.55;
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // highlight therefore runs from 100 to 170 degrees, on the upper left of the lens.
    c.p.drawArc(QRectF(c.E(cx - hr, cy - hr), c.E(cx + hr, cy + hr)), 100 * 16, 70 * 16);
}

void drawNew(const Canvas& c)
{
    sheet(c, 2, 2, 12, 15, 3);
    // A sparkle: the page is fresh.
    QPainterPath star;
    // The star alternates tips at distance r with inner corners offset by w on both axes. Its
    // right tip lies at 12.5 + 3.2 = 15.7 and its top at 0.3, just inside the 16-unit grid.
    const qreal cx = 12.5, cy = 3.5, r = 3.2, w = 0.9;
    star.moveTo(c.E(cx, cy - r));
    star.lineTo(c.E(cx + w, cy - w));
    star.lineTo(c.E(cx + r, cy));
    star.lineTo(c.E(cx + w, cy + w));
    star.lineTo(c.E(cx, cy + r));
    star.lineTo(c.E(cx - w, cy + w));
    star.lineTo(c.E(cx - r, cy));
    star.lineTo(c.E(cx - w, cy - w));
    star.closeSubpath();
    c.p.setPen(QPen(kYellowDark, 1.0));
    c.p.setBrush(kYellow);
    c.p.drawPath(star);
}

void drawOpen(const Canvas& c)
{
    c.poly({{1, 3}, {5, 3}, {6, 4}, {13, 4}, {13, 13}, {1, 13}}, kYellow);
    c.hline(2, 4, 4, kYellowLight);
    // The front flap is painted over the back and shares its bottom edge; its top is shifted right
    // by 2 units to look opened.
    c.poly({{3, 7}, {15, 7}, {13, 13}, {1, 13}}, kYellowLight);
}

void drawSave(const Canvas& c)
{
    c.poly({{1, 1}, {12, 1}, {14, 3}, {14, 14}, {1, 14}}, kBlue, kBlueDark);
    c.box(4, 1, 11, 5, kGreyLight, kBlueDark);
    c.block(8, 2, 10, 5, kBlueDark);
    c.box(3, 8, 12, 14, kWhite, kBlueDark);
    c.hline(5, 10, 10, kText);
    c.hline(5, 10, 12, kText);
}

void drawExit(const Canvas& c)
{
    // The door frame with a dark opening and the door swung towards the viewer.
    c.box(2, 1, 10, 15, kOutline);
    // The leaf hangs on the left post and is shorter at the hinge than at its free edge, which
    // gives the perspective.
    c.poly({{2, 1}, {7, 3}, {7, 15}, {2, 14}}, kBrown);
    c.block(5, 8, 6, 10, kYellow);
    // Arrow pointing out.
    c.poly({{8, 6}, {11, 6}, {11, 3}, {15, 7.5}, {11, 12}, {11, 9}, {8, 9}}, kGreen, kGreenDark);
}

void drawUndo(const Canvas& c)
{
    QPainterPath arc;
    const qreal cx = 8.5, cy = 9.5, r = 4.2;
    arc.moveTo(c.E(cx - 2.0, cy + r));
    arc.lineTo(c.E(cx, cy + r));
    // Starts at the bottom of the circle (-90 degrees) and turns 180 degrees counter-clockwise
    // through the right side to the top, where the shaft goes on left to the arrowhead.
    arc.arcTo(QRectF(c.E(cx - r, cy - r), c.E(cx + r, cy + r)), -90, 180);
    arc.lineTo(c.E(6.0, cy - r));
    c.tube(arc, 2.2, kBlue, kBlueDark);
    QPolygonF head;
    // The tip is at the left, level with the top of the arc, and the base at x = 6.5 overlaps the
    // end of the shaft.
    head << c.E(1.2, cy - r) << c.E(6.5, cy - r - 4.2) << c.E(6.5, cy - r + 4.2);
    c.p.setPen(QPen(kBlueDark, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    c.p.setBrush(kBlue);
    c.p.drawPolygon(head);
    // Join the head to the shaft without a seam.
    c.tube(c.edgePath({{5.6, cy - r}, {7.2, cy - r}}), 2.2, kBlue, QColor());
}

// Mirrors the undo arrow. Points are negated first and then moved right by the pixmap's width, so
// x becomes size - x: the tip at 1.2 lands at 14.8 in a 16-pixel icon. The translation is in
// pixels, which is why painters are given the size.
void drawRedo(const Canvas& c, int size)
{
    c.p.save();
    c.p.translate(size, 0);
    c.p.scale(-1, 1);
    drawUndo(c);
    // Without the restore, later drawing with this painter would stay mirrored.
    c.p.restore();
}

void drawCut(const Canvas& c)
{
    const qreal lw = 1.6;
    // Blades crossing at the pivot.
    c.tube(c.edgePath({{5.4, 10.0}, {11.0, 2.2}}), lw, kGreyLight, kOutline, Qt::RoundCap);
    // The mirror image of the first blade about x = 8, painted over it.
    c.tube(c.edgePath({{10.6, 10.0}, {5.0, 2.2}}), lw, kGreyLight, kOutline, Qt::RoundCap);
    c.disc(8, 6.2, 0.8, kOutline, QColor());
    // Handles.
    for (qreal x : {4.3, 11.7}) {
        // A ring drawn twice, first dark and 2 pixels wider, then red, so a dark rim shows both
        // inside and outside. The invalid fill leaves the hole transparent.
        c.disc(x, 12.4, 2.6, QColor(), kRedDark, 1.6 * c.k + 2.0);
        c.disc(x, 12.4, 2.6, QColor(), kRed, 1.6 * c.k);
    }
}

void drawCopy(const Canvas& c)
{
    sheet(c, 1, 1, 9, 11, 3);
    textLines(c, 3, 6, {5, 7, 9});
    // Covers the lower right part of the first sheet, so its lines of text may run up to this
    // sheet's left edge.
    sheet(c, 6, 5, 14, 15, 3);
    textLines(c, 8, 12, {9, 11, 13});
}

void drawPaste(const Canvas& c)
{
    c.box(1, 2, 11, 15, kBrown);
    c.box(4, 1, 8, 3, kGreyLight);
    sheet(c, 6, 6, 14, 15, 2);
    textLines(c, 8, 12, {9, 11, 13});
}

void drawFind(const Canvas& c)
{
    magnifier(c, 6.5, 6.5, 4.6, 14.2);
}

// The lens is smaller than in drawFind() to leave room for the arrow at the right. The two arrows
// are mirror images: each y of one is 21 minus the y of the other, so a change to one needs the
// same change in the other.
void drawFindArrow(const Canvas& c, bool down)
{
    magnifier(c, 5.5, 5.5, 3.9, 11.0);
    if (down)
        c.poly({{12, 6}, {14, 6}, {14, 11}, {15.5, 11}, {13, 15}, {10.5, 11}, {12, 11}},
               kGreen, kGreenDark);
    else
        c.poly({{12, 15}, {14, 15}, {14, 10}, {15.5, 10}, {13, 6}, {10.5, 10}, {12, 10}},
               kGreen, kGreenDark);
}

void drawReplace(const Canvas& c)
{
    const qreal lw = 1.7;
    // "A" top left.
    c.tube(c.edgePath({{1.0, 9.0}, {3.8, 1.0}, {6.6, 9.0}}), lw, kBlue, QColor(), Qt::FlatCap);
    c.tube(c.edgePath({{2.2, 6.2}, {5.4, 6.2}}), lw * 0.8, kBlue, QColor());
    // "B" bottom right.
    QPainterPath b;
    b.moveTo(c.E(9.5, 7.5));
    b.lineTo(c.E(12.0, 7.5));
    // The arc goes clockwise from the top through the right side to the bottom and forms the upper
    // bowl; the lower one is built the same way, slightly wider.
    b.arcTo(QRectF(c.E(10.4, 7.5), c.E(13.6, 11.0)), 90, -180);
    b.lineTo(c.E(9.5, 11.0));
    b.moveTo(c.E(9.5, 11.0));
    b.lineTo(c.E(12.3, 11.0));
    b.arcTo(QRectF(c.E(10.6, 11.0), c.E(14.2, 14.8)), 90, -180);
    b.lineTo(c.E(9.5, 14.8));
    b.closeSubpath();
    c.tube(b, lw * 0.9, kRed, QColor(), Qt::SquareCap);
    // The stem goes over the left ends of both bowls and a little beyond them at the top and
    // bottom.
    c.tube(c.edgePath({{9.5, 7.0}, {9.5, 15.3}}), lw, kRed, QColor(), Qt::FlatCap);
    // The arrow from one to the other.
    QPainterPath arrow;
    arrow.moveTo(c.E(7.6, 2.4));
    // The curve bends down at its end, where the triangle drawn next points downwards.
    arrow.quadTo(c.E(12.6, 2.0), c.E(13.2, 4.8));
    c.tube(arrow, 1.1, kOutline, QColor(), Qt::FlatCap);
    QPolygonF head;
    head << c.E(11.0, 4.4) << c.E(15.2, 4.2) << c.E(13.4, 7.0);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kOutline);
    c.p.drawPolygon(head);
}

void drawImage(const Canvas& c)
{
    c.box(1, 2, 14, 13, kBlueLight);
    c.p.save();
    // The hills reach x = 14.5, past the frame at 14; the clip cuts them off there. It has to be
    // undone before the frame is drawn.
    c.p.setClipRect(QRectF(c.P(1, 2), c.P(14, 13)));
    c.disc(11.0, 6.0, 1.8, kYellow, kYellowDark);
    c.poly({{1, 13}, {5.5, 6}, {9, 10.5}, {10.5, 9}, {14.5, 13}}, kGreen, kGreenDark);
    c.p.restore();
    // The frame is drawn again without a fill, because the hills were painted over its lower edge.
    c.box(1, 2, 14, 13, QColor());
}

void drawLine(const Canvas& c)
{
    const QColor text(0x80, 0x80, 0x80);
    c.hline(2, 13, 1, text);
    c.hline(2, 9, 3, text);
    // The bar takes the full width, grid pixels 0 to 15, while the text lines above and below it
    // are inset.
    c.box(0, 6, 15, 9, kBlue, kBlueDark);
    c.hline(1, 14, 7, kBlueLight);
    c.hline(2, 13, 12, text);
    c.hline(2, 10, 14, text);
}

void drawColour(const Canvas& c)
{
    QPainterPath palette;
    palette.addEllipse(QRectF(c.E(0.8, 2.2), c.E(15.2, 14.6)));
    QPainterPath hole;
    hole.addEllipse(c.E(10.6, 11.0), 1.5 * c.k, 1.5 * c.k);
    QPainterPath notch;
    notch.addEllipse(c.E(14.6, 13.6), 2.4 * c.k, 2.4 * c.k);
    // The hole lies inside the ellipse, whereas the notch is centred outside it and bites into the
    // rim. Subtracting them, instead of painting over, keeps both transparent and lets the outline
    // follow the cuts.
    palette = palette.subtracted(hole).subtracted(notch);
    c.p.setPen(QPen(kOutline, 1.0));
    c.p.setBrush(QColor(0xF2, 0xE0, 0xB6));
    c.p.drawPath(palette);
    c.disc(4.2, 7.0, 1.5, kRed, kRedDark);
    c.disc(7.6, 4.9, 1.5, kYellow, kYellowDark);
    c.disc(11.4, 5.9, 1.5, kGreen, kGreenDark);
    c.disc(4.7, 11.0, 1.5, kBlue, kBlueDark);
}

void drawList(const Canvas& c)
{
    for (qreal y : {3.0, 8.0, 13.0}) {
        c.disc(2.5, y, 1.6, kBlue, kBlueDark);
        // The bar is 2 units high and centred on the same y as its bullet.
        c.block(6, y - 1, 15, y + 1, kOutline);
    }
}

void drawTable(const Canvas& c)
{
    c.box(1, 2, 14, 14, kWhite);
    // The header is painted over the top of the table before the column lines, which run through
    // it. With the line at y = 10 this makes three columns and two rows below the header.
    c.box(1, 2, 14, 6, kBlue);
    for (qreal x : {5.0, 10.0})
        c.vline(x, 2, 14, kOutline);
    c.hline(1, 14, 10, kOutline);
}

void drawBrowser(const Canvas& c)
{
    const qreal cx = 8, cy = 8, r = 7;
    QPainterPath globe;
    globe.addEllipse(c.E(cx, cy), r * c.k, r * c.k);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(0x6F, 0xA8, 0xE8));
    c.p.drawPath(globe);
    c.p.save();
    // Keeps the land and the grid lines, which are drawn up to or past the edge, inside the globe.
    c.p.setClipPath(globe);
    // Land.
    c.p.setBrush(kGreen);
    QPainterPath land;
    land.moveTo(c.E(2.0, 4.0));
    land.cubicTo(c.E(5.0, 1.5), c.E(8.5, 3.0), c.E(7.0, 6.0));
    land.cubicTo(c.E(6.0, 8.0), c.E(7.5, 9.5), c.E(5.5, 12.5));
    land.cubicTo(c.E(3.5, 13.0), c.E(1.0, 9.0), c.E(2.0, 4.0));
    // A second land mass in the same path; filling closes each part by itself.
    land.moveTo(c.E(10.0, 8.5));
    land.cubicTo(c.E(12.5, 7.0), c.E(15.5, 9.0), c.E(14.0, 12.0));
    land.cubicTo(c.E(12.5, 14.0), c.E(10.5, 12.5), c.E(10.0, 8.5));
    c.p.drawPath(land);
    // Meridians and parallels.
    c.p.setPen(QPen(kBlueDark, 1.0));
    c.p.setBrush(Qt::NoBrush);
    // A narrow ellipse as high as the globe stands for two curved meridians, one on each side of
    // the middle line.
    c.p.drawEllipse(c.E(cx, cy), r * 0.45 * c.k, r * c.k);
    c.p.drawLine(QPointF(c.E(cx, 0).x(), c.E(0, cy - r).y()),
                 QPointF(c.E(cx, 0).x(), c.E(0, cy + r).y()));
    c.p.drawLine(c.E(cx - r, cy), c.E(cx + r, cy));
    // True for the 24 and 32 pixel icons (k of 1.5 and 2). At 16 pixels two more lines would crowd
    // the globe.
    if (c.k > 1.2) {
        c.p.drawLine(c.E(cx - r, cy - 3.6), c.E(cx + r, cy - 3.6));
        c.p.drawLine(c.E(cx - r, cy + 3.6), c.E(cx + r, cy + 3.6));
    }
    c.p.restore();
    c.p.setPen(QPen(kOutline, 1.0));
    c.p.setBrush(Qt::NoBrush);
    // Drawn after the clip is lifted, so that it cannot trim the rim. Half a pixel less radius
    // keeps the 1-pixel pen within the globe's circle.
    c.p.drawEllipse(c.E(cx, cy), r * c.k - 0.5, r * c.k - 0.5);
}

void drawPrint(const Canvas& c)
{
    c.box(4, 1, 11, 6, kPaper);
    // The body hides the lower part of the sheet going in; the sheet coming out is painted last,
    // over the slot.
    c.box(1, 5, 14, 12, QColor(0xB8, 0xB8, 0xB8));
    c.hline(2, 13, 6, kGreyLight);
    c.box(3, 10, 12, 12, kOutline);
    c.box(4, 10, 11, 15, kPaper);
    c.hline(5, 10, 12, kText);
    c.hline(5, 9, 14, kText);
    c.block(12, 7, 13, 8, kGreen);
}

void drawAbout(const Canvas& c)
{
    c.p.setPen(QPen(kBlueDark, 1.0));
    c.p.setBrush(kBlue);
    c.p.drawEllipse(c.E(8, 8), 7 * c.k - 0.5, 7 * c.k - 0.5);
    c.disc(8, 4.5, 1.2, kWhite, QColor());
    // The stem, the small serif and the foot are blocks, so the letter keeps sharp sides at the
    // three sizes.
    c.block(7, 7, 9, 12, kWhite);
    c.block(6, 7, 7, 8, kWhite);
    c.block(6, 11, 10, 12, kWhite);
}

void drawCheck(const Canvas& c)
{
    sheet(c, 1, 1, 10, 14, 3);
    textLines(c, 3, 6, {5, 7, 9, 11});
    c.poly({{7, 5.5}, {15, 10.5}, {7, 15.5}}, kGreen, kGreenDark);
    c.p.setPen(QPen(QColor(0x7C, 0xD0, 0x84), 1.0));
    // A lighter line just inside the triangle's left edge gives it a raised look.
    c.p.drawLine(c.P(8, 7.5), c.P(8, 13.5));
}

void drawClear(const Canvas& c)
{
    // Something just wiped off.
    c.hline(8, 15, 15, kGrey);
    c.hline(11, 15, 13, kGreyLight);
    // The eraser lying on a slant.
    const QPointF a(1.0, 10.0), b(8.0, 3.0), cc(13.0, 8.0), d(6.0, 15.0);
    const qreal t = 0.45;
    // Split points at 45 percent of the way along the two long sides: pA is (4.15, 6.85) and pD is
    // (9.15, 11.85). The red part reaches from there to the upper right end, the white part to the
    // lower left one.
    const QPointF pA = a + (b - a) * t, pD = d + (b - a) * t;
    c.poly({pA, b, cc, pD}, kRed, kRedDark);
    c.poly({a, pA, pD, d}, kWhite, kOutline);
    c.poly({{a.x() + 0.0, a.y()}, {b.x(), b.y()}, {cc.x(), cc.y()}, {d.x(), d.y()}}, QColor(),
           kOutline);
}

void drawOptions(const Canvas& c)
{
    const qreal cx = 8, cy = 8, outer = 7.3, inner = 5.4, hole = 2.2;
    const int teeth = 8;
    QPainterPath gear;
    QPolygonF pts;
    for (int i = 0; i < teeth; ++i) {
        const qreal a0 = (i * 2 * kPi) / teeth;
        const qreal step = 2 * kPi / teeth;
        // The step is 45 degrees with 8 teeth. Each tooth rises from the inner radius at 15.3
        // degrees before its middle to the outer one at 8.1 degrees, and falls the same way after
        // it. The last point of a tooth joins the first of the next, forming the gap.
        const qreal angles[4] = {a0 - step * 0.34, a0 - step * 0.18, a0 + step * 0.18,
                                 a0 + step * 0.34};
        const qreal radii[4] = {inner, outer, outer, inner};
        for (int j = 0; j < 4; ++j)
            pts << c.E(cx + radii[j] * std::cos(angles[j]), cy + radii[j] * std::sin(angles[j]));
    }
    gear.addPolygon(pts);
    // A polygon is added as an open line; closing it joins the last tooth to the first.
    gear.closeSubpath();
    QPainterPath h;
    h.addEllipse(c.E(cx, cy), hole * c.k, hole * c.k);
    gear = gear.subtracted(h);
    QLinearGradient shade(c.E(0, 0), c.E(16, 16));
    shade.setColorAt(0, QColor(0xC4, 0xCC, 0xD6));
    shade.setColorAt(1, QColor(0x6E, 0x7A, 0x88));
    c.p.setPen(QPen(kOutline, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    c.p.setBrush(shade);
    c.p.drawPath(gear);
}

using Painter = void (*)(const Canvas&, int size);

// An item's icon: the freedesktop standard name of its command in the
// user's icon theme, where one fits, and the drawing of the set.
struct Entry {
    // The item's objectName, compared exactly, including case.
    const char* name;
    const char* themeName;   // nullptr: no standard name fits
    Painter paint;           // nullptr: a menu item, without a drawing
};

// An entry needs a theme name or a drawing, otherwise its icon would be empty. The lambdas capture
// nothing, so they convert to the plain function pointer, and they adapt drawings that don't need
// the size. Names should be unique, since the search stops at the first match.
const Entry kEntries[] = {
    {"New", "document-new", [](const Canvas& c, int) { drawNew(c); }},
    {"TBXItem5", "document-open", [](const Canvas& c, int) { drawOpen(c); }},
    {"TBXItem9", "document-save", [](const Canvas& c, int) { drawSave(c); }},
    {"TBXItem6", "application-exit", [](const Canvas& c, int) { drawExit(c); }},
    {"TBXItem12", "edit-undo", [](const Canvas& c, int) { drawUndo(c); }},
    {"TBXItem11", "edit-redo", [](const Canvas& c, int size) { drawRedo(c, size); }},
    {"TBXItem2", "edit-cut", [](const Canvas& c, int) { drawCut(c); }},
    {"TBXItem4", "edit-copy", [](const Canvas& c, int) { drawCopy(c); }},
    {"TBXItem3", "edit-paste", [](const Canvas& c, int) { drawPaste(c); }},
    {"TBXItem82", "edit-find", [](const Canvas& c, int) { drawFind(c); }},
    {"TBXItem84", nullptr, [](const Canvas& c, int) { drawFindArrow(c, true); }},
    {"TBXItem85", nullptr, [](const Canvas& c, int) { drawFindArrow(c, false); }},
    {"TBXItem83", "edit-find-replace", [](const Canvas& c, int) { drawReplace(c); }},
    {"TBXItem81", "insert-image", [](const Canvas& c, int) { drawImage(c); }},
    {"TBXItem80", nullptr, [](const Canvas& c, int) { drawLine(c); }},
    {"TBXItem79", nullptr, [](const Canvas& c, int) { drawColour(c); }},
    {"TBXItem109", nullptr, [](const Canvas& c, int) { drawList(c); }},
    {"TBXItem108", nullptr, [](const Canvas& c, int) { drawTable(c); }},
    {"TBXItem8", "web-browser", [](const Canvas& c, int) { drawBrowser(c); }},
    {"TBXItem73", "document-print", [](const Canvas& c, int) { drawPrint(c); }},
    {"TBXItem7", "help-about", [](const Canvas& c, int) { drawAbout(c); }},
    {"TBXItem130", nullptr, [](const Canvas& c, int) { drawCheck(c); }},
    {"TBXItem136", "edit-clear", [](const Canvas& c, int) { drawClear(c); }},
    {"TBXOptions", nullptr, [](const Canvas& c, int) { drawOptions(c); }},
    // The menu and popup twins: the theme's icon only.
    {"TBXItem14", "document-new", nullptr},
    {"TBXItem24", "document-open", nullptr},
    {"TBXItem27", "document-save", nullptr},
    {"TBXItem126", "document-save-as", nullptr},
    {"TBXItem110", "document-print", nullptr},
    {"TBXItem111", "document-print", nullptr},
    {"TBXItem10", "web-browser", nullptr},
    {"TBXItem25", "web-browser", nullptr},
    {"TBXItem34", "application-exit", nullptr},
    {"TBXItem19", "edit-undo", nullptr},
    {"TBXItem13", "edit-undo", nullptr},
    {"TBXItem20", "edit-redo", nullptr},
    {"TBXItem15", "edit-redo", nullptr},
    {"TBXItem23", "edit-cut", nullptr},
    {"TBXItem18", "edit-cut", nullptr},
    {"TBXItem22", "edit-copy", nullptr},
    {"TBXItem17", "edit-copy", nullptr},
    {"TBXItem21", "edit-paste", nullptr},
    {"TBXItem16", "edit-paste", nullptr},
    {"TBXItem115", "edit-find", nullptr},
    {"TBXItem119", "edit-find", nullptr},
    {"TBXItem112", "edit-find-replace", nullptr},
    {"TBXItem116", "edit-find-replace", nullptr},
    {"TBXItem72", "insert-image", nullptr},
    {"TBXItem91", "help-contents", nullptr},
    {"TBXItem1", "help-about", nullptr},
};

const Entry* entryFor(const QString& name)
{
    for (const Entry& e : kEntries)
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}

QPixmap render(Painter paint, int size)
{
    QPixmap pm(size, size);
    // A new pixmap has undefined contents, so it is cleared before the antialiased edges are
    // blended in.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Dividing by 16.0 keeps the fraction: 24 pixels give 1.5, where integer division would give
    // 1.
    Canvas c{p, size / 16.0};
    paint(c, size);
    // The painter has to let go of the pixmap before it is returned.
    p.end();
    return pm;
}

} // namespace

// A name without an entry gives a null icon. An entry without a drawing also ends up empty when
// the theme lacks its icon.
QIcon commandIcon(const QString& itemName)
{
    const Entry* entry = entryFor(itemName);
    if (!entry)
        return QIcon();
    // Kept per icon theme: the theme's icon where it has one, else the drawing.
    static QHash<QString, QIcon> cache;
    // With the theme's name in the key, a change of theme leads to a new lookup instead of the old
    // theme's icon.
    const QString key = QIcon::themeName() + QLatin1Char('/') + itemName;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QIcon drawn;
    if (entry->paint)
        for (int size : {16, 24, 32})
            drawn.addPixmap(render(entry->paint, size));
    // The drawing is the fallback argument, which fromTheme() returns when the theme has no icon
    // of that name.
    const QIcon icon = entry->themeName ? QIcon::fromTheme(QLatin1String(entry->themeName), drawn) : drawn;
    cache.insert(key, icon);
    return icon;
}

QIcon programIcon()
{
    QIcon icon;
    const QDir sizes(QStringLiteral(":/program-icon"));
    // Each file in the resource folder becomes one image of the icon, so another size needs no
    // change here. An empty or absent folder gives a null icon.
    for (const QString& name : sizes.entryList(QDir::Files))
        icon.addFile(sizes.filePath(name));
    return icon;
}
