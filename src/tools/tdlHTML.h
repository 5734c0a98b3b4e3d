#pragma once
// TForm12: the To-Do list. A rich-text box loaded from editor.tdl when the
// window is created and written back by the save button; a toolbar appends
// a heading and inserts the date, the time and smileys.
#include "tools/ToolCommand.h"

#include <QDialog>
#include <QList>

namespace pw { class Clipboard; }
namespace pw { class Clock; }
class QAction;
class QStatusBar;
class QTextEdit;
class QToolBar;

class TForm12 : public QDialog {
    Q_OBJECT
public:
    // Loads editor.tdl; what there is to tell about it (a missing or
    // unreadable file, one shown only as plain text) goes through run.
    // authorName is the [User] Name read at program start. clipboard and
    // clock must outlive the window.
    TForm12(pw::Clipboard& clipboard, const pw::Clock& clock, QString authorName, pw::CommandRunner run,
            QWidget* parent = nullptr);

    QWidget* TBXDock1 = nullptr;
    QToolBar* TBXToolbar1 = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    QAction* TBXItem11 = nullptr;        // save
    QAction* TBXItem1 = nullptr;         // heading
    QAction* TBXItem3 = nullptr;         // date
    QAction* TBXItem2 = nullptr;         // time
    QAction* TBXSubmenuItem1 = nullptr;  // smileys
    QAction* TBXItem4 = nullptr;         // :)
    QAction* TBXItem5 = nullptr;         // :(
    QAction* TBXItem6 = nullptr;         // :/
    QAction* TBXItem8 = nullptr;         // :\ (backslash)
    QAction* TBXItem7 = nullptr;         // 8)
    QAction* TBXItem9 = nullptr;         // :[
    QAction* TBXItem10 = nullptr;        // %)
    QAction* TBXItem12 = nullptr;        // clear

    // The box's font, also the default font of the file.
    static QString fontFamily() { return QStringLiteral("Courier New"); }
    static constexpr int kFontPixels = 13;

    void FormCreate();
    void RichEdit1Change();
    void TBXItem11Click();
    void TBXItem1Click();
    void TBXItem3Click();
    void TBXItem2Click();
    void TBXItem4Click();
    void TBXItem12Click();

private:
    QAction* addItem(const char* name, const QString& hint, int icon);
    // Through the clipboard, as every snippet: put as plain text (with an
    // empty "HTML Format" item), then pasted at the box's caret.
    void insertSnippet(const QString& text);
    void toggleFormat(int which);

    pw::Clipboard& clipboard_;
    const pw::Clock& clock_;
    QString author_;
    pw::CommandRunner run_;
    // The file on disk holds what the box does not show: the next save
    // renames it to this name first.
    QString setAsideAs_;
};
