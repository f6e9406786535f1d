#pragma once
#include <cstdint>

// The record of the Sunsoft-4 (mapper 68), for sunsoft4.cpp and the tests.
namespace varkel::boards {

struct Sunsoft4State {
    uint8_t nameTablePages[2] = {0x80, 0x80};  // $C000, $D000 with the top bit the board forces
    uint8_t control = 0;                       // $E000: bits 0-1 the mirroring, bit 4 CHR ROM name tables
    uint8_t ramEnabled = 0;                    // $F000 bit 4
};

}  // namespace varkel::boards
