/*
 * Builds a window from child widgets at fixed pixel positions, with no layout, so each label has
 * to be sized to its text by hand. The constructor makes all the widgets and then calls
 * FormCreate, which fills in the two system texts. A link turns mouse and key events into one
 * clicked signal, and the window's handlers pass the link's text to the shell. OK only hides the
 * window, so its texts and position last until the next show. The picture is painted in code from
 * a table of sixteen colours.
 */
#include "tools/AboutHTML.h"

#include "platform/services/DialogButtons.h"
#include "platform/services/Services.h"
#include "platform/services/SystemInfo.h"
#include "tools/AboutTexts.h"
#include "tools/WindowPlacement.h"

#include <QEnterEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

using namespace pw;

namespace {
// The client area of a window whose outer size is 536 x 457 with the usual
// frame.
constexpr int kClientWidth = 528;
constexpr int kClientHeight = 430;

// Sizes are in pixels, not points, so text keeps its proportion to the fixed coordinates whatever
// the screen's DPI. The hint guides the choice of a substitute when the family is not installed.
QFont fontOf(const char* family, int pixels, bool bold, QFont::StyleHint hint = QFont::SansSerif)
{
    QFont f(QString::fromLatin1(family));
    f.setStyleHint(hint);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, const QFont& font)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->move(x, y);
    // Comes after setFont, since the size is measured with the label's current font.
    l->adjustSize();
    return l;
}

// The 16 standard colours.
const QRgb kStandardColours[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};
} // namespace

// ---- link label -------------------------------------------------------------

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QFont f = fontOf("MS Sans Serif", 11, true);
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    // A QLabel takes no focus by default, and without it keyPressEvent would never be called. Tab
    // reaches the link, while a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(text);
    setTextColor(normalColor());
}

QColor TLinkLabel::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void TLinkLabel::setTextColor(const QColor& c)
{
    // Changes one role in a copy of the palette, so the other colours stay; textColor() reads the
    // same role back.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
}

void TLinkLabel::enterEvent(QEnterEvent* e)
{
    setTextColor(hotColor());
    QLabel::enterEvent(e);
}

void TLinkLabel::leaveEvent(QEvent* e)
{
    setTextColor(normalColor());
    QLabel::leaveEvent(e);
}

void TLinkLabel::mousePressEvent(QMouseEvent* e)
{
    // Pressing another button clears the flag, so a left press followed by a right press no longer
    // counts as a click.
    pressed_ = e->button() == Qt::LeftButton;
    QLabel::mousePressEvent(e);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* e)
{
    // Both press and release must be of the left button, and the release inside the label:
    // dragging off the link before letting go cancels the click.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(e);
    // Emitted last, when the flag is already reset and the base class has finished with the event.
    if (click)
        emit clicked();
}

void TLinkLabel::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        emit clicked();
        // Returning without the base call leaves the event accepted. Otherwise Enter would travel
        // on to the dialog, which can press its default button.
        return;
    }
    QLabel::keyPressEvent(e);
}

// ---- the window -------------------------------------------------------------

