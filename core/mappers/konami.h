#pragma once
#include <cstdint>

#include "core/mappers/vrc6_sound.h"
#include "core/mappers/vrc_irq_counter.h"

// The records of Konami's VRC2 type B (mapper 23) and VRC6 (mappers 24, 26), for
// konami.cpp and the tests.
namespace varkel::boards {

// VRC2: the two nibbles of each CHR register.
struct Vrc2State {
    uint8_t chrLow[8] = {};
    uint8_t chrHigh[8] = {};
};

// VRC6: the VRC interrupt counter and the sound unit.
struct Vrc6State {
    VrcIrqCounter irq;
    uint8_t reserved[2] = {};  // keeps the record free of padding bytes
    Vrc6Sound sound;
};

}  // namespace varkel::boards
