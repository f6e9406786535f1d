#pragma once
#include <cstdint>

#include "core/record/sound_state.h"

namespace varkel {

// Band-limited steps: a level change at a fractional sample position becomes
// a short windowed-sinc impulse in a buffer of differences, which reading
// sums back into the stepped signal without the aliasing of naive sampling.
// A step between two of the table's phases takes the impulse interpolated
// between them.
constexpr int StepTaps = 32;
constexpr int StepPhases = 256;
// Samples between a step's position and where reading finds it: the impulse
// reaches half its width before the step, plus room for a small negative start.
constexpr int StepLatency = StepTaps / 2 + 2;

// Builds the impulse table; runs once, at start-up.
void buildStepTable();
// The impulse for a step at phase `phase` (0 .. StepPhases) of a sample:
// StepTaps values that sum to 1, the first belonging to StepTaps/2 - 1
// samples before the step's sample.
const float* stepImpulse(int phase);

// Adds a step of `delta` at `position` samples after the buffer's start.
void addStep(StepBuffer& buffer, double position, float delta);
// Takes the first `count` summed samples into `out` and moves the rest forward.
void readSteps(StepBuffer& buffer, float* out, int count);
// Empties the buffer; the signal restarts from `level`.
void clearSteps(StepBuffer& buffer, float level);

}  // namespace varkel
