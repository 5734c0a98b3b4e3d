#pragma once
// TForm6: the splash window, shown for five seconds at start.
#include <QSize>
#include <QWidget>

class QLabel;
class QTimer;

class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);
    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;
    bool timerFired() const { return fired_; }
    void Timer1Timer();
    void displayChanged(int newWidth, int newHeight);
    QSize rememberedScreen() const { return screen0_; }

private:
    bool fired_ = false;
    QSize screen0_;
};
