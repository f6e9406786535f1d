#pragma once
#include <cstdint>

#include "core/mappers/sunsoft5b_sound.h"

// The records of Sunsoft's FME-7 / 5B (mapper 69) and Sunsoft-3 (mapper 67),
// for sunsoft.cpp and the tests.
namespace varkel::boards {

struct Fme7State {
    static constexpr uint8_t RamEnabled = 0x80, RamSelected = 0x40;    // command 8
    static constexpr uint8_t CounterEnabled = 0x80, IrqEnabled = 0x01;  // command 13

    uint8_t command = 0;  // $8000: which register $A000 writes
    // Command 8, what $6000-$7FFF shows. A power-on shows the work RAM, as
    // the boards without the register do.
    uint8_t cartridgeWindow = RamEnabled | RamSelected;
    uint8_t irqControl = 0;
    uint8_t reserved = 0;  // keeps the record free of padding bytes
    uint16_t irqCounter = 0;
    uint8_t reserved2[2] = {};
    Sunsoft5bSound sound;  // the 5B's; an FME-7 without it only leaves it silent
};

struct Sunsoft3State {
    uint16_t irqCounter = 0;
    uint8_t irqEnabled = 0;
    uint8_t highByteNext = 1;  // $C800 takes the high byte first, then the low one
};

}  // namespace varkel::boards
