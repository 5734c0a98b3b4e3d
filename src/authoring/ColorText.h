#pragma once
// Colour values as the colour dialogs give them, 0x00BBGGRR (red in the low
// byte), and their text in markup.
#include <QString>

#include <optional>

namespace pw {

class GraphicsDialogs;

// "#RRGGBB" in upper-case hexadecimal.
QString colorText(quint32 value);

// A colour dialog that opens on the colour last chosen in it, black at
// first; each window that has one keeps its own.
class ColorDialogMemory {
public:
    // Shows the dialog; the chosen colour, which is remembered, or nullopt
    // when cancelled (the remembered colour stays).
    std::optional<quint32> execute(GraphicsDialogs& dialogs);
    quint32 color() const { return color_; }

private:
    quint32 color_ = 0;
};

} // namespace pw
