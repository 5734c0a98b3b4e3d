#pragma once
// TfrmMain: the frame of the editor. It creates the controls (the editor,
// the three pages, the checker's place, the status bar, the menus and
// toolbars from the layout data), owns the document model and renders it,
// and runs the window's own events. The commands come from the file and
// edit command sets here and from the subsystems' install functions
// (shell/Installs.cpp), all through context().
#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/services/Services.h"
#include "settings/PagewriteSettings.h"

class ActionRegistry;
class ControlScale;
namespace pw { class DocumentModel; }
class EditCommands;
class FileCommands;
class FrameContext;
namespace pw { class PreviewFile; }
class QMenu;
class QScreen;
class QStatusBar;
class StatusPanel;
class QTabWidget;
class QTimer;
class QWidget;
class TSynEdit;
namespace lex { struct HighlighterSet; }

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // args: the command-line arguments after the program name.
    TfrmMain(const pw::Services& services, const QStringList& args, QWidget* parent = nullptr);
    ~TfrmMain() override;

    FrameContext& context() { return *context_; }
    ActionRegistry& actions() { return *actions_; }
    pw::DocumentModel& document() { return *document_; }
    FileCommands& fileCommands() { return *fileCommands_; }
    EditCommands& editCommands() { return *editCommands_; }
    lex::HighlighterSet& highlighters() { return *highlighters_; }
    const QStringList& autoCompleteList() const { return autoComplete_; }

    // --- operations the commands share ---------------------------------------
    // Runs a command; a PwError it raises ends it and shows the error box.
    void run(const std::function<void()>& command);
    void setTitleForFile();
    QString statusPanel(int index) const;
    void refreshCaretPanel();
    void directWriteStatusUpdate();
    void onPageChange(std::function<void(QWidget* page)> handler);
    void selectPage(QWidget* page);

    // --- controls ------------------------------------------------------------
    TSynEdit* SynEdit1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* Panel1 = nullptr;  // the checker's place below the pages
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* TBXPopupMenu1 = nullptr;

    // --- handlers --------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void SynEdit1Change();
    void SynEdit1StatusChange(int changes);
    void SynEdit1Click();
    void PageControl1Change();

    // Display change: new resolution in pixels. The window follows the
    // screen it is on: a change of that screen's resolution, or the window
    // moving to a screen of another resolution, comes here.
    void displayChanged(int newWidth, int newHeight);
    QSize rememberedScreen() const { return screen0_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Files dropped anywhere on the window open as Open opens them.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void buildPages();
    void buildStatusBar();
    void placeBars();
    void fillClock();
    void writeDebugKeys();
    // Display changes come from this screen from now on.
    void followScreen(QScreen* screen);

    pw::Services services_;
    QStringList args_;
    std::unique_ptr<lex::HighlighterSet> highlighters_;
    pw::DocumentModel* document_ = nullptr;
    std::unique_ptr<ActionRegistry> actions_;
    pw::PagewriteSettings settings_;
    pw::PreviewFile* previewFile_ = nullptr;
    std::unique_ptr<FrameContext> context_;
    std::unique_ptr<EditCommands> editCommands_;
    std::unique_ptr<FileCommands> fileCommands_;
    QList<StatusPanel*> panels_;
    QList<std::function<void(QWidget*)>> pageHandlers_;
    QStringList autoComplete_;
    bool shownOnce_ = false;
    QSize screen0_;
    std::unique_ptr<ControlScale> controlScale_;
    QMetaObject::Connection screenWatch_;
};
