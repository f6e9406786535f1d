#include "core/ppu/renderer.h"

namespace varkel {

// Placeholders for the scanline renderer.
void fillBackdrop() {}
void renderScanline() {}
void sprite0Test() {}

}  // namespace varkel
