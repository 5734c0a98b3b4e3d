/*
 * Builds the main window around one editor and connects the editor, the document, the pages and
 * the command objects. The constructor makes the controls first, then the context that refers to
 * them, then the commands that work through the context; FormCreate reads the settings and
 * FormShow, at the first show, loads the page named in the arguments. Work that can fail goes
 * through run, which reports an error in a dialog instead of letting it leave the event handler.
 * The document's modified mark drives panel 1, and the stored screen size is the base for scaling
 * the window when the display changes.
 */
#include "shell/uMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>

#include "platform/core/IniFile.h"
#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "platform/core/TextFile.h"
#include "platform/editor/TSynEdit.h"
#include "platform/lexers/Highlighters.h"
#include "platform/services/ErrorPath.h"
#include "platform/services/QtServices.h"
#include "preview/PreviewFile.h"
#include "settings/EditorSettings.h"
#include "shell/ActionRegistry.h"
#include "shell/CommandLine.h"
#include "shell/ControlScale.h"
#include "shell/DisplayScale.h"
#include "shell/DocumentModel.h"
#include "shell/EditCommands.h"
#include "shell/FileCommands.h"
#include "shell/FrameContext.h"
#include "shell/HighlighterMenu.h"
#include "shell/MenuLayout.h"
#include "shell/PageRecovery.h"
#include "shell/StatusPanel.h"
#include "shell/StatusTexts.h"

#include <optional>
#include <utility>

using namespace pw;

namespace {
const QString kModified = QStringLiteral("Modified");

// The layout belongs to the widget it is made for, so callers need not keep the pointer.
QVBoxLayout* bareLayout(QWidget* w)
{
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return l;
}
} // namespace

// ---- the frame context's operations ------------------------------------------

void FrameContext::run(const std::function<void()>& command) const { frame_.run(command); }
void FrameContext::refreshCaretPanel() const { frame_.refreshCaretPanel(); }
void FrameContext::directWriteStatusUpdate() const { frame_.directWriteStatusUpdate(); }
QString FrameContext::statusPanel(int index) const { return frame_.statusPanel(index); }
void FrameContext::onPageChange(std::function<void(QWidget*)> handler) const { frame_.onPageChange(std::move(handler)); }
void FrameContext::selectPage(QWidget& page) const { frame_.selectPage(&page); }

// ---- creation --------------------------------------------------------------------

TfrmMain::TfrmMain(const Services& services, const QStringList& args, QWidget* parent)
    : QMainWindow(parent), services_(services), args_(args), highlighters_(std::make_unique<lex::HighlighterSet>())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(pw::kAppTitle);
    resize(882, 618);

    document_ = new DocumentModel(this);
    SynEdit1 = new TSynEdit;
    SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
    SynEdit1->setClipboard(services_.clipboard);
    SynEdit1->setHighlighter(&highlighters_->multi);

    // Made before placeBars, which takes the menu bar, toolbars and popup menu from it. Commands
    // started from its items go through run as well.
    actions_ = std::make_unique<ActionRegistry>(mainWindowLayout(), *this,
                                                [this](const std::function<void()>& c) { run(c); });
    // Takes the editor made above into the first page; the splitter below needs the pages and
    // Panel1 made here.
    buildPages();
    placeBars();
    buildStatusBar();

    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("Central"));
    auto* splitter = new QSplitter(Qt::Vertical, central);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(PageControl1);
    splitter->addWidget(Panel1);
    // Extra height is shared 4 to 1 between the pages and the panel below them.
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    bareLayout(central)->addWidget(splitter);
    setCentralWidget(central);

    previewFile_ = new PreviewFile(*SynEdit1, [this](const std::function<void()>& c) { run(c); }, this);
    // The context is given the objects themselves, not pointers that could be filled in later, so
    // the pages, document, actions and preview file must all exist by now.
    context_ = std::make_unique<FrameContext>(*this, *this, *SynEdit1, *document_, services_, *actions_,
                                              *highlighters_, settings_,
                                              FramePages{*PageControl1, *TabSheet1, *TabSheet2, *TabSheet3, *Panel1},
                                              *previewFile_);
    // Before the file commands, which take the edit commands as an argument.
    editCommands_ = std::make_unique<EditCommands>(*context_);
    fileCommands_ = std::make_unique<FileCommands>(*this, *context_, *editCommands_);
    installHighlighterMenu(*context_);

    // Uses panels_[1], so buildStatusBar must have run before the first change of the document.
    connect(document_, &DocumentModel::changed, this,
            [this] { panels_[1]->showText(document_->modified() ? kModified : QString()); });
    connect(SynEdit1, &TSynEdit::changed, this, [this] { run([this] { SynEdit1Change(); }); });
    connect(SynEdit1, &TSynEdit::statusChanged, this,
            [this](TSynEdit::StatusChanges c) { SynEdit1StatusChange(int(c)); });
    connect(SynEdit1, &TSynEdit::clicked, this, [this] { SynEdit1Click(); });
    connect(SynEdit1, &TSynEdit::filesDropped, this,
            [this](const QStringList& paths) { run([&] { fileCommands_->OpenDropped(paths); }); });
    setAcceptDrops(true);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { run([this] { PageControl1Change(); }); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();

    // Last, because it uses the actions, the panels and the editor. Under run, a settings file
    // that cannot be read is reported and the window is still constructed.
    run([this] { FormCreate(); });
}

