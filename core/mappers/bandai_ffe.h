#pragma once
#include <cstdint>

// The record of the Bandai (mapper 16) and FFE F8xxx (mapper 17) boards, for
// bandai_ffe.cpp and the tests: a 16-bit scanline counter each.
namespace varkel::boards {

struct WideIrqCounter {
    uint16_t irqCounter = 0;
    uint8_t irqEnabled = 0;
};

}  // namespace varkel::boards
