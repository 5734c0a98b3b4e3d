// The library pagewright-web: the interfaces of preview/WebEngine.h over Qt
// WebEngine. The program loads it at the first preview or help page.
#include <QBuffer>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "preview/WebEngine.h"

using namespace pw;

// The engine's own start-up (made public to its embedders as private API):
// the OpenGL context shared with its GPU thread, made once the application
// exists. A program linked with the engine runs it when the application is
// built; loaded later, the library runs it here.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace {

// Answers the requests of one scheme by asking `answer_` for a Reply. Its QObject parent decides
// how long it lives: the view's private profile if there is one, else the Container.
class Handler : public QWebEngineUrlSchemeHandler {
public:
    Handler(web::SchemeHandler answer, QObject* parent) : QWebEngineUrlSchemeHandler(parent), answer_(std::move(answer)) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const web::Reply reply = answer_(job->requestUrl());
        switch (reply.failure) {
        case web::Reply::Failure::NotFound:
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        case web::Reply::Failure::Denied:
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        case web::Reply::Failure::None:
            break;
        }
        // A file name wins over `data`, even when both are set.
        if (!reply.file.isEmpty()) {
            // The engine reads the device after this function has returned, so the device belongs
            // to the job and goes with it.
            auto* file = new QFile(reply.file, job);
            // Opened here, before the reply, so that an unreadable file can still fail the request
            // instead of giving an empty page.
            if (!file->open(QIODevice::ReadOnly)) {
                delete file;
                job->fail(QWebEngineUrlRequestJob::RequestDenied);
                return;
            }
            job->reply(reply.mimeType, file);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(reply.data);
        job->reply(reply.mimeType, buffer);
    }

private:
    web::SchemeHandler answer_;
};

class EngineView : public QWebEngineView {
public:
    using QWebEngineView::QWebEngineView;
    std::function<void(const QPoint&)> contextMenu;
    std::vector<web::ContextItem> contextItems;

protected:
    // Files from a file manager are the window's to open, not pages for the
    // view to go to: the drag goes on to the window holding the view.
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        const QMimeData* mime = e->mimeData();
        if (mime && mime->hasUrls()) {
            const QList<QUrl> urls = mime->urls();
            // One address that is not a local file, such as a link dragged from a browser, is
            // enough to leave the whole drag to the engine.
            if (std::all_of(urls.cbegin(), urls.cend(), [](const QUrl& u) { return u.isLocalFile(); })) {
                e->ignore();
                return;
            }
        }
        QWebEngineView::dragEnterEvent(e);
    }

    void contextMenuEvent(QContextMenuEvent* e) override
    {
        // Three cases in order: a replacement handler takes the click whole; without extra items
        // the engine shows its own menu; otherwise the menu is built here and extended.
        if (contextMenu) {
            contextMenu(e->globalPos());
            return;
        }
        if (contextItems.empty()) {
            QWebEngineView::contextMenuEvent(e);
            return;
        }
        // The engine's own items need the request it made for them.
        QMenu* menu = lastContextMenuRequest() ? createStandardContextMenu() : new QMenu(this);
        // popup() returns at once, so no code here can delete the menu later. Without this
        // attribute each click would leave one more menu behind as long as the view lives.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName(QStringLiteral("WebContextMenu"));
        // Widget coordinates grow with the zoom, CSS pixels do not: a click at (300, 150) with
        // zoom 1.5 gives (200, 100). The scroll offset is not added, so the point counts from the
        // visible corner of the page.
        const QPoint pagePoint = (QPointF(e->pos()) / zoomFactor()).toPoint();
        if (!menu->isEmpty())
            menu->addSeparator();
        for (const web::ContextItem& item : contextItems) {
            QAction* a = menu->addAction(item.text);
            a->setObjectName(item.objectName);
            // The action fires after this function has returned, so the lambda holds copies of
            // `run` and the point. `run` is called unchecked: each item must bring one.
            QObject::connect(a, &QAction::triggered, this, [run = item.run, pagePoint] { run(pagePoint); });
        }
        menu->popup(e->globalPos());
    }
};

