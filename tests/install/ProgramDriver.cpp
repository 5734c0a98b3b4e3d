// A driver that tests load into the real program with LD_PRELOAD: once the
// application object exists it plays a short script of user actions on the
// main window (typing, keys, clicks) and writes one line per finished step to
// a log, so that a test can start an installed copy as a user would and
// check what it wrote. The program itself knows nothing of it.
//
// PW_DRIVE_SCRIPT names the script, PW_DRIVE_LOG the log. One step a line:
//   title TEXT      wait until the main window's title is TEXT
//   type TEXT       type TEXT into the editor SynEdit1
//   key SEQUENCE    press a key sequence ("Ctrl+S") in the editor
//   click NAME      click the visible widget with that object name
//   trigger NAME    choose the menu command (action) with that object name
//   tab NAME TEXT   turn the page control NAME, in any window, to its page TEXT
//   rows NAME N     wait until the list NAME holds at least N rows
//   item NAME TEXT  wait until the list NAME, in any window, holds a row TEXT
//   await PATH      wait until the file PATH exists
//   identity NAME   the desktop entry's name is NAME and the main window
//                   shows the program's icon (else the run fails at once)
//   close           close the main window
// A modal dialog that shows up (an error box, a question), or a step that
// does not finish within 20 s, ends the program with a line "failed: ..." in
// the log and exit status 70; a tool window a step opens may stay open.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kStepTimeoutMs = 20000;

class Driver : public QObject {
public:
    Driver(QStringList steps, QString logPath, QObject* parent)
        : QObject(parent), steps_(std::move(steps)), log_(std::move(logPath))
    {
        clock_.start();
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(50);
    }

private:
    void write(const QString& line)
    {
        QFile f(log_);
        if (f.open(QIODevice::Append)) {
            f.write(line.toUtf8() + '\n');
            f.close();
        }
    }

    [[noreturn]] void fail(const QString& why)
    {
        write(QStringLiteral("failed: ") + why);
        std::fflush(nullptr);
        _exit(70);
    }

