#pragma once
// TForm2: the About window. The product and its build, the operating system
// and the physical memory (both read once, at creation), the maker's web
// site and e-mail address as links.
#include <QDialog>
#include <QLabel>

class QGroupBox;
class QPushButton;
namespace pw { class Shell; }
namespace pw { class SystemInfo; }

// A label that acts as a link: navy, bold and underlined, red while the
// mouse is over it, the hand pointer; a click (or Enter or Space when it
// has the focus) runs the action.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString& text, QWidget* parent);
    static QColor normalColor() { return QColor(0, 0, 0x80); }
    static QColor hotColor() { return QColor(0xFF, 0, 0); }
    QColor textColor() const;

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void setTextColor(const QColor& c);
    bool pressed_ = false;
};

class TForm2 : public QDialog {
    Q_OBJECT
public:
    // info is read here, once; shell must outlive the window.
    TForm2(const pw::SystemInfo& info, pw::Shell& shell, QWidget* parent = nullptr);

    QLabel* Label11 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    TLinkLabel* Label7 = nullptr;
    TLinkLabel* Label8 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* OS = nullptr;
    QLabel* Mem = nullptr;
    QPushButton* Button2 = nullptr;

    static QString webAddress() { return QStringLiteral("http://www.velmora.example/"); }
    static QString mailAddress() { return QStringLiteral("pagewright@velmora.example"); }
    // The product picture: 240 x 180 in the 16 standard colours.
    static QImage productPicture();

    void FormCreate(const pw::SystemInfo& info);
    void Label7Click();
    void Label8Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    pw::Shell& shell_;
    bool centred_ = false;
};
