#pragma once
#include <cstdint>

#include "core/mappers/mmc3.h"

// The record of the Namco 108 family (mappers 206, 76, 88, 95, 154) and of
// TxSROM (118): MMC3's registers first, so that MMC3's own handlers find them.
namespace varkel::boards {

struct Namco108State {
    Mmc3State registers;
    // Bit n: the name-table page bit of CHR register n (boards 95 and 118,
    // whose CHR address line drives the name-table RAM's A10).
    uint8_t nameTableBits = 0;
};

}  // namespace varkel::boards
