#pragma once
// The checker's area below the pages: its toolbar, its status bar and the
// problem list. A run saves the text to the work directory, runs the
// checker program and lists its report; a click on a row goes to the line.
#include <QWidget>

class FrameContext;
class QLabel;
class QPlainTextEdit;
class QToolBar;
class QTreeWidget;

class CheckerPanel : public QWidget {
    Q_OBJECT
public:
    // Fills the frame's checker area and installs the checker's items.
    explicit CheckerPanel(FrameContext& ctx);

    QToolBar* TBXToolbar3 = nullptr;
    QWidget* StatusBar2 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // the whole report, never shown

    // The text of panel 0 (the number of rows) or 1 (the report's first line).
    QString panel(int index) const;

    void TBXItem130Click(); // run the checker
    void TBXItem136Click(); // clear the list
    void perexodClick();
    void ListView1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrameContext& ctx_;
    QList<QLabel*> panels_;
    bool running_ = false;
};

namespace pw { void installChecker(FrameContext& ctx); }
