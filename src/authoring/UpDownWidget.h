#pragma once
// An up-down control beside a text field: its two arrows (and the Up and
// Down keys in the field) step the field's number by 1 within a range. The
// field itself takes any text; a step starts from the number the field
// holds, or from the last position when it holds none.
#include <QWidget>

class QLineEdit;
class QToolButton;

class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QLineEdit* associate, int minimum, int maximum, QWidget* parent);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int position() const { return position_; }
    QLineEdit* associate() const { return associate_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    // One step up (+1) or down (-1); the field shows the new position.
    void stepBy(int steps);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QLineEdit* associate_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_;
    int maximum_;
    int position_;
};
