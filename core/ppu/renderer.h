#pragma once

namespace varkel {

// Fills the frame buffer with the backdrop colour at the start of a drawn frame.
void fillBackdrop();
// Draws the current scanline into the frame buffer.
void renderScanline();
// Sets sprite0Hit when sprite 0 meets the background on the current scanline.
void sprite0Test();

}  // namespace varkel
