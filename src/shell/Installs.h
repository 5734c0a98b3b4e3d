#pragma once
class FrameContext;

// Installs every subsystem into the main window, in the window-creation
// order. main.cpp and the tests' main-window fixture call it once, right
// after creating TfrmMain and before showing it.
namespace pw { void installSubsystems(FrameContext& ctx); }
