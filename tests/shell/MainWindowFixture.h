#pragma once
// A main window over a private program directory and fake services, with
// every subsystem installed as the program does it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "FakeServices.h"
#include "TestFiles.h"
#include "checker/CheckerPanel.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramDir.h"
#include "platform/editor/TSynEdit.h"
#include "preview/Browser.h"
#include "preview/PreviewPage.h"
#include "shell/ActionRegistry.h"
#include "shell/DocumentModel.h"
#include "shell/FileCommands.h"
#include "shell/Installs.h"
#include "shell/Items.h"
#include "shell/uMain.h"

inline std::ostream& operator<<(std::ostream& os, ItemId id)
{
    return os << id.name;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(progDir.isValid());
        ASSERT_TRUE(docDir.isValid());
        pw::setProgramDir(progDir.path());
        writeBytes(prog("CP.txt"), "<a href=\"\">\r\n<table>\r\n");
        writeBytes(prog("AC.txt"), "[tbl]\r\n<table>\r\n");
        writeBytes(prog("scripts/scripts.dat"), "one\r\n");
        writeBytes(prog("editor.tdl"), "");
        writeBytes(prog("plugins.dat"), "");
        TWebBrowser::setEngineEnabled(false);
    }
    void TearDown() override
    {
        if (win) {
            // Leave without questions.
            win->document().clearModified();
            win->close();
        }
        win.reset();
        pw::setProgramDir(QString());
    }

    QString prog(const QString& name) const { return progDir.filePath(name); }
    QString doc(const QString& name) const { return docDir.filePath(name); }

    // Creates the window as the program does (the window, then every
    // subsystem's install) and shows it.
    TfrmMain& open(const QStringList& args = {QStringLiteral("1"), QStringLiteral("1")})
    {
        return open(args, fakes.services());
    }
    TfrmMain& open(const QStringList& args, const pw::Services& services)
    {
        win = std::make_unique<TfrmMain>(services, args);
        pw::installSubsystems(win->context());
        win->show();
        QApplication::processEvents();
        return *win;
    }

    // An item of the window; an item that is not laid out fails the test.
    QAction* act(ItemId id) const { return &win->actions()[id]; }
    // A subsystem's window or panel: the one child of its class.
    template <typename T> T& part() const
    {
        T* p = win->findChild<T*>();
        if (!p)
            throw std::logic_error("no such part of the main window");
        return *p;
    }
    CheckerPanel& checker() const { return part<CheckerPanel>(); }
    PreviewPage& preview() const { return part<PreviewPage>(); }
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
