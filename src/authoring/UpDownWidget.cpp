/*
 * Steps the number in a text field with two arrow buttons and the Up and Down keys. Clicks and
 * keys both end in stepBy, which reads the field, moves within the range and writes the result
 * back. The key presses arrive through an event filter that the constructor installs on the field.
 */
#include "authoring/UpDownWidget.h"

#include "authoring/WholeNumber.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <optional>

UpDown::UpDown(QLineEdit* associate, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), associate_(associate), minimum_(minimum), maximum_(maximum), position_(minimum)
{
    // Limits only the position, not the text: with a range of 1 to 100, a field holding 500 keeps
    // it until the first step.
    const std::optional<int> start = pw::wholeNumber(associate->text());
    if (start)
        position_ = std::clamp(*start, minimum_, maximum_);

    // Read once, so the field must have its accessible name before this control is created.
    const QString field = associate->accessibleName();
    setAccessibleName(field);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("up"));
    up_->setArrowType(Qt::UpArrow);
    up_->setAccessibleName(QStringLiteral("Больше: %1").arg(field));
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("down"));
    down_->setArrowType(Qt::DownArrow);
    down_->setAccessibleName(QStringLiteral("Меньше: %1").arg(field));
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        // Keeps the keyboard focus in the field while an arrow is clicked.
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
    associate->installEventFilter(this);
}

void UpDown::stepBy(int steps)
{
    const std::optional<int> typed = pw::wholeNumber(associate_->text());
    // The number is brought into range before the step: 500 with a maximum of 100 steps down to
    // 99. A field without a number continues from position_.
    const long long from = typed ? std::clamp(*typed, minimum_, maximum_) : position_;
    // The sum is made in the wide type, so it cannot overflow before it is clamped.
    position_ = static_cast<int>(std::clamp<long long>(from + steps, minimum_, maximum_));
    associate_->setText(QString::number(position_));
}

bool UpDown::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == associate_ && e->type() == QEvent::KeyPress && isEnabled()) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Arrow keys can carry the keypad modifier, so it is accepted too; combinations such as
        // Shift+Up pass on to the field.
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
            if (k->key() == Qt::Key_Up) {
                stepBy(1);
                // Consumes the key, so the field does not handle it as well.
                return true;
            }
            if (k->key() == Qt::Key_Down) {
                stepBy(-1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void UpDown::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower arrow takes the odd pixel: a height of 21 splits into 10 and 11.
    down_->setGeometry(0, half, width(), height() - half);
}
