#pragma once

#include "core/record/machine_state.h"

namespace varkel {

// The frame start: counts the frame and clears the picture of a drawn one.
void beginFrame();
// Frame advance: the frame that runs next is drawn whatever the skip. A run
// that stopped at its VBlank line starts that frame at the next wrap; one
// that stopped inside a frame (a power-on) draws the rest of it.
void drawComingFrame();
// Start-up: takes the host counter's counts per second for the measurement.
void readCounterFrequency();
// Frame rate, automatic frame skip and window caption, once per frame.
void measureFrameRate();

}  // namespace varkel
