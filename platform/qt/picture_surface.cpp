#include "platform/qt/picture_surface.h"

#include <QPainter>
#include <cstring>

namespace varkel::platform {

namespace {
constexpr int PictureWidth = 256;
}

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
    shownY = windowY;
    update();
}

void PictureSurface::paintEvent(QPaintEvent*) {
    if (shown.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, shownY, shown);
}

}  // namespace varkel::platform
