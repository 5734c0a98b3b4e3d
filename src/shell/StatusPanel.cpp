/*
 * Keeps a status bar label at a fixed size that changes only when its text, font, style or given
 * width calls for it. Each of these ends in fit, which measures the text again or reuses the last
 * measurement.
 */
#include "shell/StatusPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The text with every digit as '0': texts that differ only in their digits
// (a caret position, a time) have the same one.
QString digitsAsZero(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (isDigit(c))
            c = QLatin1Char('0');
    }
    return out;
}

} // namespace

StatusPanel::StatusPanel(int width, Fill fill, QWidget* parent)
    : QLabel(parent), panelWidth_(std::max(0, width)), fills_(fill == Fill::Yes)
{
    fit(true);
}

void StatusPanel::setPanelWidth(int width)
{
    panelWidth_ = std::max(0, width);
    fit(false);
}

void StatusPanel::showText(const QString& text)
{
    if (text == this->text())
        return;
    setText(text);
    if (fills_)
        return;
    const bool measureAgain = digitsAsZero(text) != measured_;
    fit(measureAgain);
}

void StatusPanel::changeEvent(QEvent* e)
{
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        fit(true);
}

void StatusPanel::fit(bool measureAgain)
{
    // A filling panel gets a minimum width and is never measured.
    if (fills_) {
        setMinimumWidth(panelWidth_);
        return;
    }
    const QFontMetrics fm = fontMetrics();
    if (measureAgain) {
        measured_ = digitsAsZero(text());
        QChar widestDigit = QLatin1Char('0');
        for (char d = '1'; d <= '9'; ++d) {
            if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(widestDigit))
                widestDigit = QLatin1Char(d);
        }
        // With the widest digit in every digit's place, any later text of this pattern fits.
        QString wide = measured_;
        std::replace(wide.begin(), wide.end(), QChar(QLatin1Char('0')), widestDigit);
        const QRect r = wide.isEmpty() ? QRect() : fm.boundingRect(QRect(), Qt::AlignLeft | Qt::TextSingleLine, wide);
        textWidth_ = r.width();
        textHeight_ = std::max(fm.height(), r.height());
    }
    const QMargins m = contentsMargins();
    // Without margins, a text of 160 in a panel of 150 gives 160; one of 120 gives 150.
    const int w = std::max(panelWidth_, textWidth_ + m.left() + m.right() + 2 * margin());
    const int h = textHeight_ + m.top() + m.bottom() + 2 * margin();
    if (minimumSize() != QSize(w, h) || maximumSize() != QSize(w, h))
        setFixedSize(w, h);
}
