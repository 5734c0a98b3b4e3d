#pragma once
// Platform services the windows use. The program wires the Qt
// implementations (QtServices); tests wire fakes that record calls and
// script answers.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "Printer.h"

namespace pw {

class GraphicsDialogs; // GraphicsDialogs.h

// The system clipboard, used as a session of open, empty, set items, close.
// Each step returns false on failure, with lastError() holding the system's
// error code (0 when it reports none).
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool open() = 0;
    virtual bool empty() = 0;
    // The "HTML Format" item: the fragment's bytes.
    virtual bool setHtmlFormat(const QByteArray& fragment) = 0;
    // The same HTML as Linux programs take it: the markup alone (no
    // header), under text/html.
    virtual bool setHtmlMarkup(const QString& markup) = 0;
    // The plain-text item.
    virtual bool setPlainText(const QString& text) = 0;
    virtual bool close() = 0;
    virtual int lastError() const = 0;
    virtual QString errorText(int code) const = 0;

    // Outside a session: the plain text (what the editor pastes) and what
    // the editor's cut and copy put.
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    // The primary selection, which the middle mouse button pastes (X11,
    // Wayland): its plain text; empty where the system keeps none. The
    // editor's selection goes there on its own, as the user selects.
    virtual QString selectionText() const = 0;
    // What is on the clipboard, for the clipboard page and the tests.
    virtual QStringList formats() const = 0;
    virtual QByteArray data(const QString& format) const = 0;
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts a program with an argument list (no shell); not waited for,
    // failure not reported.
    virtual void startDetached(const QString& program, const QStringList& args) = 0;
    // Starts a program hidden with an argument list, its standard output and
    // error discarded, and waits for it in slices of sliceMs, calling
    // betweenSlices after each slice. Returns false when it could not start.
    virtual bool runAndWait(const QString& program, const QStringList& args, int sliceMs,
                            const std::function<void()>& betweenSlices) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    // The default action of the target: a file opens with the program
    // associated with its type, an address with a scheme (http:, mailto:)
    // with the program for that scheme; not waited for, result ignored.
    virtual void openDefault(const QString& target) = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    enum class Answer { Yes, No, Cancel, Ok };
    // YesNoDefaultNo: Yes and No with No the default, for a question whose
    // Yes loses work.
    enum class Buttons { YesNo, YesNoCancel, YesNoDefaultNo };

    // filter in Qt form: "HTML-файлы (*.htm *.html);;Все файлы (*)". Empty
    // result: cancelled.
    // defaultSuffix is appended to a typed name without an extension.
    // Without existingOnly, a typed name of a file that does not exist is
    // accepted as well.
    virtual QString openFile(const QString& title, const QString& filter, const QString& dir,
                             const QString& defaultSuffix = QString(), bool existingOnly = true) = 0;
    virtual QString saveFile(const QString& title, const QString& filter, const QString& dir,
                             const QString& defaultSuffix) = 0;
    // Question box with a question icon; the first button is the default
    // (but for YesNoDefaultNo).
    virtual Answer question(const QString& caption, const QString& text, Buttons buttons) = 0;
    // The application's error box: stop icon, OK, the application title.
    virtual void error(const QString& text) = 0;
    // Input box; returns the initial text when cancelled.
    virtual QString inputBox(const QString& caption, const QString& prompt, const QString& initial) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class Beep;
class SystemInfo;      // platform/services/SystemInfo.h
class ScreenCapture;   // platform/services/ScreenCapture.h
class ProgramStarter;  // platform/services/ProgramStarter.h
class ClipboardWatch;  // platform/services/ClipboardWatch.h
class Registry;        // platform/services/Registry.h

// The set a window is given.
struct Services {
    Clipboard* clipboard = nullptr;
    Launcher* launcher = nullptr;
    Shell* shell = nullptr;
    Dialogs* dialogs = nullptr;
    Clock* clock = nullptr;
    Printer* printer = nullptr;
    Beep* beep = nullptr;
    GraphicsDialogs* graphics = nullptr;
    SystemInfo* systemInfo = nullptr;
    ScreenCapture* screenCapture = nullptr;
    ProgramStarter* programStarter = nullptr;
    ClipboardWatch* clipboardWatch = nullptr;
    Registry* registry = nullptr;
};

} // namespace pw
