#include "shell/Installs.h"

#include "authoring/ColorInsert.h"
#include "authoring/ImageHTML.h"
#include "authoring/InsertRunner.h"
#include "authoring/LinesHTML.h"
#include "authoring/SpisokHTML.h"
#include "authoring/TableHTML.h"
#include "checker/CheckerPanel.h"
#include "preview/PreviewPage.h"
#include "search/SearchUi.h"
#include "settings/OptionsHTML.h"
#include "shell/FrameContext.h"
#include "shell/ReloadOnChange.h"
#include "spelling/SpellingMenu.h"
#include "tools/HelpWindow.h"
#include "tools/PrintCommand.h"
#include "tools/ScriptsHTML.h"
#include "tools/ToolInstalls.h"

using namespace pw;

// One line per subsystem. The windows come in their creation order; a new
// window's install call goes on its line, and its items are laid out in
// shell/MenuLayout.cpp already (they stay disabled until it is installed).
void pw::installSubsystems(FrameContext& ctx)
{
    // The main window's own pages and commands (the file, edit and
    // highlighter commands are installed by TfrmMain itself).
    installPreview(ctx);  // TabSheet2, "Просмотр", view in browser
    installChecker(ctx);  // Panel1: run, clear, options, problem list
    installInserts(ctx);  // "Шаблоны", "&Вставка" rows that write text, "Стили"
    installColorInsert(ctx); // "Мастер цветов", over the window's colour dialog
    installSpelling(ctx);    // marks under misspelt words, suggestions in the popup
    installReloadOnChange(ctx); // the file changed by another program, on activation

    // The other windows, each created once, hidden, parent ctx.window:
    installAbout(ctx);       // TForm2 About
    installImageWizard(ctx); // TForm1 image wizard
    installLineWizard(ctx);  // TForm3 line wizard
    installScripts(ctx); // TForm5 script collection
    installOptions(ctx);     // TForm7 options
    installListWizard(ctx);  // TForm9 list wizard
    installTableWizard(ctx); // TForm10 table wizard
    installToDoList(ctx);    // TForm12 To-Do list
    installUtilities(ctx);   // TForm13 utilities

    // Commands without a window of their own (search, print, help,
    // screenshot, the clipboard page) follow the windows.
    installSearch(ctx);   // "Найти", "Искать вперед", "Искать назад", "Заменить"
    installPrint(ctx);  // "&Печать", toolbar "Печать", popup "Распечатать страницу"
    installHelp(ctx);   // "&Содержание": the help window
    installScreenshot(ctx);    // "Сделать скриншот редактора"
    installClipboardPage(ctx); // TabSheet3, "Буфер обмена"
}
