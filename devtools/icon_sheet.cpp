// Draws the toolbar icons into two pictures for a visual check:
//   build/devtools-bin/icon_sheet [folder]
// writes icons.png (every toolbar icon at 16, 24 and 32 px, normal and
// disabled) and icons-zoom.png (the 16 and 24 px icons enlarged pixel for
// pixel) into the folder, /tmp by default.
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include <cstdio>

#include "shell/MenuLayout.h"
#include "shell/QtIcons.h"

using namespace pw;

namespace {

QStringList toolbarIconNames()
{
    // The layout's order is kept, and it fixes the place of each icon in both pictures.
    QStringList names;
    for (ItemId id : mainWindowLayout().iconButtons())
        names << id.qname();
    return names;
}

QImage image(const QIcon& icon, int size)
{
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication, which reads it when it starts. A platform chosen by the
    // caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp"));
    const QStringList names = toolbarIconNames();

    const int cell = 40, scale = 2;
    // One column per icon and six rows, three sizes times two modes; a 40-unit cell becomes 80
    // pixels.
    QImage sheet(int(names.size()) * cell * scale, 6 * cell * scale, QImage::Format_ARGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&sheet);
    p.scale(scale, scale);
    int row = 0;
    for (int size : {16, 24, 32}) {
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            // Icons are centred in their cells: a 16-unit icon starts (40 - 16) / 2 = 12 units in.
            for (int i = 0; i < names.size(); ++i)
                p.drawPixmap(i * cell + (cell - size) / 2, row * cell + (cell - size) / 2,
                             commandIcon(names[i]).pixmap(size, mode));
            ++row;
        }
    }
    p.end();

    // Rounds up, so 7 icons give 4 columns: icons 0 to 3 in the first band, 4 to 6 in the second.
    const int half = int(names.size() + 1) / 2;
    // A cell is 26 icon pixels enlarged six times, 156 in all. Each band takes two rows, the
    // 16-pixel icons above the 24-pixel ones.
    QImage zoom(half * 26 * 6, 4 * 26 * 6, QImage::Format_ARGB32);
    zoom.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter z(&zoom);
    for (int i = 0; i < names.size(); ++i) {
        const int column = i % half, band = i / half;
        // 16 * 6 = 96 and 24 * 6 = 144; scaled() does no smoothing by default, so each icon pixel
        // becomes a sharp square.
        z.drawImage(column * 26 * 6, band * 2 * 26 * 6, image(commandIcon(names[i]), 16).scaled(96, 96));
        z.drawImage(column * 26 * 6, (band * 2 + 1) * 26 * 6, image(commandIcon(names[i]), 24).scaled(144, 144));
    }
    z.end();

    const QString sheetPath = out.filePath(QStringLiteral("icons.png"));
    const QString zoomPath = out.filePath(QStringLiteral("icons-zoom.png"));
    if (!sheet.save(sheetPath) || !zoom.save(zoomPath)) {
        std::fprintf(stderr, "icon_sheet: cannot write into %s\n", qPrintable(out.absolutePath()));
        return 1;
    }
    std::printf("%s\n%s\n", qPrintable(sheetPath), qPrintable(zoomPath));
    return 0;
}
