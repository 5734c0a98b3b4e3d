// Start-up: application title, splash, the windows in their order, the loop.
#include <QApplication>
#include <QLoggingCategory>
#include <exception>
#include <unistd.h>

#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "platform/services/QtServices.h"
#include "preview/WebEngine.h"
#include "shell/ConsoleFilter.h"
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

} // namespace

int main(int argc, char** argv)
{
    // The web engine refuses to run as root with its sandbox on.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Keep the web engine's own chatter off the console.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-logging --log-level=3");
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));

    pw::installConsoleFilter();
    PagewrightApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pagewrite"));
    QApplication::setApplicationDisplayName(pw::kAppTitle);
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

    QStringList args = app.arguments();
    args.removeFirst();

    {
        TForm6 splash;
        if (args.value(1).isEmpty()) {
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
