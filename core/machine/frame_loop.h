#pragma once
#include <cstdint>

#include "core/record/machine_state.h"
#include "core/record/timing_modes.h"

namespace varkel {

// Starts the next scanline: counts it, wraps the frame, steps the board's
// counter, renders the line, tests sprite 0 and does the VBlank line's work.
void nextScanline();
// 1 selects NTSC, 0 PAL; takes effect at once.
void setTimingMode(uint16_t mode);
// The one-time start-up of the core: paddle, memory maps, traps, video.
void initEmulator();

}  // namespace varkel
