#pragma once
// What the main window hands to each subsystem's install function: the
// controls, the document, the services and the action registry, and the
// frame's few shared operations.
//
// An install function looks like this:
//
//     void installThing(FrameContext& ctx)
//     {
//         auto* w = new TFormN(ctx.editor, ctx.services, &ctx.window);  // hidden
//         ctx.actions.on(items::TBXItemNN, [w] { w->show(); w->raise(); });
//     }
//
// and gets its call in installSubsystems() (shell/Installs.cpp).
#include <QString>
#include <functional>

#include "platform/services/Services.h"
#include "settings/PagewriteSettings.h"
#include "shell/ActionRegistry.h"
#include "shell/DocumentModel.h"
#include "shell/Items.h"

namespace pw { class PreviewFile; }
class QTabWidget;
class QWidget;
class TSynEdit;
class TfrmMain;
namespace lex { struct HighlighterSet; }

// The page control and the places a subsystem fills.
struct FramePages {
    QTabWidget& control;   // PageControl1
    QWidget& editor;       // TabSheet1, holds SynEdit1
    QWidget& preview;      // TabSheet2, filled by the preview
    QWidget& clipboard;    // TabSheet3, the clipboard page
    QWidget& checkerArea;  // Panel1 below the pages, filled by the checker
};

class FrameContext {
public:
    FrameContext(TfrmMain& frame, QWidget& window, TSynEdit& editor, pw::DocumentModel& document,
                 const pw::Services& services, ActionRegistry& actions, lex::HighlighterSet& highlighters,
                 const pw::PagewriteSettings& settings, FramePages pages, pw::PreviewFile& previewFile)
        : window(window), editor(editor), document(document), services(services), actions(actions),
          highlighters(highlighters), settings(settings), pages(pages), previewFile(previewFile), frame_(frame)
    {
    }

    QWidget& window;          // the main window: parent of every tool window and dialog
    TSynEdit& editor;         // SynEdit1
    pw::DocumentModel& document;
    const pw::Services& services;
    ActionRegistry& actions;
    lex::HighlighterSet& highlighters;
    const pw::PagewriteSettings& settings; // read at the window's creation
    FramePages pages;
    pw::PreviewFile& previewFile; // temp.htm, kept up to date with the text

    // Runs a command: a PwError it raises ends the command and shows the error box.
    void run(const std::function<void()>& command) const;
    // Panel 0 from the editor's caret.
    void refreshCaretPanel() const;
    // After a line-list write: mark the document modified and refresh the caret panel.
    void directWriteStatusUpdate() const;
    // The text of a status panel (2: time, 3: date).
    QString statusPanel(int index) const;
    // Runs when the user selects a page, in the order of the calls.
    void onPageChange(std::function<void(QWidget* page)> handler) const;
    // Makes the page current without running the page-change handlers.
    void selectPage(QWidget& page) const;

private:
    TfrmMain& frame_;
};
