#include "platform/services/QtBeep.h"

#include <QApplication>

void QtBeep::information()
{
    QApplication::beep();
}
