#pragma once
#include <cstdint>

#include "core/mappers/vrc_irq_counter.h"

// The records of Konami's VRC1 (mapper 75), VRC3 (mapper 73) and VRC7
// (mapper 85), for vrc1_vrc3_vrc7.cpp and the tests.
namespace varkel::boards {

// VRC1: each 4 KB CHR bank number is four bits from $E000/$F000 and a fifth
// from $9000.
struct Vrc1State {
    uint8_t chrLow[2] = {0, 1};
    uint8_t chrHigh[2] = {};  // 0 or 1
};

// VRC3: a 16-bit counter that counts CPU cycles up from a 16-bit latch.
struct Vrc3State {
    uint16_t latch = 0;
    uint16_t counter = 0;
    uint8_t control = 0;  // bit 0 A (enable after an acknowledge), 1 E (enabled), 2 M (8-bit mode)
    uint8_t reserved = 0;
};

// VRC7: the banks live in the selects; only the counter is its own.
struct Vrc7State {
    VrcIrqCounter irq;
};

}  // namespace varkel::boards
