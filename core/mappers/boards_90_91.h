#pragma once

#include "core/mappers/scanline_irq_counter.h"

// Board 90's record, for boards_90_91.cpp and the tests: MMC3's counter
// registers, counting only while enabled and firing once.
namespace varkel::boards {

struct Mapper90State {
    ScanlineIrqCounter irq;
};

}  // namespace varkel::boards
