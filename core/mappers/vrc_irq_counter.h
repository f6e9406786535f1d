#pragma once
#include <algorithm>
#include <cstdint>

#include "core/cpu/cpu.h"

// The interrupt counter Konami's VRC4, VRC6 and VRC7 share: an 8-bit counter
// that counts up from a latch and fires when it passes $FF. In scanline mode
// a prescaler takes 3 per CPU cycle and clocks the counter each time it uses
// up 341, once per NTSC line (113.67 cycles); in cycle mode every CPU cycle
// counts. The boards differ only in where the registers sit and in whether
// the latch is written whole or in nibbles.
//
// This machine runs whole lines of a whole number of cycles (113 on NTSC), so
// the prescaler is charged the line's 341 dots per line rather than 3 per
// cycle: otherwise it would slip a line every 170 lines against the picture,
// which the real chip, fed 113.67 cycles a line, never does.
namespace varkel::boards {

struct VrcIrqCounter {
    static constexpr uint8_t AfterAcknowledge = 0x01;  // control bit A: E after an acknowledge
    static constexpr uint8_t Enabled = 0x02;           // control bit E
    static constexpr uint8_t CycleMode = 0x04;         // control bit M
    static constexpr int16_t PrescalerPeriod = 341;

    uint8_t latch = 0;
    uint8_t counter = 0;
    uint8_t control = 0;
    uint8_t reserved = 0;  // keeps the record free of padding bytes
    int16_t prescaler = PrescalerPeriod;

    void writeLatch(uint8_t value) { latch = value; }
    void writeLatchLow(uint8_t value) { latch = static_cast<uint8_t>((latch & 0xF0) | (value & 0x0F)); }
    void writeLatchHigh(uint8_t value) { latch = static_cast<uint8_t>((latch & 0x0F) | (value << 4)); }
    // Enabling restarts both the counter (from the latch) and the prescaler.
    void writeControl(uint8_t value) {
        control = value & (AfterAcknowledge | Enabled | CycleMode);
        if (!(control & Enabled)) return;
        counter = latch;
        prescaler = PrescalerPeriod;
    }
    void acknowledge() {
        control = static_cast<uint8_t>((control & ~Enabled) | ((control & AfterAcknowledge) ? Enabled : 0));
    }

    // `cycles` CPU cycles of a machine line `lineCycles` long; the counter
    // runs only while enabled.
    void run(int cycles, int lineCycles) {
        if (!(control & Enabled)) return;
        if (control & CycleMode) return count(cycles);
        prescaler = static_cast<int16_t>(prescaler - PrescalerPeriod * cycles / std::max(lineCycles, 1));
        int clocks = 0;
        for (; prescaler <= 0; prescaler = static_cast<int16_t>(prescaler + PrescalerPeriod)) ++clocks;
        count(clocks);
    }

    bool holds() const { return control <= 7 && prescaler > 0 && prescaler <= PrescalerPeriod; }

private:
    // Past $FF the counter takes the latch and fires; the CPU's I flag drops
    // all but the first of several overflows within one call.
    void count(int clocks) {
        for (int toOverflow = 256 - counter; clocks >= toOverflow; toOverflow = 256 - counter) {
            clocks -= toOverflow;
            counter = latch;
            takeIrq();
        }
        counter = static_cast<uint8_t>(counter + clocks);
    }
};

}  // namespace varkel::boards
