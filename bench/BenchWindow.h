#pragma once
// The program directory of the benchmarks that open the main window: a
// private folder with the data files the window reads at creation, the
// checker beside it when built, colouring on or off, the web engine off.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/core/ProgramDir.h"
#include "preview/Browser.h"

class BenchProgramDir {
public:
    // The one of the process; the first call decides the colouring.
    static BenchProgramDir& enter(bool colouring)
    {
        static BenchProgramDir d(colouring);
        return d;
    }
    QString path() const { return dir_.path(); }

private:
    explicit BenchProgramDir(bool colouring)
    {
        pw::setProgramDir(dir_.path());
        QDir(dir_.path()).mkdir("scripts");
        for (const char* n : {"CP.txt", "AC.txt", "scripts/scripts.dat", "editor.tdl", "plugins.dat"}) {
            QFile f(dir_.filePath(n));
            f.open(QIODevice::WriteOnly);
            f.write("<a>\r\n");
        }
        if (colouring) {
            QFile ini(dir_.filePath("editor.ini"));
            ini.open(QIODevice::WriteOnly);
            ini.write("[Syntax]\r\nHighlight=1\r\n");
        }
        QFile::link(QCoreApplication::applicationDirPath() + "/../bin/tidy", dir_.filePath("tidy"));
        TWebBrowser::setEngineEnabled(false);
    }
    QTemporaryDir dir_;
};

// Keys typed into an editor, each timed until the screen shows it: a letter,
// then Backspace, in turn; the event loop runs until the viewport has been
// painted (or, with `wholeRepaint`, the viewport is repainted whole at once).
class TimedKeys : public QObject {
public:
    TimedKeys(QWidget* editor, QWidget* viewport) : editor_(editor), viewport_(viewport)
    {
        viewport_->installEventFilter(this);
    }
    // Not inlined: a profiler is told to collect inside it alone.
    __attribute__((noinline)) double key(bool wholeRepaint = false)
    {
        QElapsedTimer t;
        t.start();
        painted = false;
        if (letter_)
            send(editor_, Qt::Key_A, QStringLiteral("a"));
        else
            send(editor_, Qt::Key_Backspace, QString());
        letter_ = !letter_;
        if (wholeRepaint) {
            QApplication::processEvents();
            viewport_->repaint();
        } else {
            while (!painted)
                QApplication::processEvents();
        }
        return double(t.nsecsElapsed()) / 1e6;
    }
    // Set when the viewport is painted.
    bool painted = false;
    // Whether the key typed last was the letter (not Backspace).
    bool lastWasLetter() const { return !letter_; }
    static void send(QWidget* w, int k, const QString& text, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, k, m, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, m, text);
        QApplication::sendEvent(w, &release);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }

private:
    QWidget* editor_;
    QWidget* viewport_;
    bool letter_ = true;
};
