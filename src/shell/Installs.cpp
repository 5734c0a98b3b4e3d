#include "shell/Installs.h"

#include "authoring/InsertRunner.h"
#include "checker/CheckerPanel.h"
#include "preview/PreviewPage.h"
#include "shell/FrameContext.h"
#include "tools/ScriptsHTML.h"

void installSubsystems(FrameContext& ctx)
{
    // The main window's own panels and commands.
    installPreview(ctx);
    installChecker(ctx);
    installInserts(ctx);

    // The other windows, each created once and hidden, in this order:
    // TForm2 (About), TForm1 (image wizard), TForm3 (line wizard),
    installScripts(ctx); // TForm5
    // TForm7 (options), TForm9 (list wizard), TForm10 (table wizard),
    // TForm12 (To-Do list), TForm13 (utilities).
}
