#pragma once
#include <cstdint>

namespace varkel {

// The sound registers as a game observes them: the enables and the square
// length counters, counted once per frame. The rest is stored as written; the
// sound unit (SoundState) keeps its own channel state from the same writes.
struct ApuState {
    uint8_t squareEnabled[2] = {};
    uint8_t squareLength[2] = {};
    uint8_t triangleEnabled = 0;
    uint8_t noiseEnabled = 0;
    uint8_t dmcEnabled = 0;
    // Square channels ($4000-$4007).
    uint8_t squareDuty[2] = {};
    uint8_t squareHalt[2] = {};
    uint8_t squareConstantVolume[2] = {};  // 0: decay mode
    float squareVolume[2] = {};
    float squareDecayStep[2] = {};
    uint16_t squareTimer[2] = {};  // 11 bits
    // Sample channel ($4010-$4013).
    uint8_t dmcLoop = 0;
    uint8_t dmcInterruptEnabled = 0;  // stored only: no interrupt is raised
    uint16_t dmcRate = 0;
    uint8_t dmcLevel = 0;  // 6 bits
    uint8_t dmcLevelBit0 = 0;
    uint16_t dmcSampleAddress = 0xC000;  // what a $4012 value of 0 gives, until one is written
    uint8_t dmcLengthWritten = 0;  // the last $4013 value
    uint16_t dmcLength = 0;  // the sample channel of the sound unit plays from the address and length
    // The five channels' output levels: square 1, square 2, triangle, noise, sample.
    uint8_t outputLevel[5] = {};
};

}  // namespace varkel
