#pragma once
// The help window: the pages of a compiled help file (.chm) shown in the
// web engine, beside the file's contents tree. The pages are served from
// the file itself through the URL scheme "pwhelp" (pwhelp://chm/index.htm).
#include <QMainWindow>
#include <QList>
#include <QUrl>
#include <functional>
#include <memory>

#include "tools/HelpContents.h"

class FrameContext;
class QAction;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
namespace pw { class HelpFile; }
namespace pw { class HelpFileReader; }
namespace pw::web { class View; }

class THelpWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kScheme = "pwhelp";

    // Makes the scheme known to the web engine; call at start-up, before
    // the engine is first used.
    static void registerScheme();
    // Tests switch the engine off; topics are then only recorded.
    static void setEngineEnabled(bool on);

    explicit THelpWindow(QWidget* parent = nullptr);
    ~THelpWindow() override;

    // Opens the help file at its default topic. False, changing nothing,
    // when it is no readable help file.
    bool openFile(const QString& path);
    // The same with the file read in the background (HelpFileReader): done
    // gets the outcome later. A call while a read is under way is ignored.
    void openFileInBackground(const QString& path, std::function<void(bool opened)> done);
    bool reading() const;
    QString filePath() const;

    // Shows a page of the file ("/print.htm", "print.htm#x").
    void showTopic(const QString& local);
    // The page shown ("/index.htm"), with its anchor when it has one.
    QString currentTopic() const { return current_; }
    void home();

    static QUrl topicUrl(const QString& local);

    QTreeWidget* contents() const { return tree_; }
    // The page's view, made at the first page shown (nullptr before, and
    // with the engine switched off).
    pw::web::View* view() const { return view_; }
    QAction* backAction() const { return back_; }
    QAction* forwardAction() const { return forward_; }
    QAction* homeAction() const { return home_; }

signals:
    // After every page shown, by any means; the path inside the file.
    void topicShown(const QString& local);
    // The view finished loading a page.
    void loadFinished(bool ok);

private:
    void take(std::shared_ptr<pw::HelpFile> file);
    void ensureView();
    void showViewMenu(const QPoint& globalPos);
    void fillTree();
    void onCurrentItemChanged(QTreeWidgetItem* item);
    void onUrlChanged(const QUrl& url);
    void selectTopicItem(const QString& local);
    void updateActions();

    std::unique_ptr<pw::HelpFileReader> reader_;
    std::shared_ptr<pw::HelpFile> file_;
    QList<pw::HelpTopic> topics_;
    QString current_;
    QTreeWidget* tree_ = nullptr;
    QVBoxLayout* pageLayout_ = nullptr;
    pw::web::View* view_ = nullptr;
    // The file the view's scheme handler serves; shared with the handler.
    std::shared_ptr<std::shared_ptr<pw::HelpFile>> served_ = std::make_shared<std::shared_ptr<pw::HelpFile>>();
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* home_ = nullptr;
};

// The help command: reads `helpPath` in the background, the window going
// on meanwhile, and then shows it in the window. A missing file shows
// nothing; a file that is there but yields no contents (damaged, cut short,
// or still being read after HelpFile::kReadTimeoutMs) calls `failed` with
// the damaged-file message. A command while a read is under way does
// nothing more.
void showHelp(THelpWindow& window, const QString& helpPath, std::function<void(const QString& message)> failed);
// "Не удается открыть файл справки "<path>": файл поврежден."
QString damagedHelpMessage(const QString& helpPath);

// Pagewright.chm in the program directory, or else beside the program file.
QString helpFilePath();

// Creates the help window, hidden, and installs "&Справка" › "&Содержание".
// Registers the help's URL scheme, so it runs before any web engine object
// is made.
namespace pw { void installHelp(FrameContext& ctx); }
