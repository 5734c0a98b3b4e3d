#pragma once
// TfrmMain: the frame of the editor — menus, toolbars, the three pages, the
// checker area and the status bar, the document state and the commands.
#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/services/Services.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TSynEdit;
class TWebBrowser;
namespace lex { class Highlighter; struct HighlighterSet; }

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // args: the command-line arguments after the program name.
    TfrmMain(const Services& services, const QStringList& args, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // --- document state ----------------------------------------------------
    bool hasFile() const { return hasFile_; }
    QString filePath() const { return filePath_; }
    bool isModified() const;
    void markModified();
    void clearModified();
    void setTitleForFile();
    QString statusPanel(int index) const;
    QString checkerPanel(int index) const;
    void refreshCaretPanel();
    void directWriteStatusUpdate();
    // InsertString: the text into the caret line at the caret column.
    void InsertString(const QString& text);

    // --- controls ------------------------------------------------------------
    TSynEdit* SynEdit1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    TWebBrowser* WebBrowser1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QWidget* Panel1 = nullptr;
    QToolBar* TBXToolbar3 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QWidget* StatusBar2 = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* TBXPopupMenu1 = nullptr;

    // Every action by its item name (TBXItem27, perexod, ...).
    QAction* item(const QString& name) const;
    lex::HighlighterSet& highlighters() { return *highlighters_; }
    // The script collection window, shown by "Коллекция скриптов".
    void setScriptsWindow(QWidget* w) { scriptsWindow_ = w; }
    const QStringList& autoCompleteList() const { return autoComplete_; }
    QString authorName() const { return authorName_; }

    // Runs a command; an error it raises ends it and shows the error box.
    void guarded(const std::function<void()>& command);

    // --- handlers --------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void SynEdit1Change();
    void SynEdit1StatusChange(int changes);
    void SynEdit1Click();
    void PageControl1Change();
    // File commands
    void NewDocument();
    void OpenDocument();
    void SaveMenu();     // TBXItem27Click
    void SaveToolbar();  // TBXItem9Click
    void SaveAs();       // TBXItem126Click
    void ExitCommand();  // TBXItem34Click, TBXItem6Click
    // Edit commands (menu and toolbar twins)
    void UndoCommand();
    void RedoCommand();
    void CutCommand();
    void CopyCommand();
    void PasteCommand();
    // Preview
    void previewRefresh();
    void TBXItem26Click();
    void ViewInBrowser();
    // Checker
    void TBXItem130Click();
    void TBXItem136Click();
    void perexodClick();
    void ListView1Click();
    // Highlighter menu
    void chooseHighlighter(const QString& itemName);
    // Templates
    void loadTemplate(const QString& fileName);

    // Display change: new resolution in pixels.
    void displayChanged(int newWidth, int newHeight);
    QSize rememberedScreen() const { return screen0_; }

    // Answers of the save question.
    enum class QuestionResult { GoOn, Stay };
    QuestionResult saveQuestion();

signals:
    void previewRefreshed(const QString& target);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolbars();
    void buildPages();
    void buildCheckerArea();
    void buildStatusBar();
    void buildPopup();
    void buildInsertCommands(QMenu* insertMenu, QToolBar* templates);
    void addToolbarMenu(QToolBar* bar, QMenu* menu);
    void nameToolbarButtons(QToolBar* bar);
    void enableAfterChange();
    void syncUndoRedoItems();
    void saveThroughDialog();
    void readFlashAddresses(const class IniFile& ini);
    void runInsert(const QString& itemName);
    QAction* makeAction(const QString& name, const QString& caption, const std::function<void()>& handler);
    QAction* makeCheck(const QString& name, const QString& caption, const std::function<void()>& handler);
    void snippetTransfer(const QString& plain, const QString& html);
    void appendLines(const QStringList& lines);
    bool dialogSave(bool* overwriteRefused = nullptr);
    void saveDocumentTo(const QString& path);
    void writeDebugKeys();
    void writePreviewFile();
    QString previewFilePath() const;
    QString dialogFilter() const;
    QString workDirectory();
    void fillClock();

    Services services_;
    QStringList args_;
    std::unique_ptr<lex::HighlighterSet> highlighters_;
    QHash<QString, QAction*> items_;
    QList<QLabel*> panels_;
    QList<QLabel*> checkerPanels_;
    QStringList autoComplete_;
    QString authorName_;
    bool hasFile_ = false;
    QString filePath_;
    bool shownOnce_ = false;
    bool checkerRunning_ = false;
    QSize screen0_;
    QString codebaseUrl_, pluginsPageUrl_;
    QMenu* insertMenu_ = nullptr;
    QWidget* scriptsWindow_ = nullptr;
    QToolBar* templatesBar_ = nullptr;
};
