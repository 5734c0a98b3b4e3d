#pragma once
// TForm13: the utilities launcher. A list of entry names (plugins.dat) with
// the program of each entry in Pagewrite.ini; add, remove and start.
#include "tools/ToolCommand.h"

#include <QDialog>

namespace pw { class Dialogs; }
namespace pw { class ProgramStarter; }
class QListWidget;
class QPushButton;

class TForm13 : public QDialog {
    Q_OBJECT
public:
    // Loads plugins.dat; an error goes through run and the list starts
    // empty. dialogs and starter must outlive the window.
    TForm13(pw::Dialogs& dialogs, pw::ProgramStarter& starter, pw::CommandRunner run, QWidget* parent = nullptr);

    QListWidget* ListBox1 = nullptr;
    QPushButton* Button3 = nullptr;  // "Запустить"
    QPushButton* Button1 = nullptr;  // "Добавить"
    QPushButton* Button2 = nullptr;  // "Удалить"

    // OpenDialog1's filter. Programs here carry no ".exe", so the filter
    // keeps its caption and shows every file.
    static QString openDialogFilter() { return QStringLiteral("Плагины (*)"); }

    QStringList entries() const;

    void FormCreate();
    void FormClose();
    void FormClick();
    void ListBox1Click();
    void ListBox1DblClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    // Closing (the title bar's button, Esc) writes the list, then hides.
    void done(int result) override;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    // The selected entry's row, or -1.
    int selectedRow() const;
    void setCommandButtonsEnabled(bool enabled);

    pw::Dialogs& dialogs_;
    pw::ProgramStarter& starter_;
    pw::CommandRunner run_;
};
