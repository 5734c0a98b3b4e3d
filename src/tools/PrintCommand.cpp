/*
 * Prints the open document from three interface items that share one handler and one print
 * component.
 */
#include "tools/PrintCommand.h"

#include <QPrinter>
#include <memory>

#include "platform/editor/TSynEdit.h"
#include "platform/editor/TSynEditPrint.h"
#include "platform/services/Printer.h"
#include "shell/FrameContext.h"

namespace pw {

void printDocument(TSynEditPrint& SynEditPrint1, const TSynEdit& editor, Printer& printer,
                   const QString& documentPath)
{
    // Title and text are handed over before each print, since the component is kept between jobs.
    SynEditPrint1.title = documentPath;
    SynEditPrint1.setSynEdit(editor);
    QPrinter job(QPrinter::HighResolution);
    printer.selectDefault(job);
    SynEditPrint1.print(job);
}

void installPrint(FrameContext& ctx)
{
    // SynEditPrint1 lives as long as the items that use it.
    auto component = std::make_shared<TSynEditPrint>();
    // The lambda keeps a reference to ctx, so ctx must outlive the actions; editor and path are
    // read anew at each print.
    auto print = [component, &ctx] {
        printDocument(*component, ctx.editor, *ctx.services.printer, ctx.document.path());
    };
    for (ItemId item : {items::TBXItem110, items::TBXItem73, items::TBXItem111})
        ctx.actions.on(item, print);
}

} // namespace pw
