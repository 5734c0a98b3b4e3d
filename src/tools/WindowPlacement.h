#pragma once
// Placing tool windows on the screen.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace pw {

// Moves the window, frame included, to the centre of the primary screen's
// work area.
inline void centreOnPrimaryScreen(QWidget& window)
{
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r = window.frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        window.move(r.topLeft());
    }
}

} // namespace pw
