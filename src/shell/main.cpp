// Start-up: application title, splash, the windows in their order, the loop.
#include <QApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <exception>
#include <unistd.h>

#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "platform/services/QtServices.h"
#include "preview/WebEngine.h"
#include "shell/CommandLine.h"
#include "shell/ConsoleFilter.h"
#include "shell/FileCommands.h"
#include "shell/Installs.h"
#include "shell/QtIcons.h"
#include "shell/QtLanguage.h"
#include "shell/SplashHTML.h"
#include "shell/StatusTexts.h"
#include "shell/uMain.h"

using namespace pw;

namespace {

// The last resort: an error that escaped a window's own error path ends its
// command; the loop shows it and goes on.
class PagewrightApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const PwError& e) {
            showErrorBox(activeWindow(), e.message());
        } catch (const std::exception& e) {
            showErrorBox(activeWindow(), QString::fromLocal8Bit(e.what()));
        }
        return false;
    }
};

bool hasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return false;
}

void print(std::FILE* to, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
}

} // namespace

int main(int argc, char** argv)
{
    // The arguments are the program's own: Qt sees none of them, so that a
    // page named "-platform" or "-reverse" is a page like any other.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = parseCommandLine(args);
    if (commandLine.action == CommandLine::Action::Help) {
        print(stdout, usageText());
        return 0;
    }
    if (commandLine.action == CommandLine::Action::Version) {
        print(stdout, versionText());
        return 0;
    }
    if (!hasDisplay()) {
        print(stderr, QStringLiteral("%1 needs a desktop session (an X11 or Wayland display): run it from a "
                                     "terminal inside your desktop.\n").arg(kAppTitle));
        return 1;
    }

    // The web engine refuses to run as root with its sandbox on.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Keep the web engine's own chatter off the console.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-logging --log-level=3");
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));

    pw::installConsoleFilter();
    int qtArgc = 1;
    PagewrightApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Pagewrite"));
    // The taskbar text is the main window's own title; Qt's display name
    // stays unset, or Qt would append it to every other window's title.
    setApplicationTitle(pw::kAppTitle);
    // The desktop entry's name, by which Wayland docks find the program's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("pagewright"));
    QApplication::setWindowIcon(programIcon());

    installQtLanguage(app);

    // An installed copy keeps its data files in the per-user directory:
    // made and filled before the first of them (the splash picture) is read.
    try {
        prepareProgramDir();
    } catch (const PwError& e) {
        showErrorBox(nullptr, e.message());
    }

    // Every further page in a window of its own, as Open starts one; once the
    // per-user directory is complete, which they would otherwise race to fill.
    for (const PageArgument& page : commandLine.furtherPages)
        startPageWindow(*qtServices().launcher, page);

    {
        TForm6 splash;
        if (!commandLine.skipSplash) {
            splash.show();
            splash.repaint();
            while (!splash.timerFired())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        splash.hide();
    }

    Services& services = qtServices();
    TfrmMain main(services, args);
    static_cast<QtDialogs*>(services.dialogs)->setOwner(&main);

    installSubsystems(main.context());

    // For the memory benchmark only: the web engine loaded at start (once
    // every scheme is declared), as the program did before the engine moved
    // into its own library.
    if (!qEnvironmentVariableIsEmpty("PW_BENCH_WEB_AT_START"))
        main.run([] { web::engine(); });

    main.show();
    return app.exec();
}
