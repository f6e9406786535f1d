/*
 * Keeps a bounded number in step with a text edit. An arrow click runs step, which goes through
 * setPosition and only then emits clicked, so a listener that reads position() gets the new value.
 * A direct call to setPosition emits nothing.
 */
#include "app/up_down_control.h"

#include <algorithm>

namespace varkel::app {

namespace {

QToolButton* arrowButton(QWidget* parent, Qt::ArrowType arrow, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // Clicking the arrows leaves the keyboard focus where it was, so the
    // keys keep driving the joypads.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

UpDownControl::UpDownControl(QLineEdit* associateEdit, int minimum, int maximum, int position, QWidget* parent)
    : QWidget(parent),
      associate(associateEdit),
      upButton(arrowButton(this, Qt::UpArrow, "up")),
      downButton(arrowButton(this, Qt::DownArrow, "down")),
      lowest(minimum),
      highest(maximum),
      current(minimum) {
    connect(upButton, &QToolButton::clicked, this, [this] { step(+1); });
    connect(downButton, &QToolButton::clicked, this, [this] { step(-1); });
    setPosition(position);
}

void UpDownControl::setPosition(int position) {
    // std::clamp requires that lowest is not above highest.
    current = std::clamp(position, lowest, highest);
    // The QPointer becomes null once the edit is destroyed; the position then still moves,
    // unshown.
    if (associate) associate->setText(QString::number(current));
}

void UpDownControl::step(int delta) {
    setPosition(current + delta);
    emit clicked();
}

void UpDownControl::resizeEvent(QResizeEvent*) {
    // Rounding up gives an odd pixel to the upper button: a height of 17 splits into 9 and 8.
    const int upperHeight = (height() + 1) / 2;
    upButton->setGeometry(0, 0, width(), upperHeight);
    downButton->setGeometry(0, upperHeight, width(), height() - upperHeight);
}

}  // namespace varkel::app