TfrmMain::~TfrmMain()
{
    // The controls outlive the members their handlers use; a signal sent
    // while they are taken down must not reach those handlers.
    PageControl1->disconnect(this);
    SynEdit1->disconnect(this);
    document_->disconnect(this);
}

void TfrmMain::buildPages()
{
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    bareLayout(TabSheet1)->addWidget(SynEdit1);
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    bareLayout(TabSheet2);
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    bareLayout(TabSheet3);
    PageControl1->addTab(TabSheet1, QStringLiteral("Редактор"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Просмотр"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Буфер обмена"));

    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    bareLayout(Panel1);
}

void TfrmMain::placeBars()
{
    setMenuBar(&actions_->menuBar());
    addToolBar(&actions_->toolBar(items::TBXToolbar1));
    addToolBarBreak();
    addToolBar(&actions_->toolBar(items::TBXToolbar2));

    TBXPopupMenu1 = &actions_->menu(items::TBXPopupMenu1);
    SynEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request comes in the editor's own coordinates, while popup expects a position on the
    // screen.
    connect(SynEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { TBXPopupMenu1->popup(SynEdit1->mapToGlobal(p)); });
}

void TfrmMain::buildStatusBar()
{
    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The order is fixed, as other methods address the panels by index: 0 caret, 1 modified mark,
    // 2 time, 3 date, 4 the text HTML. The last one stretches over the remaining width.
    const int widths[] = {150, 50, 60, 70, 50};
    for (int i = 0; i < 5; ++i) {
        const bool last = i == 4;
        auto* l = new StatusPanel(widths[i], last ? StatusPanel::Fill::Yes : StatusPanel::Fill::No);
        l->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        StatusBar1->addWidget(l, last ? 1 : 0);
        panels_ << l;
    }
    panels_[4]->showText(QStringLiteral("HTML"));
    setStatusBar(StatusBar1);
}

// ---- shared operations -------------------------------------------------------------

void TfrmMain::run(const std::function<void()>& command)
{
    runCommand(*services_.dialogs, command);
}

void TfrmMain::setTitleForFile()
{
    const QString t = pw::windowTitle(document_->hasFile(), document_->path());
    setApplicationTitle(t);
    setWindowTitle(t);
}

QString TfrmMain::statusPanel(int index) const
{
    // An index outside the panels gives an empty text, not an error.
    return index >= 0 && index < panels_.size() ? panels_[index]->text() : QString();
}

void TfrmMain::refreshCaretPanel()
{
    panels_[0]->showText(pw::caretText(SynEdit1->caretX(), SynEdit1->caretY()));
}

void TfrmMain::directWriteStatusUpdate()
{
    // For text written without the editor's changed signal: the mark and the caret panel are
    // brought up to date here, but the preview file and the edit commands are not told.
    document_->markModified();
    refreshCaretPanel();
}

void TfrmMain::onPageChange(std::function<void(QWidget*)> handler)
{
    // Handlers are kept in the order they are added, and PageControl1Change calls them in that
    // order.
    pageHandlers_ << std::move(handler);
}

void TfrmMain::selectPage(QWidget* page)
{
    // The tab changes without currentChanged, so the page handlers do not run for a switch made by
    // the program, only for one the user makes.
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentWidget(page);
}

void TfrmMain::fillClock()
{
    // Read once for both panels, so that at midnight the time and the date belong to the same
    // moment.
    const QDateTime now = services_.clock->now();
    panels_[2]->showText(pw::timeText(now.time()));
    panels_[3]->showText(pw::dateText(now.date()));
}

// ---- creation and first show ---------------------------------------------------------

