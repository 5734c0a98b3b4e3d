/*
 * Builds a fixed square label for the picture with a caption below it, and fills both from an
 * image file. showFile empties the two labels first and fills them only once the picture has
 * decoded, so a failure at any step leaves the pane empty.
 */
#include "platform/services/PicturePreviewWidget.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

PicturePreviewWidget::PicturePreviewWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PicturePreview"));
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("PreviewPicture"));
    picture_->setAccessibleName(QStringLiteral("Предварительный просмотр"));
    picture_->setFixedSize(kBox, kBox);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFrameShape(QFrame::StyledPanel);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("PreviewCaption"));
    caption_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture_);
    layout->addWidget(caption_);
    layout->addStretch();
}

void PicturePreviewWidget::showFile(const QString& path)
{
    picture_->clear();
    caption_->clear();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (!reader.canRead() || !full.isValid())
        return;
    // Decode at the box's size only: a large picture is never read whole.
    QSize box = full;
    // A picture of 1600 × 400 gets a box of 160 × 40; one that already fits keeps its own size and
    // is not enlarged.
    if (box.width() > kBox || box.height() > kBox)
        box.scale(kBox, kBox, Qt::KeepAspectRatio);
    // Scaling 4000 × 10 into the box gives 160 × 0, so each side is raised to at least 1 pixel.
    reader.setScaledSize(box.expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    if (image.isNull())
        return;
    picture_->setPixmap(QPixmap::fromImage(image));
    caption_->setText(QStringLiteral("%1 × %2").arg(full.width()).arg(full.height()));
}
