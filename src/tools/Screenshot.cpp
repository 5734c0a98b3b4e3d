#include "tools/Screenshot.h"

#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "platform/services/ScreenCapture.h"
#include "platform/services/Services.h"
#include "tools/ToolFiles.h"

namespace pw {

QString screenshotFileName(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    // Each arg() fills the lowest marker left, so the calls must keep this order.
    return QStringLiteral("%1_%2_%3__%4_%5_%6.bmp")
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second())
        .arg(d.day())
        .arg(d.month())
        .arg(d.year());
}

QString takeScreenshot(ScreenCapture& screen, const Clock& clock)
{
    const QByteArray bmp = screen.primaryScreenBmp();
    if (bmp.isEmpty())
        throw PwError(QStringLiteral("Не удалось получить изображение экрана."));
    const QString path =
        userFile(QStringLiteral("Screenshots/") + screenshotFileName(clock.now()));
    writeWholeFile(path, bmp);
    return path;
}

} // namespace pw
