#pragma once
class FrameContext;

// The "&Подсветка" submenu: each item makes its highlighter the editor's
// and moves the check mark to itself.
namespace pw { void installHighlighterMenu(FrameContext& ctx); }
