#pragma once
// Qt implementations of the platform services.
#include "platform/services/Services.h"

#include <QMimeData>
#include <functional>
#include <memory>

class QWidget;

namespace pw {

class QtClipboard : public Clipboard {
public:
    bool open() override;
    bool empty() override;
    bool setHtmlFormat(const QByteArray& fragment) override;
    bool setHtmlMarkup(const QString& markup) override;
    bool setPlainText(const QString& text) override;
    bool close() override;
    int lastError() const override { return lastError_; }
    QString errorText(int code) const override;
    QString text() const override;
    void setText(const QString& text) override;
    QString selectionText() const override;
    QStringList formats() const override;
    QByteArray data(const QString& format) const override;

    // The MIME type under which "HTML Format" is offered beside the text.
    static QString htmlFormatMime();

private:
    // The data collected since open(); null before it and after a successful close(), which is how
    // the writing calls know whether they may run.
    std::unique_ptr<QMimeData> pending_;
    int lastError_ = 0;
};

class QtLauncher : public Launcher {
public:
    void startDetached(const QString& program, const QStringList& args) override;
    // betweenSlices may be an empty function; the call then only waits.
    bool runAndWait(const QString& program, const QStringList& args, int sliceMs,
                    const std::function<void()>& betweenSlices) override;
};

class QtShell : public Shell {
public:
    void openDefault(const QString& target) override;
};

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    QString openFile(const QString& title, const QString& filter, const QString& dir,
                     const QString& defaultSuffix = QString(), bool existingOnly = true) override;
    QString saveFile(const QString& title, const QString& filter, const QString& dir,
                     const QString& defaultSuffix) override;
    Answer question(const QString& caption, const QString& text, Buttons buttons) override;
    void error(const QString& text) override;
    QString inputBox(const QString& caption, const QString& prompt, const QString& initial) override;

private:
    // Not owned: the window must outlive its use here, or be replaced through setOwner().
    QWidget* owner_ = nullptr;
};

class QtClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// The program's own set, living for the whole process.
Services& qtServices();

// The application's error box: stop icon, OK, the application title.
void showErrorBox(QWidget* owner, const QString& text);

// The application title: the taskbar text, which on Linux the main window's
// own title carries, and the caption of the error box. It is kept apart
// from Qt's application display name, which Qt would append to the title of
// every other window. Empty until set: the application name stands in.
void setApplicationTitle(const QString& title);
QString applicationTitle();

} // namespace pw
