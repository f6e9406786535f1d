#pragma once
#include <cstdint>

// The records of Konami's VRC2 type B (mapper 23) and VRC6 (mapper 24), for
// konami.cpp and the tests.
namespace varkel::boards {

// VRC2: the two nibbles of each CHR register.
struct Vrc2State {
    uint8_t chrLow[8] = {};
    uint8_t chrHigh[8] = {};
};

// VRC6: a scanline counter that fires when it reaches 255.
struct Vrc6State {
    uint8_t irqCounter = 0;
    uint8_t irqEnabled = 0;
};

}  // namespace varkel::boards
