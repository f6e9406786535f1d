#pragma once
#include <cstdint>

#include "core/mappers/vrc_irq_counter.h"

// The record of Konami's VRC2a (mapper 22) and VRC4 (mappers 21 and 25, the
// latter also VRC2c), for vrc4.cpp and the tests.
namespace varkel::boards {

// The registers survive a reset, so the reset rebuilds the windows from them;
// a power-on shows CHR pages 0-7.
struct Vrc4State {
    uint8_t chrLow[8] = {0, 1, 2, 3, 4, 5, 6, 7};  // bits 0-3 of each CHR register
    uint8_t chrHigh[8] = {};                        // bits 4-8 of each, in bits 0-4
    uint8_t prgSelect[2] = {0, 1};                  // the $8000 and $A000 registers
    uint8_t prgSwap = 0;                            // the $8000 register feeds $C000 instead
    uint8_t reserved = 0;
    VrcIrqCounter irq;
};

}  // namespace varkel::boards
