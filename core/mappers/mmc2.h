#pragma once
#include <cstdint>

// The record of MMC2 (mapper 9) and MMC4 (mapper 10), for mmc2.cpp and the tests.
namespace varkel::boards {

// The latch of each pattern half and its two CHR registers, one for tile $FD
// and one for $FE (4 KB bank numbers).
struct Mmc2State {
    uint8_t latch[2] = {};
    uint8_t chrBank[2][2] = {};  // [half][0: $FD, 1: $FE]
};

}  // namespace varkel::boards
