#include "tools/HelpWindow.h"

#include <QAction>
#include <QBuffer>
#include <QContextMenuEvent>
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
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "shell/FrameContext.h"
#include "tools/HelpFile.h"

namespace {

bool& engineEnabled()
{
    static bool on = true;
    return on;
}

constexpr const char* kHost = "chm";
constexpr int kLocalRole = Qt::UserRole;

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

// The web view with a context menu of the help's own.
class HelpView : public QWebEngineView {
public:
    using QWebEngineView::QWebEngineView;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("HelpViewMenu"));
        QAction* back = menu.addAction(QStringLiteral("Назад"), this, &QWebEngineView::back);
        back->setEnabled(history()->canGoBack());
        QAction* forward = menu.addAction(QStringLiteral("Вперед"), this, &QWebEngineView::forward);
        forward->setEnabled(history()->canGoForward());
        menu.addSeparator();
        QAction* copy = menu.addAction(QStringLiteral("Копировать"), this,
                                       [this] { triggerPageAction(QWebEnginePage::Copy); });
        copy->setEnabled(hasSelection());
        menu.addAction(QStringLiteral("Выделить все"), this, [this] { triggerPageAction(QWebEnginePage::SelectAll); });
        menu.exec(e->globalPos());
    }
};

} // namespace

// Serves the objects of the open help file.
class HelpSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void setFile(std::shared_ptr<pw::HelpFile> file) { file_ = std::move(file); }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        std::optional<QByteArray> data;
        if (file_ && url.host() == QLatin1String(kHost))
            data = file_->read(url.path());
        if (!data) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(*data);
        job->reply(mimeType(url.path()), buffer);
    }

private:
    std::shared_ptr<pw::HelpFile> file_;
};

void THelpWindow::registerScheme()
{
    if (QWebEngineUrlScheme::schemeByName(kScheme).name() == kScheme)
        return;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void THelpWindow::setEngineEnabled(bool on)
{
    engineEnabled() = on;
}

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
    updateActions();
}

THelpWindow::~THelpWindow()
{
    // The page goes before its profile.
    delete view_;
    view_ = nullptr;
    delete profile_;
}

void THelpWindow::ensureView()
{
    if (view_ || !engineEnabled())
        return;
    registerScheme();
    profile_ = new QWebEngineProfile(this);   // off the record: nothing is stored
    handler_ = new HelpSchemeHandler(profile_);
    profile_->installUrlSchemeHandler(kScheme, handler_);
    view_ = new HelpView(pageLayout_->parentWidget());
    view_->setObjectName(QStringLiteral("HelpView"));
    view_->setAccessibleName(QStringLiteral("Страница справки"));
    view_->setPage(new QWebEnginePage(profile_, view_));
    pageLayout_->addWidget(view_);
    connect(view_, &QWebEngineView::urlChanged, this, &THelpWindow::onUrlChanged);
    connect(view_, &QWebEngineView::loadFinished, this, [this] { updateActions(); });
    handler_->setFile(file_);
}

bool THelpWindow::openFile(const QString& path)
{
    std::shared_ptr<pw::HelpFile> file = pw::HelpFile::open(path);
    if (!file)
        return false;
    file_ = std::move(file);
    if (handler_)
        handler_->setFile(file_);
    topics_ = file_->contents();
    setWindowTitle(file_->title().isEmpty() ? QStringLiteral("Справка") : file_->title());
    fillTree();
    home();
    return true;
}

QString THelpWindow::filePath() const
{
    return file_ ? file_->path() : QString();
}

void THelpWindow::home()
{
    if (!file_)
        return;
    QString topic = file_->defaultTopic();
    if (topic.isEmpty() && !topics_.isEmpty())
        topic = topics_.first().local;
    if (topic.isEmpty())
        topic = QStringLiteral("/index.htm");
    showTopic(topic);
}

void THelpWindow::fillTree()
{
    QSignalBlocker block(tree_);
    tree_->clear();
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
    current_ = absoluteTopic(local);
    ensureView();
    if (view_)
        view_->setUrl(topicUrl(current_));
    selectTopicItem(current_);
    updateActions();
    emit topicShown(current_);
}

void THelpWindow::onCurrentItemChanged(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString local = item->data(0, kLocalRole).toString();
    if (!local.isEmpty() && pageOf(absoluteTopic(local)).compare(pageOf(current_), Qt::CaseInsensitive) != 0)
        showTopic(local);
}

void THelpWindow::onUrlChanged(const QUrl& url)
{
    if (url.scheme() != QLatin1String(kScheme))
        return;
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
    const pw::HelpTopic* topic = pw::findHelpTopic(topics_, local);
    if (!topic)
        return;
    // The item of that topic: the first whose page is the topic's.
    const QString page = pageOf(absoluteTopic(topic->local));
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        const QString itemLocal = (*it)->data(0, kLocalRole).toString();
        if (!itemLocal.isEmpty() && pageOf(absoluteTopic(itemLocal)).compare(page, Qt::CaseInsensitive) == 0) {
            QSignalBlocker block(tree_);
            tree_->setCurrentItem(*it);
            tree_->scrollToItem(*it);
            return;
        }
    }
}

void THelpWindow::updateActions()
{
    back_->setEnabled(view_ && view_->history()->canGoBack());
    forward_->setEnabled(view_ && view_->history()->canGoForward());
    home_->setEnabled(file_ != nullptr);
}

void showHelp(THelpWindow& window, const QString& helpPath)
{
    if (!QFileInfo::exists(helpPath))
        return;
    if (!window.openFile(helpPath))
        throw PwError(QStringLiteral("Не удается открыть файл справки \"%1\": файл поврежден.").arg(helpPath));
    window.show();
    window.raise();
    window.activateWindow();
}

QString helpFilePath()
{
    const QString name = QStringLiteral("Pagewright.chm");
    const QString inProgramDir = programFile(name);
    if (QFileInfo::exists(inProgramDir))
        return inProgramDir;
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

void installHelp(FrameContext& ctx)
{
    THelpWindow::registerScheme();
    auto* help = new THelpWindow(&ctx.window);
    ctx.actions.on(items::TBXItem91, [help] { showHelp(*help, helpFilePath()); });
}
