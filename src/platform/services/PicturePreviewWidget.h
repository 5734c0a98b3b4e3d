#pragma once
// The preview pane of the picture-open dialog: the selected picture scaled
// into a fixed box, and its size in pixels below it.
#include <QWidget>

class QLabel;

class PicturePreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreviewWidget(QWidget* parent = nullptr);

    // Shows the file's picture; a path that names no readable picture
    // empties the pane.
    void showFile(const QString& path);

    QLabel* picture() const { return picture_; }
    QLabel* caption() const { return caption_; }

    static constexpr int kBox = 160;

private:
    QLabel* picture_;
    QLabel* caption_;
};
