#pragma once
#include <cstdint>

// MMC1's record (mapper 1), for mmc1.cpp and the tests.
namespace varkel::boards {

// The console's MMC1 starts, and returns at every reset write, in PRG mode 3:
// 16 KB switched at $8000, the last 16 KB fixed at $C000.
constexpr uint8_t Mmc1PrgMode3 = 0x0C;

struct Mmc1State {
    uint8_t shiftValue = 0;
    uint8_t shiftCount = 0;
    uint8_t control = Mmc1PrgMode3;
    uint8_t chrBank0 = 0;
    uint8_t chrBank1 = 0;
    uint8_t prgBank = 0;
    uint8_t prgSwitchLow = 1;  // control bit 2: the 16 KB switch goes to $8000
    uint8_t prgSplit = 1;      // control bit 3: 16 KB PRG mode
    uint8_t chr4k = 0;         // control bit 4: two 4 KB CHR banks
    uint8_t prgHighBlock = 0;  // chrBank0 bit 4: the upper 256 KB of PRG
};

}  // namespace varkel::boards
