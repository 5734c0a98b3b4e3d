#include "tools/HelpWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "preview/WebEngine.h"
#include "shell/FrameContext.h"
#include "tools/HelpFile.h"

#include <optional>
#include <utility>

using namespace pw;

namespace {

// One switch for the whole process, read when a view is about to be created; turning it off does
// not remove a view that exists.
bool& engineEnabled()
{
    static bool on = true;
    return on;
}

constexpr const char* kHost = "chm";
constexpr int kLocalRole = Qt::UserRole;

// The suffix alone decides, in any letter case: "/img/Logo.PNG" gives "image/png".
QByteArray mimeType(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return "text/html";
    if (suffix == QLatin1String("css"))
        return "text/css";
    if (suffix == QLatin1String("js"))
        return "text/javascript";
    if (suffix == QLatin1String("gif") || suffix == QLatin1String("png") || suffix == QLatin1String("bmp"))
        return "image/" + suffix.toLatin1();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    return "application/octet-stream";
}

// "print.htm#x" -> "/print.htm#x"
QString absoluteTopic(const QString& local)
{
    return local.startsWith(QLatin1Char('/')) ? local : QLatin1Char('/') + local;
}

QString pageOf(const QString& topic)
{
    return topic.section(QLatin1Char('#'), 0, 0);
}

} // namespace

// Runs at installation and again before a view is created, so declareScheme() has to accept the
// same scheme more than once.
void THelpWindow::registerScheme()
{
    web::declareScheme({kScheme, true, web::Scheme::Secure | web::Scheme::Local});
}

void THelpWindow::setEngineEnabled(bool on)
{
    engineEnabled() = on;
}

// "print.htm#x" becomes the path "/print.htm" with the fragment "x". The two are set apart because
// setPath() would encode the '#' as part of the path. The host must be kHost, as the handler
// answers no other.
QUrl THelpWindow::topicUrl(const QString& local)
{
    const QString topic = absoluteTopic(local);
    QUrl url;
    url.setScheme(QLatin1String(kScheme));
    url.setHost(QLatin1String(kHost));
    url.setPath(pageOf(topic));
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

THelpWindow::THelpWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Справка"));
    resize(860, 600);

    QToolBar* bar = addToolBar(QStringLiteral("Справка"));
    bar->setObjectName(QStringLiteral("HelpToolbar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    back_ = bar->addAction(QStringLiteral("Назад"), this, [this] {
        if (view_)
            view_->back();
    });
    back_->setObjectName(QStringLiteral("HelpBack"));
    back_->setShortcut(QKeySequence::Back);
    forward_ = bar->addAction(QStringLiteral("Вперед"), this, [this] {
        if (view_)
            view_->forward();
    });
    forward_->setObjectName(QStringLiteral("HelpForward"));
    forward_->setShortcut(QKeySequence::Forward);
    home_ = bar->addAction(QStringLiteral("Начало"), this, &THelpWindow::home);
    home_->setObjectName(QStringLiteral("HelpHome"));
    for (QAction* a : {back_, forward_, home_})
        if (QWidget* b = bar->widgetForAction(a))
            b->setObjectName(a->objectName());

    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("HelpSplitter"));
    tree_ = new QTreeWidget(splitter);
    tree_->setObjectName(QStringLiteral("HelpContents"));
    tree_->setAccessibleName(QStringLiteral("Содержание"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->header()->setStretchLastSection(true);
    // The signal comes for keyboard moves as well as clicks, so both show the page.
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { onCurrentItemChanged(item); });

    auto* pageArea = new QWidget(splitter);
    pageArea->setObjectName(QStringLiteral("HelpPage"));
    pageArea->setAccessibleName(QStringLiteral("Страница справки"));
    pageLayout_ = new QVBoxLayout(pageArea);
    pageLayout_->setContentsMargins(0, 0, 0, 0);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 620});
    setCentralWidget(splitter);
    // There is neither a view nor a file yet, so all three actions start disabled.
    updateActions();
}

THelpWindow::~THelpWindow()
{
    // The view's handlers reach into this window: it goes first.
    if (view_)
        delete view_->widget();
}