void TfrmMain::FormCreate()
{
    if (QScreen* s = screen()) {
        // The size that displayChanged later compares with; it must be the full screen, not the
        // area free of taskbars used for centring.
        screen0_ = s->size();
        // On a free area of 1920 by 1040 at the origin, the centre is (959, 519); half of 882 by
        // 618 is (441, 309), so the window goes to (518, 210).
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        followScreen(s);
    }

    IniFile editorIni(programFile(pw::kEditorIniName));
    SynEdit1->enableHighlighter(pw::readHighlightSwitch(editorIni));
    // The colour keys are read over the editor's present styles, and the editor takes the finished
    // table in one step.
    lex::StyleTable styles = SynEdit1->styles();
    pw::transferColourKeys(editorIni, *highlighters_, styles, pw::ColourTransfer::Read);
    SynEdit1->setStyles(styles);

    const IniFile pagewrite(programFile(pw::kPagewriteIniName));
    // The marks stand in the order of debugKeys(), so index i names the same item in both;
    // writeDebugKeys gathers them in that order too.
    const QVector<bool> marks = pw::readDebugKeys(pagewrite);
    for (int i = 0; i < marks.size(); ++i)
        (*actions_)[pw::debugKeys()[i].item].setChecked(marks[i]);
    settings_ = pw::readPagewriteSettings(pagewrite);

    fillClock();

    SynEdit1->setCompletionList(readCp1251Lines(programFile(QStringLiteral("CP.txt"))));
    autoComplete_ = readCp1251Lines(programFile(QStringLiteral("AC.txt")));

    // The dialogs' filter is FileCommands::dialogFilter(), given to every dialog.
    refreshCaretPanel();
}

void TfrmMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!shownOnce_) {
        // Set before FormShow, which may open a dialog and so handle further events: a second show
        // event then must not load the page again. Hiding and showing the window later loads
        // nothing either.
        shownOnce_ = true;
        run([this] { FormShow(); });
        // An error box of the start-up load comes up before this window is
        // on the screen and takes the focus with it; once it is closed the
        // keyboard belongs to the editor all the same.
        SynEdit1->giveFocus();
        activateWindow();
        // The native window exists by the first show, and being connected inside this branch the
        // handler is attached once.
        if (QWindow* w = windowHandle()) {
            // Handled once the move that brought the window there is done,
            // so that the move's own geometry does not undo the new size.
            connect(w, &QWindow::screenChanged, this, [this](QScreen* s) {
                followScreen(s);
                // The new screen is watched at once, but its size is compared a turn later, with
                // the screen asked for again in case the window has moved on. Between two screens
                // of equal size nothing is scaled.
                QTimer::singleShot(0, this, [this] {
                    if (QScreen* now = screen(); now && now->size() != screen0_)
                        displayChanged(now->size().width(), now->size().height());
                });
            });
        }
    }
}

void TfrmMain::FormShow()
{
    const PageArgument page = parseCommandLine(args_).page;
    // A path of just "1" counts as no page, and the window opens untitled.
    if (!page.path.isEmpty() && page.path != QLatin1String("1")) {
        offerInterruptedSave(page.path, *services_.dialogs);
        // The document takes the path only after the load, so a load that throws leaves it without
        // a file; the format is read afterwards because the load determines it.
        SynEdit1->loadFromFile(page.path);
        document_->setFile(page.path);
        document_->setFormat(SynEdit1->encoding(), SynEdit1->lineBreak());
        // A line of 0 or less leaves the caret where the load put it.
        if (page.line > 0)
            SynEdit1->setCaretY(page.line);
    }
    setTitleForFile();
    selectPage(TabSheet1);
    SynEdit1->giveFocus();
    (*actions_)[items::TBXItem101].setChecked(true);
}

void TfrmMain::Timer1Timer()
{
    fillClock();
}

// ---- editor and page events ------------------------------------------------------------

void TfrmMain::SynEdit1Change()
{
    document_->markModified();
    // A preview file that cannot be written (a full disk) must not keep the
    // user from saving the page elsewhere: the items are enabled all the
    // same, and the failure is reported after them.
    std::exception_ptr previewFailed;
    try {
        previewFile_->textChanged();
    } catch (const PwError&) {
        previewFailed = std::current_exception();
    }
    editCommands_->enableAfterChange();
    // Thrown again inside the run around this handler, which shows it. Errors of other types are
    // not held back and leave before the items are enabled.
    if (previewFailed)
        std::rethrow_exception(previewFailed);
}

