#pragma once
#include <cstdint>

#include "core/record/input_state.h"

namespace varkel {

// What the user sets through the desktop program's forms and controls, or
// through the runner's options.

// Draws one frame in `skip` (1: every frame).
void setFrameSkip(int skip);
// The automatic frame skip on or off, and the largest skip it may choose.
void setAutomaticFrameSkip(bool on, int maximumSkip);
// Whether a frame's sound is synthesised and handed to the host.
void setSoundEnabled(bool on);
// Samples a second the sound unit makes for the host's output.
void setPlaybackRate(int samplesPerSecond);
// The key (its virtual-key code) that drives one entry of the bindings.
void setKeyBinding(int entry, uint32_t keyCode);
// Frames the picture runs ahead of the console, 0 (off) to LargestRunAhead;
// any other number is held to that range.
void setRunAhead(int frames);
// What is plugged into controller port 0 or 1.
void setPortDevice(int port, DeviceType device);

}  // namespace varkel