void THelpWindow::ensureView()
{
    // Called for each topic shown, but creates the view only once. With the engine off view_ stays
    // null, which is why its users test it.
    if (view_ || !engineEnabled())
        return;
    registerScheme();
    web::ViewOptions options;
    options.privateProfile = true;
    // Serves the objects of the open help file.
    options.handlers.emplace_back(kScheme, [served = served_](const QUrl& url) {
        // The handler holds served_, the slot that openFile() fills, so an existing view serves a
        // newly opened file without being rebuilt. The local shared pointer keeps the file alive
        // until the reply is made.
        const std::shared_ptr<pw::HelpFile> file = *served;
        if (!file || url.host() != QLatin1String(kHost))
            return web::Reply::notFound();
        // url.path() leaves out the anchor, and read() ignores letter case, so links need not
        // match the stored spelling.
        std::optional<QByteArray> data = file->read(url.path());
        if (!data)
            return web::Reply::notFound();
        web::Reply reply;
        reply.mimeType = mimeType(url.path());
        reply.data = std::move(*data);
        return reply;
    });
    options.contextMenu = [this](const QPoint& p) { showViewMenu(p); };
    view_ = web::engine().createView(pageLayout_->parentWidget(), std::move(options));
    QWidget* w = view_->widget();
    w->setObjectName(QStringLiteral("HelpView"));
    w->setAccessibleName(QStringLiteral("Страница справки"));
    pageLayout_->addWidget(w);
    view_->onUrlChanged([this](const QUrl& url) { onUrlChanged(url); });
    // The history may have grown with the load, so Back and Forward are set again before listeners
    // hear of it.
    view_->onLoadFinished([this](bool ok) {
        updateActions();
        emit loadFinished(ok);
    });
}

// The view's context menu, the help's own.
void THelpWindow::showViewMenu(const QPoint& globalPos)
{
    // Reached through the view's own contextMenu option, so view_ is used unchecked. exec() blocks
    // until the menu closes, which lets the menu live on the stack.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("HelpViewMenu"));
    QAction* back = menu.addAction(QStringLiteral("Назад"), this, [this] { view_->back(); });
    back->setEnabled(view_->canGoBack());
    QAction* forward = menu.addAction(QStringLiteral("Вперед"), this, [this] { view_->forward(); });
    forward->setEnabled(view_->canGoForward());
    menu.addSeparator();
    QAction* copy = menu.addAction(QStringLiteral("Копировать"), this, [this] { view_->copySelection(); });
    copy->setEnabled(view_->hasSelection());
    menu.addAction(QStringLiteral("Выделить все"), this, [this] { view_->selectAll(); });
    menu.exec(globalPos);
}

bool THelpWindow::openFile(const QString& path)
{
    std::shared_ptr<pw::HelpFile> file = pw::HelpFile::open(path);
    if (!file)
        return false;
    take(std::move(file));
    return true;
}

void THelpWindow::openFileInBackground(const QString& path, std::function<void(bool opened)> done)
{
    if (reading())
        return;
    if (!reader_)
        reader_ = std::make_unique<pw::HelpFileReader>();
    reader_->start(path, [this, done = std::move(done)](std::unique_ptr<pw::HelpFile> file) {
        const bool opened = file != nullptr;
        if (opened)
            take(std::move(file));
        done(opened);
    });
}

bool THelpWindow::reading() const
{
    return reader_ && reader_->busy();
}

void THelpWindow::take(std::shared_ptr<pw::HelpFile> file)
{
    file_ = std::move(file);
    *served_ = file_;
    topics_ = file_->contents();
    setWindowTitle(file_->title().isEmpty() ? QStringLiteral("Справка") : file_->title());
    fillTree();
    home();
}

QString THelpWindow::filePath() const
{
    return file_ ? file_->path() : QString();
}

void THelpWindow::home()
{
    if (file_)
        showTopic(file_->startTopic());
}

void THelpWindow::fillTree()
{
    // Clearing and filling can change the current item, and that signal would call showTopic() on
    // a half-built tree.
    QSignalBlocker block(tree_);
    tree_->clear();
    // A list still to be added and the item it goes under, null for the top level. The pointers
    // lead into topics_, which must not change during the loop.
    struct Level {
        const QList<pw::HelpTopic>* topics;
        QTreeWidgetItem* parent;
    };
    // Breadth by breadth, without recursion: the depth is bounded by the parser.
    QList<Level> work{{&topics_, nullptr}};
    while (!work.isEmpty()) {
        const Level level = work.takeFirst();
        for (const pw::HelpTopic& t : *level.topics) {
            auto* item = level.parent ? new QTreeWidgetItem(level.parent) : new QTreeWidgetItem(tree_);
            item->setText(0, t.name);
            item->setData(0, kLocalRole, t.local);
            if (!t.children.isEmpty())
                work.append({&t.children, item});
        }
    }
    if (tree_->topLevelItemCount() > 0)
        tree_->topLevelItem(0)->setExpanded(true);
}

