#pragma once
#include <QImage>

namespace varkel::platform {

// Scales a picture in one of the frame buffer's formats (indexed, 5-6-5,
// B G R, B G R 0) by a whole number into opaque 32-bit RGB, the format the
// window's surface takes without a conversion. Each source row is widened
// once into the first row of its block, which is then copied down, so every
// target row is written once and the painter only copies the result.
// `target` is made again only when its size changes.
void scalePicture(const QImage& source, int scale, QImage& target);

}  // namespace varkel::platform
