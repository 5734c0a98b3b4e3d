#pragma once
// The colour insert of the main window: its colour dialog, and the chosen
// colour's text written at the editor's caret.
#include "authoring/ColorText.h"
#include "authoring/WizardWindow.h"

#include <utility>

namespace pw {

class ColorInsert {
public:
    explicit ColorInsert(WizardContext context) : ctx_(std::move(context)) {}

    // The main window's colour dialog, ColorDialog1. On a choice, the colour
    // text goes into the caret line (InsertString) and the direct-write
    // status update follows; a cancel does nothing.
    void run();

    const pw::ColorDialogMemory& dialog() const { return ColorDialog1; }

private:
    WizardContext ctx_;
    pw::ColorDialogMemory ColorDialog1;
};

// Installs the colour insert on its three openers: "Мастер цветов" of
// "&Вставка" (TBXItem78), the standard toolbar's "Color" (TBXItem79) and
// "Мастер цветов" of the editor's popup (TBXItem120).
void installColorInsert(FrameContext& ctx);

} // namespace pw
