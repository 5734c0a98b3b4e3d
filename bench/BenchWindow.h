#pragma once
// The program directory of the benchmarks that open the main window: a
// private folder with the data files the window reads at creation, the
// checker beside it when built, colouring on or off, the web engine off.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
