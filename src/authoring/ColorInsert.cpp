#include "authoring/ColorInsert.h"

#include "authoring/EditorWrites.h"
#include "shell/FrameContext.h"
#include "shell/Items.h"

#include <memory>
#include <optional>

namespace pw {

void ColorInsert::run()
{
    const std::optional<quint32> c = ColorDialog1.execute(*ctx_.services.graphics);
    if (!c)
        return;
    InsertString(*ctx_.editor, pw::colorText(*c));
    if (ctx_.directWriteStatusUpdate)
        ctx_.directWriteStatusUpdate();
}

void installColorInsert(FrameContext& ctx)
{
    // One colour dialog for the three openers; it lives as long as their actions.
    auto insert = std::make_shared<ColorInsert>(wizardContext(ctx));
    for (ItemId id : {items::TBXItem78, items::TBXItem79, items::TBXItem120})
        ctx.actions.on(id, [insert] { insert->run(); });
}

} // namespace pw
