#pragma once
// The controls of a window scaled after a display change, by the ratio of
// the new horizontal resolution to the old: the fonts (the window's and the
// ones its controls set for themselves, the menus' too), the editor's text
// and gutter, the widths of the status bars' panels and list columns, and the
// toolbars' icon size where the icons are drawn in a size that fits. Other
// windows that the window owns are left alone.
class QWidget;

class ControlScale {
public:
    explicit ControlScale(QWidget& window) : window_(window) {}

    void scale(double ratio);
    // The product of every ratio applied so far.
    double total() const { return total_; }

private:
    QWidget& window_;
    double total_ = 1.0;
};
