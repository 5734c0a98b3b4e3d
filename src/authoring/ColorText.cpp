/*
 * Turns colour values into markup text and remembers a dialog's last choice.
 */
#include "authoring/ColorText.h"

#include "platform/services/GraphicsDialogs.h"

namespace pw {

QString colorText(quint32 value)
{
    // The low byte comes first: 0x00FF8000 gives 00, 80, FF, so "#0080FF".
    return QStringLiteral("#%1%2%3")
        .arg(value & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((value >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((value >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

std::optional<quint32> ColorDialogMemory::execute(GraphicsDialogs& dialogs)
{
    const std::optional<quint32> chosen = dialogs.chooseColor(color_);
    // The mask keeps the three colour bytes only.
    if (chosen)
        color_ = *chosen & 0xFFFFFF;
    return chosen ? std::optional<quint32>(color_) : std::nullopt;
}

} // namespace pw