TForm2::TForm2(const SystemInfo& info, Shell& shell, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      shell_(shell)
{
    setObjectName(QStringLiteral("Form2"));
    pw::enterPressesFocusedButton(*this);
    setWindowTitle(QStringLiteral("О Pagewright"));
    setModal(false);
    resize(kClientWidth, kClientHeight);
    // Must come before the labels OS and Mem are made, because they are given this font through
    // font().
    setFont(fontOf("MS Sans Serif", 11, false));

    Label11 = label(this, "Label11", QStringLiteral("Build 3000"), 8, 8,
                    fontOf("Garamond", 13, true, QFont::Serif));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Velmora Pagewright 2006"));
    const QImage picture = productPicture();
    Image1->setPixmap(QPixmap::fromImage(picture));
    // The label takes the picture's own size: 240 pixels from x = 8 end at 248, clear of the text
    // column at 272.
    Image1->setGeometry(8, 32, picture.width(), picture.height());

    Label1 = label(this, "Label1", QStringLiteral("Velmora"), 272, 16, fontOf("Arial", 21, true));
    Label2 = label(this, "Label2", QStringLiteral("Pagewright"), 272, 40, fontOf("Impact", 37, true));
    Label4 = label(this, "Label4", QStringLiteral("2006"), 272, 88, fontOf("MS Sans Serif", 32, true));

    Label7 = new TLinkLabel(webAddress(), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->move(272, 192);
    // Also sets the area that reacts to the mouse, so the hand pointer and the red colour appear
    // only over the text.
    Label7->adjustSize();
    Label8 = new TLinkLabel(mailAddress(), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->move(272, 208);
    Label8->adjustSize();
    connect(Label7, &TLinkLabel::clicked, this, [this] { Label7Click(); });
    connect(Label8, &TLinkLabel::clicked, this, [this] { Label8Click(); });

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setAccessibleName(QStringLiteral("Сведения о компьютере"));
    GroupBox1->setGeometry(16, 264, 449, 89);
    // Positions here count from the group box, not the window: (8, 48) in a box at (16, 264) is
    // (24, 312) in the window. Both texts are placeholders until FormCreate runs.
    OS = label(GroupBox1, "OS", QStringLiteral("OS"), 8, 48, font());
    Mem = label(GroupBox1, "Mem", QStringLiteral("Memory"), 8, 64, font());

    Button2 = new QPushButton(QStringLiteral("OK"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAccessibleName(QStringLiteral("OK"));
    Button2->setFont(fontOf("MS Sans Serif", 11, true));
    Button2->setGeometry(192, 376, 129, 33);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    // Tab order follows creation by default, which would put the links before the button.
    setTabOrder(Button2, Label7);
    setTabOrder(Label7, Label8);

    // Has to stay after the creation of OS and Mem, which it writes to.
    FormCreate(info);
}

void TForm2::FormCreate(const SystemInfo& info)
{
    OS->setText(osVersionText(kernelOsVersion(info.kernelName(), info.kernelRelease(),
                                              info.kernelVersion(), info.osRelease())));
    // The label was sized for its placeholder, and with no layout to resize it a longer text would
    // be cut off.
    OS->adjustSize();
    Mem->setText(memoryText(info.totalPhysicalMemory(), info.thousandsSeparator()));
    Mem->adjustSize();
}

void TForm2::Label7Click()
{
    // The text on show is also the address opened, so changing one changes the other.
    shell_.openDefault(Label7->text());
}

void TForm2::Label8Click()
{
    shell_.openDefault(QStringLiteral("mailto:") + Label8->text());
}

void TForm2::Button2Click()
{
    hide();
}

void TForm2::showEvent(QShowEvent* e)
{
    // Only the first show centres the window; after OK and a new show it stays where the user left
    // it.
    if (!centred_) {
        centred_ = true;
        centreOnPrimaryScreen(*this);
    }
    QDialog::showEvent(e);
}

// Paints in 32-bit colour and converts at the end, because QPainter cannot paint on an indexed
// image.
QImage TForm2::productPicture()
{
    QImage rgb(240, 180, QImage::Format_RGB32);
    rgb.fill(kStandardColours[6]);  // teal
    QPainter p(&rgb);
    // Smoothed edges would bring in blends outside the sixteen colours, which the conversion would
    // then have to replace with the nearest entry.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);

    // A page with its markup, seen slightly from the left.
    p.setPen(QColor(kStandardColours[0]));
    p.setBrush(QColor(kStandardColours[8]));
    // Drawn first: the page, 6 pixels further left and up, covers all but a strip at the right and
    // bottom.
    p.drawRect(34, 22, 150, 146);  // shadow
    p.setBrush(QColor(kStandardColours[15]));
    p.drawRect(28, 16, 150, 146);
    p.setBrush(QColor(kStandardColours[7]));
    p.drawRect(28, 16, 150, 16);
    p.setBrush(QColor(kStandardColours[9]));
    p.drawRect(164, 20, 9, 8);

    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(12);
    mono.setBold(true);
    mono.setStyleStrategy(QFont::NoAntialias);
    p.setFont(mono);
    const struct {
        int indent;
        int colour;
        const char* text;
    } lines[] = {
        {0, 4, "<html>"}, {1, 4, "<head>"}, {2, 1, "<title>"}, {1, 4, "<body>"},
        {2, 2, "<h1>"},   {2, 5, "<p>"},    {2, 12, "<a href>"}, {1, 4, "</body>"},
        {0, 4, "</html>"},
    };
    int y = 48;
    for (const auto& l : lines) {
        p.setPen(QColor(kStandardColours[l.colour]));
        // y is the text's baseline. "<a href>", the seventh line with indent 2, lands at x = 36 +
        // 28 = 64 and y = 48 + 6 * 13 = 126; the ninth ends at 152, still inside the page.
        p.drawText(36 + l.indent * 14, y, QString::fromLatin1(l.text));
        y += 13;
    }

    // The pen writing it.
    p.setPen(QColor(kStandardColours[0]));
    p.setBrush(QColor(kStandardColours[11]));
    // Painted after the text so that it lies on top. The two smaller polygons each share an edge
    // with this one, which leaves no gaps.
    p.drawPolygon(QPolygon({{150, 150}, {214, 70}, {226, 80}, {162, 160}}));
    p.setBrush(QColor(kStandardColours[3]));
    p.drawPolygon(QPolygon({{150, 150}, {162, 160}, {144, 168}}));
    p.setBrush(QColor(kStandardColours[9]));
    p.drawPolygon(QPolygon({{214, 70}, {222, 60}, {234, 70}, {226, 80}}));
    p.end();

    // The table keeps the array's order, so an index in the finished image is a place in
    // kStandardColours: the background stays 6.
    QList<QRgb> table(std::begin(kStandardColours), std::end(kStandardColours));
    return rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither | Qt::AvoidDither);
}
