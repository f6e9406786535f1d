#pragma once
#include <cstdint>

namespace varkel {

// The sound registers as a game observes them: the enables and the square
// length counters, counted once per frame, and the squares' output levels.
// The sound unit (SoundState) keeps its own channel state from the same
// writes; the other registers' values live only there.
struct ApuState {
    uint8_t squareEnabled[2] = {};
    uint8_t squareLength[2] = {};
    uint8_t triangleEnabled = 0;
    uint8_t noiseEnabled = 0;
    // Square channels ($4000 / $4004): the halt flag keeps a channel that ran
    // out at its volume; the volume is the constant one, or 12 in decay mode.
    uint8_t squareHalt[2] = {};
    uint8_t squareVolume[2] = {};
    // The five channels' output levels: square 1, square 2, triangle, noise, sample.
    uint8_t outputLevel[5] = {};
};

}  // namespace varkel
