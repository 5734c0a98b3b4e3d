/*
 * A frameless window that shows a picture centred on the primary screen and raises a flag when its
 * timer expires. It does not hide itself: main processes events until timerFired() is true, then
 * hides it. The constructor stores the screen size in screen0_, and displayChanged scales the
 * window from that size to the new one.
 */
#include "shell/SplashHTML.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "platform/core/ProgramDir.h"
#include "shell/DisplayScale.h"

using namespace pw;

TForm6::TForm6(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form6"));
    setAccessibleName(QStringLiteral("Velmora Pagewright 2006"));
    setFixedSize(449, 300);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 449, 300);
    Image1->setScaledContents(false);
    QPixmap pic(programFile(QStringLiteral("splash.bmp")));
    // A missing or unreadable file gives a null pixmap; the title then stands in as text.
    if (!pic.isNull())
        Image1->setPixmap(pic);
    else
        Image1->setText(QStringLiteral("Velmora Pagewright 2006"));
    Image1->setAlignment(Qt::AlignCenter);

    if (QScreen* s = QGuiApplication::primaryScreen()) {
        screen0_ = s->size();
        const QRect g = s->geometry();
        // On a 1920x1080 screen at the origin this is (959,539) - (224,149), so the window lands
        // at (735,390).
        move(g.center() - rect().center());
        connect(s, &QScreen::geometryChanged, this, [this](const QRect& r) { displayChanged(r.width(), r.height()); });
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    Timer1->setTimerType(Qt::PreciseTimer);   // a coarse timer may fire up to 5 % early
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

void TForm6::Timer1Timer()
{
    // A QTimer repeats by default; stopping it here makes it fire once.
    Timer1->stop();
    fired_ = true;
}

void TForm6::displayChanged(int newWidth, int newHeight)
{
    // Without a remembered size there is nothing to scale from, so the new one is only recorded.
    if (!screen0_.isEmpty()) {
        const QSize n = pw::scaledWindowSize(size(), screen0_, QSize(newWidth, newHeight));
        setFixedSize(n);
        Image1->setGeometry(0, 0, n.width(), n.height());
    }
    screen0_ = QSize(newWidth, newHeight);
}
