#include "core/ppu/display_output.h"

#include "core/machine/frame_skip.h"
#include "core/machine/machine_state.h"

namespace varkel {

// Placeholders for the display path; presentFrame already keeps the skip count.
void videoStartup() {}
void videoUpdate() {}
void videoRelease() {}

void presentFrame() {
    if (!frameIsDrawn()) return;
    machine.frame.skipCounter = 0;
}

}  // namespace varkel
