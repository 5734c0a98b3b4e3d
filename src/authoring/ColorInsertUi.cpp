/*
 * Writes the chosen colour's text into the caret line; a cancelled dialog changes nothing.
 */
#include "authoring/ColorInsertUi.h"

void ColorInsert::run()
{
    const std::optional<quint32> c = ColorDialog1.execute(*ctx_.services.graphics);
    if (!c)
        return;
    insertIntoCaretLine(*ctx_.editor, colorText(*c));
    if (ctx_.directWriteStatusUpdate)
        ctx_.directWriteStatusUpdate();
}
