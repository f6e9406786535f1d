#pragma once
#include <cstdint>

namespace varkel {

constexpr int SampleBufferSize = 4200;

// The sound unit as the registers leave it. Only the enables and the square
// length counters are observable by a game; the rest is kept for sound output.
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
    uint16_t dmcLength = 0;
    uint8_t dmcSamples[SampleBufferSize] = {};
    uint16_t dmcSamplePosition = 0;
    // The five channels' output levels: square 1, square 2, triangle, noise, sample.
    uint8_t outputLevel[5] = {};
};

}  // namespace varkel