    static QMainWindow* mainWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible())
                return m;
        }
        return nullptr;
    }

    static QWidget* visibleChild(QWidget* root, const QString& name)
    {
        for (QWidget* w : root->findChildren<QWidget*>(name)) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }

    // A modal dialog or a message box on the screen.
    static QWidget* openDialog()
    {
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QDialog*>(w);
            if (d && d->isVisible() && (d->isModal() || qobject_cast<QMessageBox*>(d)))
                return w;
        }
        return nullptr;
    }

    // Whether a list of that name, of any window, holds a row with the text.
    static bool listHolds(const QString& name, const QString& text)
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (auto* list : top->findChildren<QListWidget*>(name))
                if (!list->findItems(text, Qt::MatchExactly).isEmpty())
                    return true;
            for (auto* tree : top->findChildren<QTreeWidget*>(name))
                if (!tree->findItems(text, Qt::MatchExactly).isEmpty())
                    return true;
        }
        return false;
    }

    void focusEditor(QMainWindow* main, QWidget* editor)
    {
        main->activateWindow();
        QApplication::setActiveWindow(main);
        editor->setFocus(Qt::OtherFocusReason);
    }

    // One character as the keyboard sends it: its text, whatever its key.
    static void typeChar(QWidget* target, QChar c)
    {
        const int key = c.isLetterOrNumber() && c.unicode() < 0x80 ? c.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }

    // True when the step is done; false to try again on the next tick.
    bool run(const QString& op, const QString& arg)
    {
        QMainWindow* main = mainWindow();
        if (!main)
            return false;
        if (op == QLatin1String("title"))
            return main->windowTitle() == arg;
        if (op == QLatin1String("type") || op == QLatin1String("key")) {
            QWidget* editor = visibleChild(main, QStringLiteral("SynEdit1"));
            if (!editor)
                return false;
            focusEditor(main, editor);
            if (op == QLatin1String("type")) {
                for (QChar c : arg)
                    typeChar(editor, c);
            } else {
                QTest::keySequence(editor, QKeySequence(arg, QKeySequence::PortableText));
            }
            return true;
        }
        if (op == QLatin1String("click")) {
            QWidget* w = visibleChild(main, arg);
            if (!w || !w->isEnabled())
                return false;
            QTest::mouseClick(w, Qt::LeftButton);
            return true;
        }
        if (op == QLatin1String("trigger")) {
            auto* action = main->findChild<QAction*>(arg);
            if (!action || !action->isEnabled())
                return false;
            action->trigger();
            return true;
        }
        if (op == QLatin1String("tab")) {
            const QString text = arg.section(QLatin1Char(' '), 1);
            for (QWidget* top : QApplication::topLevelWidgets()) {
                for (auto* tabs : top->findChildren<QTabWidget*>(arg.section(QLatin1Char(' '), 0, 0))) {
                    for (int i = 0; tabs->isVisible() && i < tabs->count(); ++i) {
                        if (tabs->tabText(i) == text) {
                            tabs->setCurrentIndex(i);
                            return true;
                        }
                    }
                }
            }
            return false;
        }
        if (op == QLatin1String("item"))
            return listHolds(arg.section(QLatin1Char(' '), 0, 0), arg.section(QLatin1Char(' '), 1));
        if (op == QLatin1String("rows")) {
            const QString name = arg.section(QLatin1Char(' '), 0, 0);
            const int wanted = arg.section(QLatin1Char(' '), 1, 1).toInt();
            auto* list = main->findChild<QTreeWidget*>(name);
            return list && list->topLevelItemCount() >= wanted;
        }
        if (op == QLatin1String("await"))
            return QFile::exists(arg);
        if (op == QLatin1String("identity")) {
            QStringList sizes;
            for (const QSize& s : main->windowIcon().availableSizes())
                sizes << QString::number(s.width());
            if (QGuiApplication::desktopFileName() != arg || !sizes.contains(QLatin1String("16"))
                || !sizes.contains(QLatin1String("32")))
                fail(QStringLiteral("desktop entry \"%1\", window icon sizes [%2]")
                         .arg(QGuiApplication::desktopFileName(), sizes.join(QLatin1Char(' '))));
            return true;
        }
        if (op == QLatin1String("close")) {
            main->close();
            return true;
        }
        fail(QStringLiteral("unknown step ") + op);
    }

    // The timer only watches; the steps run from posted events, so that
    // the timer also fires inside the loop of a dialog a step opens (Qt does
    // not fire a timer again while its own slot runs).
    void tick()
    {
        if (QWidget* modal = openDialog()) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            fail(QStringLiteral("%1 \"%2\": %3")
                     .arg(QLatin1String(modal->metaObject()->className()), modal->windowTitle(),
                          box ? box->text() : QString()));
        }
        if (busy_)
            return;
        if (next_ >= steps_.size()) {
            timer_.stop();
            return;
        }
        busy_ = true;
        QMetaObject::invokeMethod(this, [this] { step(); }, Qt::QueuedConnection);
    }

    void step()
    {
        const auto idle = qScopeGuard([this] { busy_ = false; });
        const QString step = steps_.at(next_);
        const QString op = step.section(QLatin1Char(' '), 0, 0);
        const QString arg = step.section(QLatin1Char(' '), 1);
        if (run(op, arg)) {
            write(QStringLiteral("done: ") + step);
            ++next_;
            clock_.restart();
        } else if (clock_.elapsed() > kStepTimeoutMs) {
            QMainWindow* main = mainWindow();
            fail(QStringLiteral("timed out at \"%1\" (window title \"%2\")")
                     .arg(step, main ? main->windowTitle() : QStringLiteral("none")));
        }
    }

    QStringList steps_;
    QString log_;
    int next_ = 0;
    bool busy_ = false; // a step is posted or running
    QTimer timer_;
    QElapsedTimer clock_;
};

void startDriver()
{
    const QString script = qEnvironmentVariable("PW_DRIVE_SCRIPT");
    const QString log = qEnvironmentVariable("PW_DRIVE_LOG");
    // Programs that this one starts (the checker, the web engine's helper)
    // run undriven.
    qunsetenv("LD_PRELOAD");
    qunsetenv("PW_DRIVE_SCRIPT");
    qunsetenv("PW_DRIVE_LOG");
    if (script.isEmpty() || log.isEmpty())
        return;
    QFile f(script);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QStringList steps;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            steps << QString::fromUtf8(line);
    }
    // Once the application object is complete and its loop runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [steps, log] {
            if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
                new Driver(steps, log, app);
        },
        Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
