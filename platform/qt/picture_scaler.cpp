/*
 * Enlarges a picture by a whole factor, splitting the work into sideways and downward repetition.
 * scalePicture picks one row function by the source's format; that function supplies the decoding
 * of a pixel, and widenRow does the repeating. The downward copies are plain memcpy, so a pixel is
 * decoded once whatever the scale. An unsupported format or a scale below 1 leaves the target a
 * null image.
 */
#include "platform/qt/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace varkel::platform {

namespace {

constexpr QRgb Opaque = 0xFF000000u;

// Each of the source row's pixels, as opaque RGB, `scale` times in a row.
template <typename ColourOf>
void widenRow(int width, int scale, QRgb* out, ColourOf colourOf) {
    for (int x = 0; x < width; ++x, out += scale) std::fill_n(out, scale, colourOf(x));
}

// The top bits are repeated in the freed low bits so that full brightness stays full: 31 becomes
// 248 | 7 = 255, where the shift alone would stop at 248.
int fiveBits(unsigned value) { return static_cast<int>((value << 3) | (value >> 2)); }
int sixBits(unsigned value) { return static_cast<int>((value << 2) | (value >> 4)); }

void widenIndexed(const QImage& source, int row, int scale, QRgb* out) {
    const uchar* in = source.constScanLine(row);
    const QList<QRgb> table = source.colorTable();  // shared, not copied
    const auto colours = static_cast<int>(table.size());
    // An index past the end of a short colour table becomes opaque black instead of reading
    // outside the list.
    widenRow(source.width(), scale, out, [&](int x) { return in[x] < colours ? table[in[x]] | Opaque : Opaque; });
}

void widen565(const QImage& source, int row, int scale, QRgb* out) {
    const auto* in = reinterpret_cast<const quint16*>(source.constScanLine(row));
    widenRow(source.width(), scale, out, [&](int x) {
        const unsigned word = in[x];
        return qRgb(fiveBits(word >> 11), sixBits((word >> 5) & 0x3F), fiveBits(word & 0x1F));
    });
}

void widenBgr(const QImage& source, int row, int scale, QRgb* out) {
    const uchar* in = source.constScanLine(row);
    widenRow(source.width(), scale, out, [&](int x) { return qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]); });
}

void widenBgr0(const QImage& source, int row, int scale, QRgb* out) {
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(row));
    // The source's fourth byte is not taken as alpha; it is forced to 255.
    widenRow(source.width(), scale, out, [&](int x) { return in[x] | Opaque; });
}

using RowWidener = void (*)(const QImage& source, int row, int scale, QRgb* out);

RowWidener widenerOf(QImage::Format format) {
    switch (format) {
        case QImage::Format_Indexed8: return widenIndexed;
        case QImage::Format_RGB16: return widen565;
        case QImage::Format_BGR888: return widenBgr;
        case QImage::Format_RGB32: return widenBgr0;
        default: return nullptr;
    }
}

}  // namespace

void scalePicture(const QImage& source, int scale, QImage& target) {
    const RowWidener widen = widenerOf(source.format());
    if (!widen || scale < 1) {
        target = QImage();
        return;
    }
    const QSize size = source.size() * scale;
    // A target that already fits keeps its buffer, since every row of it is overwritten below.
    if (target.size() != size || target.format() != QImage::Format_RGB32) target = QImage(size, QImage::Format_RGB32);
    const auto rowBytes = static_cast<size_t>(size.width()) * sizeof(QRgb);
    for (int row = 0; row < source.height(); ++row) {
        uchar* first = target.scanLine(row * scale);
        widen(source, row, scale, reinterpret_cast<QRgb*>(first));
        for (int copy = 1; copy < scale; ++copy) std::memcpy(target.scanLine(row * scale + copy), first, rowBytes);
    }
}

}  // namespace varkel::platform
