#pragma once
#include <cstdint>

#include "core/record/sound_state.h"

namespace varkel {

// The console's non-linear mixer: the two pulses share one output, triangle,
// noise and sample another. Levels, by SoundChannel: pulse 0-15, triangle
// 0-15, noise 0-15, sample 0-127. Gives 0 (silence) to about 0.9 (everything at full).
float mixLevels(const uint8_t levels[SoundChannelCount]);

// Sets the filter coefficients for `rate` samples per second and settles the
// filters on a constant input of `level`.
void resetOutputFilters(OutputFilters& filters, int rate, float level);
// Runs the mixer's output through the console's filters and scales it to
// 16-bit samples.
void filterToSamples(OutputFilters& filters, const float* mixed, int16_t* out, int count);

}  // namespace varkel
