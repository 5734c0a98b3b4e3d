/*
 * Sounds the information beep by passing the call on to QApplication.
 */
#include "platform/services/QtBeep.h"

#include <QApplication>

namespace pw {

void QtBeep::information()
{
    QApplication::beep();
}

} // namespace pw
