#include "platform/qt/picture_surface.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/qt/picture_scaler.h"
#include "platform/qt/message_overlay.h"

namespace varkel::platform {

namespace {

// Division that rounds towards minus infinity, so points left of or above the
// picture map to negative window coordinates.
int floorDiv(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

// The device pixels a logical length covers; the small allowance keeps
// 227 x 1.5 at 340.5 from rounding down below the whole number it stands for.
int devicePixels(qreal logical, qreal ratio) { return static_cast<int>(std::floor(logical * ratio + 1e-6)); }

}  // namespace

PictureSurface::PictureSurface(QWidget* parent) : QWidget(parent) {
    // paintEvent covers the whole surface, so Qt fills nothing beneath it first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setMouseTracking(true);  // the Zapper follows the pointer without a button held
    setFocusPolicy(Qt::NoFocus);
}

void PictureSurface::showRows(const uchar* pixels, int rows, int bytesPerLine, QImage::Format format,
                              const QList<QRgb>& colourTable, int windowY) {
    // The image is made again only when the depth or the mode changes.
    const bool rowsMoved = shown.height() != rows || shownY != windowY;
    if (shown.format() != format || shown.height() != rows) shown = QImage(PictureWidth, rows, format);
    if (format == QImage::Format_Indexed8) shown.setColorTable(colourTable);
    for (int row = 0; row < rows; ++row) std::memcpy(shown.scanLine(row), pixels + row * bytesPerLine, bytesPerLine);
    shownY = windowY;
    scaledStale = true;
    if (rowsMoved) return update();
    update(pictureRect());  // the black and the controls around it stay as they are
}

void PictureSurface::setReservedStrips(int right, int bottom) {
    reservedRight = right;
    reservedBottom = bottom;
    update();
}

void PictureSurface::setFullScreen(bool newFullScreen) {
    fullScreen = newFullScreen;
    update();
}

void PictureSurface::showMessage(const QString& text) {
    if (!messages) messages = new MessageOverlay(this);
    messages->showMessage(text);
}

int PictureSurface::largestScale(QSize area, QSize picture) {
    if (picture.isEmpty()) return 1;
    return std::max(1, std::min(area.width() / picture.width(), area.height() / picture.height()));
}

int PictureSurface::deviceScale(int zoom, qreal devicePixelRatio) {
    return std::max(1, static_cast<int>(std::lround(zoom * devicePixelRatio)));
}

int PictureSurface::shownRows() const { return shown.isNull() ? PictureRows : shown.height(); }

QRect PictureSurface::deviceBounds() const {
    const qreal ratio = devicePixelRatio();
    return {0, 0, devicePixels(width(), ratio), devicePixels(height(), ratio)};
}

QRect PictureSurface::pictureArea() const {
    if (fullScreen) return deviceBounds();
    const qreal ratio = devicePixelRatio();
    return {0, 0, devicePixels(std::max(0, width() - reservedRight), ratio),
            devicePixels(std::max(0, height() - reservedBottom), ratio)};
}

int PictureSurface::scale() const {
    const QSize fitted = fullScreen ? QSize(PictureWidth, shownRows()) : QSize(PictureWidth, PictureRows);
    return largestScale(pictureArea().size(), fitted);
}

// In a window, the box of the 1:1 window rows the picture keeps its row in.
QRect PictureSurface::windowBox() const {
    const QRect area = pictureArea();
    const int s = scale();
    const QSize box(PictureWidth * s, PictureRows * s);
    return {area.x() + (area.width() - box.width()) / 2, area.y() + (area.height() - box.height()) / 2, box.width(),
            box.height()};
}

QRect PictureSurface::devicePictureRect() const {
    const int s = scale();
    const QSize size(PictureWidth * s, shownRows() * s);
    if (fullScreen) {
        const QRect bounds = deviceBounds();
        return {(bounds.width() - size.width()) / 2, (bounds.height() - size.height()) / 2, size.width(), size.height()};
    }
    const QRect box = windowBox();
    return {box.x(), box.y() + shownY * s, size.width(), size.height()};
}

QRectF PictureSurface::logical(const QRect& device) const {
    const qreal ratio = devicePixelRatio();
    return {device.x() / ratio, device.y() / ratio, device.width() / ratio, device.height() / ratio};
}

QRect PictureSurface::pictureRect() const { return logical(devicePictureRect()).toAlignedRect(); }

QPoint PictureSurface::windowPoint(QPoint surfacePoint) const {
    const qreal ratio = devicePixelRatio();
    const int s = scale();
    const QRect picture = devicePictureRect();
    const QPoint device(devicePixels(surfacePoint.x(), ratio), devicePixels(surfacePoint.y(), ratio));
    return {floorDiv(device.x() - picture.x(), s), floorDiv(device.y() - picture.y(), s) + shownY};
}

// Square pixels: the picture is scaled by whole numbers once per shown frame
// and copied 1:1 to device pixels. Around it the surface is black; a window
// of its own size keeps the form's colour in its hidden lines (and the
// strips of its controls), where a maximised one, black around its picture
// already, paints them black too.
void PictureSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect picture = shown.isNull() ? QRect() : devicePictureRect();
    const bool boxInFormColour = !fullScreen && !window()->isMaximized();
    QRegion black = QRegion(pictureArea()) - QRegion(picture);
    if (boxInFormColour) black -= QRegion(windowBox());
    // One more device pixel: a fractional scale may leave part of one at the edges.
    const QRegion formColour = QRegion(deviceBounds().adjusted(0, 0, 1, 1)) - black - QRegion(picture);
    for (const QRect& part : black) painter.fillRect(logical(part), Qt::black);
    for (const QRect& part : formColour) painter.fillRect(logical(part), palette().window());
    if (shown.isNull()) return;
    if (scaledStale || scaled.size() != picture.size()) {
        scalePicture(shown, scale(), scaled);
        scaledStale = false;
    }
    scaled.setDevicePixelRatio(devicePixelRatio());  // so it lands 1:1 on device pixels
    painter.drawImage(logical(picture).topLeft(), scaled);
}

}  // namespace varkel::platform
