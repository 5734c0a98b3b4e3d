#pragma once
// The screenshot command: the primary screen as a bitmap file in the folder
// Screenshots of the program directory.
#include <QDateTime>
#include <QString>

class Clock;
class ScreenCapture;

namespace pw {

// hour "_" minute "_" second "__" day "_" month "_" year ".bmp", every
// number without leading zeros: 9_5_7__3_3_2006.bmp.
QString screenshotFileName(const QDateTime& at);

// Captures the screen, names the file from the clock's local time and
// writes it, replacing a file of that name; returns its path. The folder is
// not created: a missing Screenshots folder, like any file that cannot be
// written, throws PwError with the file-creation error text, and nothing is
// saved. A screen that cannot be read throws PwError too.
QString takeScreenshot(ScreenCapture& screen, const Clock& clock);

} // namespace pw
