#pragma once
#include <cstdint>

#include "core/cpu/cpu.h"

// The 8-bit scanline counter with a reload latch that MMC3 (mapper 4) and
// board 90 share. Their four registers do the same ($C000, $C001, $E000,
// $E001 on MMC3; $C000-$C003 on board 90); the boards differ only in which
// lines count and in what follows an interrupt.
namespace varkel::boards {

struct ScanlineIrqCounter {
    uint8_t counter = 0;
    uint8_t latch = 0;
    uint8_t enabled = 0;

    void writeCounter(uint8_t value) { counter = value; }
    void writeLatch(uint8_t value) { latch = value; }
    // Acknowledges and disables: the counter takes the latch again.
    void disable() {
        enabled = 0;
        counter = latch;
    }
    void enable() { enabled = 1; }

    // MMC3: only the lines the caller says count; on reaching 0 the counter
    // fires (when enabled) and goes to 255, not back to the latch.
    void stepRepeating(bool lineCounts) {
        if (lineCounts) --counter;
        if (counter != 0) return;
        if (enabled) takeIrq();
        counter = 255;
    }

    // Board 90: counts down while enabled; at 0 it fires once and stops.
    void stepOnce() {
        if (!enabled || --counter != 0) return;
        takeIrq();
        enabled = 0;
    }
};

}  // namespace varkel::boards
