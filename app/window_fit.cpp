/*
 * Works out window sizes and positions from its arguments alone, with largestFittingZoom measuring
 * its candidates through clientSizeAt.
 */
#include "app/window_fit.h"

#include <algorithm>
#include <cmath>

#include "core/record/ppu_state.h"
#include "platform/qt/picture_surface.h"

namespace varkel::app {

namespace {

// The logical pixels that hold `devicePixels` whole.
int logicalCovering(int devicePixels, qreal ratio) { return static_cast<int>(std::ceil(devicePixels / ratio - 1e-6)); }

}  // namespace

QSize clientSizeAt(int zoom, qreal devicePixelRatio) {
    const int scale = platform::PictureSurface::deviceScale(zoom, devicePixelRatio);
    // The reserved strips are added after the division by the ratio, so they stay the same number
    // of logical pixels at every zoom.
    return {logicalCovering(PictureWidth * scale, devicePixelRatio) + ReservedRight,
            logicalCovering(PictureRows * scale, devicePixelRatio) + ReservedBottom};
}

int largestFittingZoom(QSize available, QSize decorations, qreal devicePixelRatio, int largest) {
    for (int zoom = largest; zoom > 1; --zoom) {
        const QSize window = clientSizeAt(zoom, devicePixelRatio) + decorations;
        if (window.width() <= available.width() && window.height() <= available.height()) return zoom;
    }
    return 1;
}

QPoint keptOnScreen(const QRect& frame, const QRect& available) {
    // QRect::right() is left + width - 1, hence the + 1. With 1920 pixels available from 0, a
    // frame 300 wide at 1800 moves to 1620. Taking the maximum last lets the left edge win when
    // the frame is too wide.
    const int x = std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width()));
    const int y = std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height()));
    return {x, y};
}

}  // namespace varkel::app
