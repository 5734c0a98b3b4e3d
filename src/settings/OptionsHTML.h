#pragma once
// TForm7 "Опции": the colouring page (the switch of the editor's current
// highlighter and the colours of five token classes of six highlighters) and
// the integration page (the registrations with the browsers and the file
// manager). Created once at start, after the main window has read
// editor.ini, and only hidden when closed: every control keeps its state.
#include <QDialog>
#include <QVector>

#include "platform/services/Services.h"
#include "settings/Integration.h"

#include <functional>

class FrameContext;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TColorBox;
class TSynEdit;
namespace lex { struct HighlighterSet; }

class TForm7 : public QDialog {
    Q_OBJECT
public:
    // The editor, the highlighters and the services (dialogs, registry,
    // launcher) must outlive the window.
    TForm7(TSynEdit& editor, const lex::HighlighterSet& highlighters, const pw::Services& services,
           QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet2 = nullptr;   // "Подсветка"
    QWidget* TabSheet3 = nullptr;   // "Интеграция"
    QPushButton* Button1 = nullptr; // "ОК"
    QPushButton* Button2 = nullptr; // "Отмена"

    QCheckBox* CheckBox1 = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr, *GroupBox4 = nullptr,
              *GroupBox5 = nullptr, *GroupBox6 = nullptr;
    TColorBox *ColorBox1 = nullptr, *ColorBox2 = nullptr, *ColorBox3 = nullptr, *ColorBox4 = nullptr,
              *ColorBox5 = nullptr, *ColorBox6 = nullptr, *ColorBox7 = nullptr, *ColorBox8 = nullptr,
              *ColorBox9 = nullptr, *ColorBox10 = nullptr, *ColorBox11 = nullptr, *ColorBox12 = nullptr,
              *ColorBox13 = nullptr, *ColorBox14 = nullptr, *ColorBox15 = nullptr, *ColorBox16 = nullptr,
              *ColorBox17 = nullptr, *ColorBox18 = nullptr, *ColorBox19 = nullptr, *ColorBox20 = nullptr,
              *ColorBox21 = nullptr, *ColorBox22 = nullptr, *ColorBox23 = nullptr, *ColorBox24 = nullptr,
              *ColorBox25 = nullptr, *ColorBox26 = nullptr, *ColorBox27 = nullptr, *ColorBox28 = nullptr,
              *ColorBox29 = nullptr, *ColorBox30 = nullptr;

    QGroupBox* GroupBox7 = nullptr;   // Internet Explorer
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QGroupBox* GroupBox8 = nullptr;   // Opera
    QCheckBox* CheckBox7 = nullptr;
    QGroupBox* GroupBox10 = nullptr;  // the file manager
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;

    // The 30 colour boxes in the order of pw::colourKeys() (group by group,
    // rows 1 to 5).
    const QVector<TColorBox*>& colourBoxes() const { return boxes_; }
    // The program file the registrations name.
    const QString& programPath() const { return programPath_; }

    void FormCreate();
    void CheckBox1Click();   // the switch of the editor's current highlighter
    void Button1Click();     // OK: apply, store, integrate, hide
    void Button2Click();     // Cancel: hide
    void Button3Click();     // the file manager's verb for the eight file types
    void Button4Click();     // the Edit verb of the eight file types

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildColouringPage();
    void buildIntegrationPage();
    void run(const std::function<void()>& command);
    pw::IntegrationMarks marks() const;

    TSynEdit& editor_;
    const lex::HighlighterSet& highlighters_;
    pw::Services services_;
    QString programPath_;
    QVector<TColorBox*> boxes_;
    bool placed_ = false;
};

// Creates the window, hidden, and installs its opener "&Опции".
namespace pw { void installOptions(FrameContext& ctx); }
