#pragma once
// The embedded browser of the preview page and the short-lived worker that
// hands a preview refresh to the user-interface thread.
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <QPointF>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "preview/WebEngine.h"

namespace pw { class PreviewScheme; }
class QVBoxLayout;

// WebBrowser1: shows a local file; keeps showing it until the next navigation.
// The web engine is loaded and started on the first navigation, so a session
// that never previews never loads it.
//
// Showing the same document again (its file, or the preview file as the
// document) comes back to where it was scrolled, once the page has loaded;
// a shorter page ends at its bottom. Nothing else of the old page is kept
// (form fields load afresh), and a page the user went on to from there
// starts at its top.
class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget* parent = nullptr);
    ~TWebBrowser() override;
    void navigate(const QString& path);
    // The path of the document's file, empty while it has none. A target
    // other than that file (the preview file) is shown as if it stood at that
    // path, so that the page finds its own images, style sheets and links.
    void setDocumentPath(std::function<QString()> documentPath) { documentPath_ = std::move(documentPath); }
    // The URL the engine is given for a target.
    QUrl urlFor(const QString& path) const;
    QString lastTarget() const { return lastTarget_; }
    int navigationCount() const { return navigations_; }
    pw::web::View* view() const { return view_; }
    // Tests switch the engine off; navigation is then only recorded.
    static void setEngineEnabled(bool on);
    // Items of the view's context menu, from its creation on.
    void setContextItems(std::vector<pw::web::ContextItem> items) { contextItems_ = std::move(items); }

signals:
    void navigated(const QString& path);
    // The view finished loading a page.
    void loadFinished(bool ok);

private:
    void ensureView();

    QVBoxLayout* layout_ = nullptr;
    pw::web::View* view_ = nullptr;
    // Shared with the view's scheme handler.
    std::shared_ptr<pw::PreviewScheme> scheme_;
    std::function<QString()> documentPath_;
    QString lastTarget_;
    int navigations_ = 0;
    std::vector<pw::web::ContextItem> contextItems_;
    // The document last shown, the URL its page had once loaded, and the
    // scroll position to come back to once the page now loading is there.
    QString shownDocument_;
    QUrl shownUrl_;
    bool loading_ = false;
    std::optional<QPointF> place_;
};

// BrowserClass: its thread body hands the refresh to the user-interface
// thread, waits until it has run, and ends; it frees itself.
class BrowserClass : public QThread {
    Q_OBJECT
public:
    BrowserClass(QObject* uiTarget, std::function<void()> refresh);
    // Starts a worker at the lowest priority; it deletes itself when done.
    static void launch(QObject* uiTarget, std::function<void()> refresh);

protected:
    void run() override;

private:
    QObject* target_;
    std::function<void()> refresh_;
};
