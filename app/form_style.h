#pragma once
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <utility>

namespace varkel::app {

// The forms' font: a small sans serif, 11 pixels high.
QFont formFont(int pixelHeight = 11);

// Creates a child of `parent` with an object name, placed at a fixed rectangle.
template <typename Widget, typename... Args>
Widget* placed(QWidget* parent, const QString& name, QRect place, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)..., parent);
    widget->setObjectName(name);
    widget->setGeometry(place);
    return widget;
}

}  // namespace varkel::app
