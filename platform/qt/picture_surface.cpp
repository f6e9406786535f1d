#include "platform/qt/picture_surface.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cstring>

#include "platform/qt/message_overlay.h"

namespace varkel::platform {

namespace {

// Division that rounds towards minus infinity, so points left of or above the
// picture map to negative window coordinates.
int floorDiv(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

// The frame buffer's fourth byte is 0, where Qt's 32-bit RGB wants 255: a
// scaled copy would otherwise carry the 0 along as transparency.
void makeOpaque(QImage& image) {
    for (int row = 0; row < image.height(); ++row) {
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int x = 0; x < image.width(); ++x) pixel[x] |= 0xFF000000u;
    }
}

}  // namespace

PictureSurface::PictureSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);  // the Zapper follows the pointer without a button held
    setFocusPolicy(Qt::NoFocus);
}

void PictureSurface::showRows(const uchar* pixels, int rows, int bytesPerLine, QImage::Format format,
                              const QList<QRgb>& colourTable, int windowY) {
    // The image is made again only when the depth or the mode changes.
    if (shown.format() != format || shown.height() != rows) shown = QImage(PictureWidth, rows, format);
    if (format == QImage::Format_Indexed8) shown.setColorTable(colourTable);
    for (int row = 0; row < rows; ++row) std::memcpy(shown.scanLine(row), pixels + row * bytesPerLine, bytesPerLine);
    if (format == QImage::Format_RGB32) makeOpaque(shown);
    shownY = windowY;
    update();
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

int PictureSurface::shownRows() const { return shown.isNull() ? PictureRows : shown.height(); }

QRect PictureSurface::pictureArea() const {
    if (fullScreen) return rect();
    return {0, 0, std::max(0, width() - reservedRight), std::max(0, height() - reservedBottom)};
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

QRect PictureSurface::pictureRect() const {
    const int s = scale();
    const QSize size(PictureWidth * s, shownRows() * s);
    if (fullScreen) return {(width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height()};
    const QRect box = windowBox();
    return {box.x(), box.y() + shownY * s, size.width(), size.height()};
}

QPoint PictureSurface::windowPoint(QPoint surfacePoint) const {
    const int s = scale();
    const QRect picture = pictureRect();
    return {floorDiv(surfacePoint.x() - picture.x(), s), floorDiv(surfacePoint.y() - picture.y(), s) + shownY};
}

// Square pixels: the copy is scaled without smoothing. Outside the window
// box (or the picture, in full screen) the surface is black.
void PictureSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRegion black(pictureArea());
    if (!(fullScreen && shown.isNull())) black -= QRegion(fullScreen ? pictureRect() : windowBox());
    for (const QRect& part : black) painter.fillRect(part, Qt::black);
    if (shown.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(pictureRect(), shown);
}

}  // namespace varkel::platform
