#pragma once
#include <QImage>
#include <QWidget>

#include "core/record/ppu_state.h"

namespace varkel::platform {

class MessageOverlay;

// The main window's client area: it keeps the last picture the emulator
// showed and draws it at its row, so a repaint never loses it. The picture is
// scaled by whole numbers of device pixels with square pixels: in a window,
// the 1:1 window rows (a box of PictureWidth x PictureRows) grow by the
// largest whole number that fits the area left of and above the reserved
// strips, centred on black; in full screen, the shown rows alone grow as far
// as the surface allows, centred on black. On a screen scaled by a fraction
// (150 %) the scale is counted in device pixels, so every console pixel is
// the same whole number of them.
class PictureSurface : public QWidget {
    Q_OBJECT
public:
    explicit PictureSurface(QWidget* parent = nullptr);

    // Copies `rows` rows of PictureWidth pixels in `format` (with `colourTable` for an
    // indexed format) and shows them from window row `windowY` on.
    void showRows(const uchar* pixels, int rows, int bytesPerLine, QImage::Format format,
                  const QList<QRgb>& colourTable, int windowY);
    const QImage& picture() const { return shown; }
    int pictureY() const { return shownY; }

    // The strips at the right and the bottom that hold no picture (the
    // window's controls sit there); ignored in full screen.
    void setReservedStrips(int right, int bottom);
    void setFullScreen(bool fullScreen);
    // Device pixels per console pixel.
    int scale() const;
    // Where the shown rows land on the surface (in its own, logical, coordinates).
    QRect pictureRect() const;
    // A point of the surface in the coordinates of the 1:1 window.
    QPoint windowPoint(QPoint surfacePoint) const;

    // A short line of news over the picture for two seconds (see MessageOverlay).
    void showMessage(const QString& text);

    // The largest whole-number scale (at least 1) at which `picture` fits `area`.
    static int largestScale(QSize area, QSize picture);
    // Device pixels per console pixel for a View zoom on a screen of
    // `devicePixelRatio`: the whole number nearest to the zoom's size.
    static int deviceScale(int zoom, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Geometry in device pixels.
    QRect deviceBounds() const;
    QRect pictureArea() const;
    QRect windowBox() const;
    QRect devicePictureRect() const;
    QRectF logical(const QRect& device) const;
    int shownRows() const;

    QImage shown;
    QImage scaled;  // `shown` at the surface's scale, made when either changes
    bool scaledStale = true;
    int shownY = 0;
    int reservedRight = 0;
    int reservedBottom = 0;
    bool fullScreen = false;
    MessageOverlay* messages = nullptr;  // made at the first message
};

}  // namespace varkel::platform
