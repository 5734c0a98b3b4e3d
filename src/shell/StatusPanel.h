#pragma once
// A panel of a status bar: a label given a width in pixels, wider only while
// its text needs more room (and narrow again after). Between such changes its
// size is held fixed, so that a new text that fits, the caret panel's at
// every key, repaints the panel alone: a label free to size itself makes the
// status bar and then the whole window lay out anew at every new text, and
// the status bar repaint itself whole.
//
// A filling panel (the last one) takes the room the others leave; it is sized
// by the status bar as a plain label with its width as the minimum.
#include <QLabel>

class StatusPanel : public QLabel {
    Q_OBJECT
public:
    enum class Fill { No, Yes };
    explicit StatusPanel(int width, Fill fill = Fill::No, QWidget* parent = nullptr);

    // The width given; the panel is never narrower.
    int panelWidth() const { return panelWidth_; }
    void setPanelWidth(int width);
    // The text shown, the panel's size following it where it must. (The
    // label's own setText leaves the size as it is.)
    void showText(const QString& text);

protected:
    void changeEvent(QEvent* e) override;

private:
    void fit(bool measureAgain);

    int panelWidth_;
    bool fills_;
    QString measured_;    // the text last measured, with its digits as '0'
    int textWidth_ = 0;   // its size with every digit as wide as the widest
    int textHeight_ = 0;
};
