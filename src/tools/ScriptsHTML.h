#pragma once
// TForm5: the script collection window. Lists the scripts shipped in
// scripts/, shows the selected one in an editable preview and inserts the
// preview's text at the main editor's caret.
#include <QDialog>

#include "platform/services/Services.h"

#include <functional>

class FrameContext;
class QListWidget;
class QPushButton;
class QTextEdit;
class TSynEdit;

class TForm5 : public QDialog {
    Q_OBJECT
public:
    // The list is loaded here; an unreadable scripts.dat is reported in the
    // error box and the two built-in entries stay. The editor and the
    // services must outlive the window.
    TForm5(TSynEdit& mainEditor, const pw::Services& services, QWidget* parent = nullptr);

    QListWidget* ListBox1 = nullptr;
    QTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // The entries the list holds before scripts.dat replaces them.
    static QStringList builtInEntries();

    void FormCreate();
    void ListBox1Click();     // load the selected entry's file into the preview
    void ListBox1DblClick();  // same as Button1Click
    void Button1Click();      // insert the preview's text at the editor's caret
    void Button2Click();      // hide

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void run(const std::function<void()>& command);

    TSynEdit& editor_;
    pw::Services services_;
    int rowAtPress_ = -1;
    bool centred_ = false;
};

// Creates the window, hidden, and installs its opener "Коллекция скриптов".
namespace pw { void installScripts(FrameContext& ctx); }
