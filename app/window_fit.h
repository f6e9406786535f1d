#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

namespace varkel::app {

// At 1x the client area is 260 x 266: the 256 x 240 picture box, a strip of
// 4 pixels at its right and one of 26 below it for the frame-skip controls.
constexpr int ReservedRight = 4;
constexpr int ReservedBottom = 26;

// The client area that shows the picture box at a View zoom on a screen of
// `devicePixelRatio`, the box counted in whole device pixels per console pixel.
QSize clientSizeAt(int zoom, qreal devicePixelRatio);

// The largest zoom, from 1 to `largest`, whose window (its client area and
// `decorations`: menu bar and frame) fits in `available`; 1 when none does.
int largestFittingZoom(QSize available, QSize decorations, qreal devicePixelRatio, int largest);

// Where a window whose frame is `frame` goes to lie inside `available`: moved
// back by as much as it sticks out; one larger than `available` goes to its
// top-left corner, so its title bar and menu stay reachable.
QPoint keptOnScreen(const QRect& frame, const QRect& available);

}  // namespace varkel::app
