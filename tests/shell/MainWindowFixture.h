#pragma once
// A main window over a private program directory and fake services.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "FakeServices.h"
#include "IniFile.h"
#include "ProgramDir.h"
#include "TSynEdit.h"
#include "preview/Browser.h"
#include "shell/uMain.h"

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(progDir.isValid());
        ASSERT_TRUE(docDir.isValid());
        setProgramDir(progDir.path());
        writeBytes(prog("CP.txt"), "<a href=\"\">\r\n<table>\r\n");
        writeBytes(prog("AC.txt"), "[tbl]\r\n<table>\r\n");
        TWebBrowser::setEngineEnabled(false);
    }
    void TearDown() override
    {
        if (win) {
            // Leave without questions.
            win->clearModified();
            win->close();
        }
        win.reset();
        setProgramDir(QString());
    }

    QString prog(const QString& name) const { return progDir.filePath(name); }
    QString doc(const QString& name) const { return docDir.filePath(name); }

    // Creates and shows the window with the given arguments.
    TfrmMain& open(const QStringList& args = {QStringLiteral("1"), QStringLiteral("1")})
    {
        win = std::make_unique<TfrmMain>(fakes.services(), args);
        win->show();
        QApplication::processEvents();
        return *win;
    }

    QAction* act(const char* name) const { return win->item(QString::fromLatin1(name)); }
    TSynEdit* ed() const { return win->SynEdit1; }
    void type(const QString& text)
    {
        ed()->setFocus();
        QTest::keyClicks(ed(), text);
        QApplication::processEvents();
    }

    FakeServices fakes;
    QTemporaryDir progDir;
    QTemporaryDir docDir;
    std::unique_ptr<TfrmMain> win;
};
