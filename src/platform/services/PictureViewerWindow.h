#pragma once
// One picture alone on a full, dark screen, scaled down to fit and centred;
// Esc or a mouse click closes it. Deletes itself on close.
#include <QImage>
#include <QWidget>

class PictureViewerWindow : public QWidget {
    Q_OBJECT
public:
    // An empty path, or one that names no readable picture, shows the
    // screen empty.
    explicit PictureViewerWindow(const QString& path, QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    // Opens a viewer full screen.
    static PictureViewerWindow* open(const QString& path, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QImage picture_;
};
