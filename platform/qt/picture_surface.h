#pragma once
#include <QImage>
#include <QWidget>

namespace varkel::platform {

// The main window's client area: it keeps the last picture the emulator
// showed and draws it 1:1 at its row, so a repaint never loses it.
class PictureSurface : public QWidget {
    Q_OBJECT
public:
    explicit PictureSurface(QWidget* parent = nullptr);

    // Copies `rows` rows of 256 pixels in `format` (with `colourTable` for an
    // indexed format) and shows them from window row `windowY` on.
    void showRows(const uchar* pixels, int rows, int bytesPerLine, QImage::Format format,
                  const QList<QRgb>& colourTable, int windowY);
    const QImage& picture() const { return shown; }
    int pictureY() const { return shownY; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage shown;
    int shownY = 0;
};

}  // namespace varkel::platform
