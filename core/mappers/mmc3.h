#pragma once
#include <cstdint>

#include "core/mappers/scanline_irq_counter.h"

// The record of MMC3 (mapper 4) and of the Tengen RAMBO-1 (mapper 64), which
// shares MMC3's bank select and CHR registers (its counter is not built).
namespace varkel::boards {

struct Mmc3State {
    uint8_t bankIndex = 0;  // 0-7 on MMC3, 0-15 on RAMBO-1
    uint8_t prgSwap = 0;
    uint8_t chrInvert = 0;
    ScanlineIrqCounter irq;
};

}  // namespace varkel::boards