void THelpWindow::showTopic(const QString& local)
{
    if (!file_ || local.isEmpty())
        return;
    // Set before load(), so when the view reports the same address onUrlChanged() finds nothing
    // new and topicShown is not emitted twice.
    current_ = absoluteTopic(local);
    ensureView();
    if (view_)
        view_->load(topicUrl(current_));
    selectTopicItem(current_);
    updateActions();
    emit topicShown(current_);
}

void THelpWindow::onCurrentItemChanged(QTreeWidgetItem* item)
{
    // The current item can become null, as when the tree is emptied.
    if (!item)
        return;
    const QString local = item->data(0, kLocalRole).toString();
    // Headings have no page and load nothing. Pages are compared without anchor or letter case, so
    // an item whose page is already on show does not load it again.
    if (!local.isEmpty() && pageOf(absoluteTopic(local)).compare(pageOf(current_), Qt::CaseInsensitive) != 0)
        showTopic(local);
}

// Follows links and history moves inside the view. The page is already there, so nothing is
// loaded; an address of another scheme leaves current_ and the tree as they were.
void THelpWindow::onUrlChanged(const QUrl& url)
{
    if (url.scheme() != QLatin1String(kScheme))
        return;
    // Rebuilt in the form showTopic() gives current_, path first and then '#' and anchor, so that
    // the two can be compared as strings.
    QString topic = url.path();
    if (url.hasFragment())
        topic += QLatin1Char('#') + url.fragment();
    if (topic == current_) {
        updateActions();
        return;
    }
    current_ = topic;
    selectTopicItem(current_);
    updateActions();
    emit topicShown(current_);
}

void THelpWindow::selectTopicItem(const QString& local)
{
    // A page that is not in the contents leaves the tree's selection as it was.
    const pw::HelpTopic* topic = pw::findHelpTopic(topics_, local);
    if (!topic)
        return;
    // The item of that topic: the first whose page is the topic's.
    const QString page = pageOf(absoluteTopic(topic->local));
    // The iterator goes depth first like findHelpTopic(), and both ignore the anchor, so of
    // several entries for one page the same first one is marked.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        const QString itemLocal = (*it)->data(0, kLocalRole).toString();
        if (!itemLocal.isEmpty() && pageOf(absoluteTopic(itemLocal)).compare(page, Qt::CaseInsensitive) == 0) {
            // The mark follows the page here and must not be taken for a request to show one.
            QSignalBlocker block(tree_);
            tree_->setCurrentItem(*it);
            tree_->scrollToItem(*it);
            return;
        }
    }
}

// Has to run after each change of file, page or history, since nothing else sets these states.
// Without a view Back and Forward stay disabled; Home needs only a file.
void THelpWindow::updateActions()
{
    back_->setEnabled(view_ && view_->canGoBack());
    forward_->setEnabled(view_ && view_->canGoForward());
    home_->setEnabled(file_ != nullptr);
}

QString damagedHelpMessage(const QString& helpPath)
{
    return QStringLiteral("Не удается открыть файл справки \"%1\": файл поврежден.").arg(helpPath);
}

void showHelp(THelpWindow& window, const QString& helpPath, std::function<void(const QString& message)> failed)
{
    if (!QFileInfo::exists(helpPath) || window.reading())
        return;
    // The window owns the read: the outcome comes while it is there.
    window.openFileInBackground(helpPath, [&window, helpPath, failed = std::move(failed)](bool opened) {
        if (!opened) {
            failed(damagedHelpMessage(helpPath));
            return;
        }
        window.show();
        window.raise();
        window.activateWindow();
    });
}

// The program directory comes first, then the directory of the executable. The second path is
// returned without a check; if nothing is there, showHelp() does nothing.
QString helpFilePath()
{
    const QString name = QStringLiteral("Pagewright.chm");
    const QString inProgramDir = programFile(name);
    if (QFileInfo::exists(inProgramDir))
        return inProgramDir;
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

void pw::installHelp(FrameContext& ctx)
{
    THelpWindow::registerScheme();
    auto* help = new THelpWindow(&ctx.window);
    ctx.actions.on(items::TBXItem91, [help, &ctx] {
        showHelp(*help, helpFilePath(), [&ctx](const QString& message) { ctx.run([&] { throw PwError(message); }); });
    });
}
