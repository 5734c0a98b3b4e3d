#pragma once

class FrameContext;

namespace pw {

// The tools' windows and commands in the main window: the About window
// (TForm2), the To-Do list (TForm12), the utilities (TForm13), the
// screenshot command and the clipboard page.

// TForm2, shown by "&Справка" > "О &программе" and the toolbar's "About".
void installAbout(FrameContext& ctx);
// TForm12, shown by "&Сервис" > "To-Do лист".
void installToDoList(FrameContext& ctx);
// TForm13, shown by "&Сервис" > "Утилиты".
void installUtilities(FrameContext& ctx);
// "&Справка" > "Сделать скриншот редактора".
void installScreenshot(FrameContext& ctx);
// The clipboard viewer that fills TabSheet3.
void installClipboardPage(FrameContext& ctx);

} // namespace pw
