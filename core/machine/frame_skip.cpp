#include "core/machine/frame_skip.h"

#include "core/ppu/renderer.h"

namespace varkel {

void beginFrame() {
    ++machine.frame.skipCounter;
    if (frameIsDrawn()) fillBackdrop();
}

// The measurement arrives with the picture; until then nothing is measured.
void measureFrameRate() {}

}  // namespace varkel
