#pragma once
// The web engine behind a library of its own (pagewright-web), loaded at its
// first use: a session that never shows the preview page or the help loads
// none of the engine's libraries and makes no OpenGL context.
//
// Nothing here names a web engine type; the library implements the two
// interfaces below over Qt WebEngine.
#include <QByteArray>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace pw::web {

// A URL scheme the engine's views may serve. Schemes are known to the engine
// from its start on, so every scheme is declared before the first use.
struct Scheme {
    // The same values as the engine's scheme flags.
    enum Flag : unsigned {
        Secure = 0x1,
        Local = 0x2,
        LocalAccessAllowed = 0x4,
        NoAccessAllowed = 0x8,
        ServiceWorkersAllowed = 0x10,
        ViewSourceAllowed = 0x20,
        ContentSecurityPolicyIgnored = 0x40,
        CorsEnabled = 0x80,
    };
    QByteArray name;
    bool hostSyntax = true;   // scheme://host/path; else scheme:path
    unsigned flags = Secure | Local;
};

// What a scheme handler answers for a URL: bytes held, or a file the engine
// reads as it goes, with their MIME type; or the request fails.
struct Reply {
    enum class Failure { None, NotFound, Denied };
    Failure failure = Failure::None;
    QByteArray mimeType;
    QByteArray data;
    QString file;   // when set, served instead of data (Denied if unreadable)

    static Reply notFound() { return Reply{Failure::NotFound, {}, {}, {}}; }
    static Reply denied() { return Reply{Failure::Denied, {}, {}, {}}; }
};
using SchemeHandler = std::function<Reply(const QUrl& url)>;

// An item put after the engine's own items of a view's context menu; `run`
// gets the point of the page that was clicked, in CSS pixels.
struct ContextItem {
    QString text;
    QString objectName;
    std::function<void(const QPoint& pagePoint)> run;
};

struct ViewOptions {
    // An off-the-record profile of the view's own (nothing stored) instead
    // of the engine's default one.
    bool privateProfile = false;
    // Handlers for declared schemes, on the view's profile.
    std::vector<std::pair<QByteArray, SchemeHandler>> handlers;
    // Replaces the engine's context menu; called with the global position.
    std::function<void(const QPoint&)> contextMenu;
    // Otherwise added to the engine's context menu.
    std::vector<ContextItem> contextItems;
};

// One browser view; the widget is owned by its parent, and the view goes
// with it.
class View {
public:
    virtual ~View() = default;
    virtual QWidget* widget() = 0;
    // Loads asynchronously; the view keeps showing the page until the next load.
    virtual void load(const QUrl& url) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // How far the page is scrolled (CSS pixels), as the engine last told.
    virtual QPointF scrollPosition() const = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual bool hasSelection() const = 0;
    virtual void copySelection() = 0;
    virtual void selectAll() = 0;
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> result) = 0;
    // Each handler replaces the one before.
    virtual void onUrlChanged(std::function<void(const QUrl&)> handler) = 0;
    virtual void onLoadFinished(std::function<void(bool ok)> handler) = 0;
};

class Engine {
public:
    virtual ~Engine() = default;
    virtual View* createView(QWidget* parent, ViewOptions options) = 0;
};

// Declares a scheme; a second declaration of a name changes nothing.
// Throws std::logic_error once the engine has started.
void declareScheme(const Scheme& scheme);
bool schemeDeclared(const QByteArray& name);

// The engine, loaded and started at the first call (the declared schemes
// are made known to it before anything else). Throws PwError when the
// library cannot be loaded.
Engine& engine();
bool engineStarted();

} // namespace pw::web

// The library's entry point.
extern "C" {
using PagewrightWebStart = pw::web::Engine* (*)(const pw::web::Scheme* schemes, int count);
}
