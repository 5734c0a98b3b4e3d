/*
 * Connects the tools to the main window: window tools are created once, hidden, as children of the
 * main window, and their actions only show them. The action handlers hold pointers taken from the
 * context and not the context itself. The clipboard viewer has no action and goes straight into
 * its page.
 */
#include "tools/ToolInstalls.h"

#include "platform/services/ErrorPath.h"
#include "platform/services/Services.h"
#include "shell/FrameContext.h"
#include "tools/AboutHTML.h"
#include "tools/ClipboardViewWidget.h"
#include "tools/PluginsHTML.h"
#include "tools/Screenshot.h"
#include "tools/tdlHTML.h"

#include <QLayout>

#include <functional>

namespace pw {

namespace {
// The windows' commands end in the error box of the dialogs service, which
// lives as long as the program.
CommandRunner errorPath(FrameContext& ctx)
{
    // Copied out so that the returned runner does not refer to ctx.
    Dialogs* dialogs = ctx.services.dialogs;
    return [dialogs](const std::function<void()>& command) { runCommand(*dialogs, command); };
}

void showModeless(QWidget* w)
{
    w->show();
    // show() does nothing for a window already visible, so raising and activating bring it forward
    // from behind others.
    w->raise();
    w->activateWindow();
}
} // namespace

void installAbout(FrameContext& ctx)
{
    // Both actions share this one window.
    auto* form = new TForm2(*ctx.services.systemInfo, *ctx.services.shell, &ctx.window);
    ctx.actions.on(items::TBXItem1, [form] { showModeless(form); });
    ctx.actions.on(items::TBXItem7, [form] { showModeless(form); });
}

void installToDoList(FrameContext& ctx)
{
    auto* form = new TForm12(*ctx.services.clipboard, *ctx.services.clock, ctx.settings.userName,
                             errorPath(ctx), &ctx.window);
    ctx.actions.on(items::TBXItem145, [form] { showModeless(form); });
}

void installUtilities(FrameContext& ctx)
{
    auto* form = new TForm13(*ctx.services.dialogs, *ctx.services.programStarter, errorPath(ctx), &ctx.window);
    ctx.actions.on(items::TBXItem151, [form] { showModeless(form); });
}

void installScreenshot(FrameContext& ctx)
{
    ScreenCapture* screen = ctx.services.screenCapture;
    Clock* clock = ctx.services.clock;
    // The returned file path is not used.
    ctx.actions.on(items::TBXItem150, [screen, clock] { pw::takeScreenshot(*screen, *clock); });
}

void installClipboardPage(FrameContext& ctx)
{
    // The page must already have a layout; the layout's widget becomes the viewer's parent and
    // owns it.
    ctx.pages.clipboard.layout()->addWidget(new TClipboardViewer(*ctx.services.clipboardWatch));
}

} // namespace pw
