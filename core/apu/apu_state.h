#pragma once
#include <cstdint>

namespace varkel {

struct ApuState {
    uint8_t squareEnabled[2] = {};
    uint8_t squareLength[2] = {};
    uint8_t triangleEnabled = 0;
    uint8_t noiseEnabled = 0;
    uint8_t dmcEnabled = 0;
    // Square channel volume and halt flag, and the five output levels.
    float squareVolume[2] = {};
    uint8_t squareHalt[2] = {};
    uint8_t outputLevel[5] = {};
};

}  // namespace varkel