// The widget handed out: the engine's view filling it, and the view's own
// profile where it has one. The page goes before its profile.
class Container : public QWidget, public web::View {
public:
    Container(QWidget* parent, web::ViewOptions options) : QWidget(parent)
    {
        setObjectName(QStringLiteral("WebView"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new EngineView(this);
        view_->setObjectName(QStringLiteral("WebEngineView"));
        view_->contextMenu = std::move(options.contextMenu);
        view_->contextItems = std::move(options.contextItems);
        // The default profile is shared by the views that did not ask for a private one, so a
        // handler installed on it serves them as well.
        QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
        if (options.privateProfile) {
            profile_ = new QWebEngineProfile;   // off the record: nothing is stored
            profile = profile_;
        }
        for (auto& [scheme, answer] : options.handlers) {
            // A profile takes one handler per scheme and refuses a second, so the old one is
            // removed first. The engine hands it out as const, hence the cast below.
            if (const QWebEngineUrlSchemeHandler* old = profile->urlSchemeHandler(scheme))
                profile->removeUrlSchemeHandler(const_cast<QWebEngineUrlSchemeHandler*>(old));
            // A handler must last as long as pages may ask for its scheme. On a private profile it
            // goes with the profile; on the shared one it goes with this widget, whose children
            // are deleted after the destructor body has deleted the view.
            profile->installUrlSchemeHandler(scheme, new Handler(std::move(answer), profile_ ? static_cast<QObject*>(profile_) : this));
        }
        // The handlers are in place before the page is made, so its first load already finds them.
        // The page is a child of `view_`, which lets the destructor remove it ahead of the
        // profile.
        if (profile_)
            view_->setPage(new QWebEnginePage(profile_, view_));
        layout->addWidget(view_);
        // Giving focus to the container gives it to the browser view, so callers need only the
        // outer widget.
        setFocusProxy(view_);
        // The connections are made once and look up the stored handler at each signal. A handler
        // can therefore be replaced or left empty without reconnecting.
        QObject::connect(view_, &QWebEngineView::urlChanged, this, [this](const QUrl& u) {
            if (urlChanged_)
                urlChanged_(u);
        });
        QObject::connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (loadFinished_)
                loadFinished_(ok);
        });
    }
    // The order matters. The handlers are emptied first, so a signal sent while the view is torn
    // down reaches no caller; then the view goes with its page, and the profile last, since Qt
    // wants a profile to outlive its pages. Without a private profile the last delete acts on null
    // and does nothing.
    ~Container() override
    {
        urlChanged_ = nullptr;
        loadFinished_ = nullptr;
        delete view_;
        delete profile_;
    }

    QWidget* widget() override { return this; }
    void load(const QUrl& url) override { view_->load(url); }
    QUrl url() const override { return view_->url(); }
    QString title() const override { return view_->title(); }
    QPointF scrollPosition() const override { return view_->page()->scrollPosition(); }
    bool canGoBack() const override { return view_->history()->canGoBack(); }
    bool canGoForward() const override { return view_->history()->canGoForward(); }
    void back() override { view_->back(); }
    void forward() override { view_->forward(); }
    bool hasSelection() const override { return view_->hasSelection(); }
    void copySelection() override { view_->triggerPageAction(QWebEnginePage::Copy); }
    void selectAll() override { view_->triggerPageAction(QWebEnginePage::SelectAll); }
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> result) override
    {
        // The script runs in the page's own process and its value comes back later, so `result`
        // moves into the callback. It may be empty when the caller needs no value.
        view_->page()->runJavaScript(script, [result = std::move(result)](const QVariant& v) {
            if (result)
                result(v);
        });
    }
    void onUrlChanged(std::function<void(const QUrl&)> handler) override { urlChanged_ = std::move(handler); }
    void onLoadFinished(std::function<void(bool)> handler) override { loadFinished_ = std::move(handler); }

private:
    EngineView* view_ = nullptr;
    // Null when the view uses the default profile, which is not this object's to delete.
    QWebEngineProfile* profile_ = nullptr;
    std::function<void(const QUrl&)> urlChanged_;
    std::function<void(bool)> loadFinished_;
};

class ModuleEngine : public web::Engine {
public:
    // The Container is both the widget and the View, so deleting the parent widget deletes the
    // view as well. With a null parent, the caller has to delete it.
    web::View* createView(QWidget* parent, web::ViewOptions options) override
    {
        return new Container(parent, std::move(options));
    }
};

} // namespace

// The signature must match PagewrightWebStart, through which the program calls it. The static
// below keeps ownership of the engine, so the caller must not delete the pointer.
extern "C" Q_DECL_EXPORT pw::web::Engine* pagewrightWebStart(const pw::web::Scheme* schemes, int count)
{
    static std::unique_ptr<ModuleEngine> engine;
    // A later call returns the same engine and ignores its arguments: only the schemes of the
    // first call count.
    if (engine)
        return engine.get();
    QtWebEngineCore::initialize();
    // Every scheme before the first profile or view exists.
    for (int i = 0; i < count; ++i) {
        const web::Scheme& s = schemes[i];
        // An unknown name yields a scheme with an empty name, so equal names mean it is registered
        // already. This skips built-in schemes, repeats within the array and an entry with an
        // empty name.
        if (QWebEngineUrlScheme::schemeByName(s.name).name() == s.name)
            continue;
        QWebEngineUrlScheme scheme(s.name);
        scheme.setSyntax(s.hostSyntax ? QWebEngineUrlScheme::Syntax::Host : QWebEngineUrlScheme::Syntax::Path);
        // The cast needs no translation because Scheme::Flag has the engine's values: the default
        // Secure | Local is 0x1 | 0x2 = 0x3 on both sides.
        scheme.setFlags(QWebEngineUrlScheme::Flags(static_cast<int>(s.flags)));
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    engine = std::make_unique<ModuleEngine>();
    return engine.get();
}
