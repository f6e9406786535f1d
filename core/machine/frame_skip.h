#pragma once

#include "core/record/machine_state.h"

namespace varkel {

// The frame start: counts the frame and clears the picture of a drawn one.
void beginFrame();
// Start-up: takes the host counter's counts per second for the measurement.
void readCounterFrequency();
// Frame rate, automatic frame skip and window caption, once per frame.
void measureFrameRate();

}  // namespace varkel