void TfrmMain::SynEdit1StatusChange(int changes)
{
    // The changes arrive as bit flags; those without a caret bit or scAll leave the panel alone.
    if (changes & (TSynEdit::scAll | TSynEdit::scCaretX | TSynEdit::scCaretY))
        refreshCaretPanel();
}

void TfrmMain::SynEdit1Click()
{
    SynEdit1->setActiveLineColor(std::nullopt);
}

void TfrmMain::PageControl1Change()
{
    // Taken once, so every handler gets the same page even if one of them switches to another.
    QWidget* page = PageControl1->currentWidget();
    for (const auto& handler : std::as_const(pageHandlers_))
        handler(page);
}

// ---- closing -------------------------------------------------------------------------------

void TfrmMain::writeDebugKeys()
{
    // Written through userFile, whereas FormCreate reads the file through programFile.
    IniFile pagewrite(userFile(pw::kPagewriteIniName));
    QVector<bool> marks;
    for (const pw::DebugKey& k : pw::debugKeys())
        marks << (*actions_)[k.item].isChecked();
    pw::writeDebugKeys(pagewrite, marks);
}

void TfrmMain::closeEvent(QCloseEvent* e)
{
    // A save that fails stops the closing, and the [Debug] keys are not written.
    bool asked = false;
    // Stay is the starting value, so the window cannot close on an answer that was never given.
    FileCommands::QuestionResult answer = FileCommands::QuestionResult::Stay;
    // If saveQuestion throws, run shows the error and asked remains false. That tells a failed
    // save from a refusal: both keep the window open, but after a refusal the keys are written.
    run([&] {
        answer = fileCommands_->saveQuestion();
        asked = true;
    });
    if (!asked) {
        e->ignore();
        return;
    }
    // Written also when the closing is refused; an error is shown and the window closes all the same.
    run([this] { writeDebugKeys(); });
    if (answer == FileCommands::QuestionResult::Stay) {
        e->ignore();
        return;
    }
    // The preview file holds the last text also after the program ends.
    run([this] { previewFile_->flush(); });
    e->accept();
}

// ---- dropped files ---------------------------------------------------------------------

void TfrmMain::dragEnterEvent(QDragEnterEvent* e)
{
    // Entering and moving use the same test, so a drag is judged alike in both.
    dragMoveEvent(e);
}

void TfrmMain::dragMoveEvent(QDragMoveEvent* e)
{
    // Drags without files are left to the base class.
    if (TSynEdit::droppedFiles(e->mimeData()).isEmpty())
        return QMainWindow::dragMoveEvent(e);
    // A copy, whatever the source proposes: told of a move, a file manager could remove the files
    // it dragged.
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

void TfrmMain::dropEvent(QDropEvent* e)
{
    // Covers drops on the window itself; the editor reports its own through filesDropped, and both
    // end in OpenDropped.
    const QStringList files = TSynEdit::droppedFiles(e->mimeData());
    if (files.isEmpty())
        return QMainWindow::dropEvent(e);
    e->setDropAction(Qt::CopyAction);
    e->accept();
    run([&] { fileCommands_->OpenDropped(files); });
}

// ---- display change -----------------------------------------------------------------------

void TfrmMain::followScreen(QScreen* screen)
{
    // One screen is watched at a time. Were the old connection kept, a change of the screen the
    // window has left would still resize it. A null screen ends the watching.
    disconnect(screenWatch_);
    if (screen)
        screenWatch_ = connect(screen, &QScreen::geometryChanged, this,
                               [this](const QRect& g) { displayChanged(g.width(), g.height()); });
}

void TfrmMain::displayChanged(int newWidth, int newHeight)
{
    // With no earlier size there is nothing to scale from, and the division below would have a
    // zero width; the size is just remembered.
    if (screen0_.isEmpty()) {
        screen0_ = QSize(newWidth, newHeight);
        return;
    }
    const QSize n = pw::scaledWindowSize(size(), screen0_, QSize(newWidth, newHeight));
    // Relative to the previous screen, not the first, and by width alone: 1920 to 2560 gives 1.33,
    // and going back gives 0.75, which cancels it.
    const double ratio = double(newWidth) / double(screen0_.width());
    resize(n);
    // Made at the first change of display, so a session without one never creates it, and kept for
    // later changes.
    if (!controlScale_)
        controlScale_ = std::make_unique<ControlScale>(*this);
    controlScale_->scale(ratio);
    // Last, since the window size and the ratio above are both worked out from the old value.
    screen0_ = QSize(newWidth, newHeight);
}
