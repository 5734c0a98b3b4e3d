#include "platform/services/QtGraphicsDialogs.h"

#include "platform/services/FilePropertiesWindow.h"
#include "platform/services/PicturePreviewWidget.h"
#include "platform/services/PictureViewerWindow.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>

#include <memory>
#include <optional>

namespace pw {

namespace {
// The windows opened from a tool window belong to the program's main window,
// so that they close with it and do not keep the program running.
QWidget* ownerWindow()
{
    QWidget* w = QApplication::activeWindow();
    // Climbs until a window has no parent: from a dialog over a tool window over the main window
    // it reaches the main window. With no active window the result is null.
    while (w && w->parentWidget())
        w = w->parentWidget()->window();
    return w;
}
} // namespace

// Red 255, green 128, blue 0 gives 0x000080FF. Alpha is dropped.
quint32 QtGraphicsDialogs::colorValue(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// The inverse of colorValue; the top byte of the value is ignored and the colour is opaque.
QColor QtGraphicsDialogs::fromValue(quint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

std::optional<quint32> QtGraphicsDialogs::chooseColor(quint32 initial)
{
    QColorDialog d(fromValue(initial), QApplication::activeWindow());
    d.setObjectName(QStringLiteral("ColorDialog"));
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return colorValue(d.selectedColor());
}

QFileDialog* QtGraphicsDialogs::makePictureDialog(const QString& filter, QWidget* parent)
{
    auto* d = new QFileDialog(parent, QStringLiteral("Открыть изображение"),
                              lastFolder_.isEmpty() ? QDir::currentPath() : lastFolder_, filter);
    d->setObjectName(QStringLiteral("PictureDialog"));
    // The preview pane needs the dialog's own widgets.
    d->setOption(QFileDialog::DontUseNativeDialog, true);
    d->setOption(QFileDialog::HideNameFilterDetails, true);
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->setFileMode(QFileDialog::ExistingFile);
    auto* preview = new PicturePreviewWidget(d);
    // The pane goes into a new column on the right and spans all the rows there are. This relies
    // on Qt's own dialog being laid out as a grid.
    if (auto* grid = qobject_cast<QGridLayout*>(d->layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(d, &QFileDialog::currentChanged, preview, &PicturePreviewWidget::showFile);
    return d;
}

QString QtGraphicsDialogs::openPicture(const QString& filter)
{
    std::unique_ptr<QFileDialog> d(makePictureDialog(filter, QApplication::activeWindow()));
    if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty())
        return QString();
    const QString path = d->selectedFiles().first();
    lastFolder_ = QFileInfo(path).absolutePath();
    return path;
}

void QtGraphicsDialogs::showProperties(const QString& path)
{
    FilePropertiesWindow::open(path, ownerWindow());
}

void QtGraphicsDialogs::viewFullScreen(const QString& path)
{
    PictureViewerWindow::open(path, ownerWindow());
}

} // namespace pw
