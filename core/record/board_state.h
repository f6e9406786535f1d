#pragma once
#include <cstdint>

namespace varkel {

// BankTable: bank numbers in 8 KB PRG and 1 KB CHR units; 99 marks "nothing loaded".
constexpr int16_t NoBank = 99;

struct BankTable {
    int16_t prgWindows[4] = {};
    int16_t chrWindows[8] = {};
    int16_t prgSelects[4] = {};
    int16_t chrSelects[8] = {};
};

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

struct Mmc3State {
    uint8_t bankIndex = 0;
    uint8_t irqCounter = 0;
    uint8_t irqLatch = 0;
    uint8_t irqEnabled = 0;
    uint8_t prgSwap = 0;
    uint8_t chrInvert = 0;
};

// MMC2 and MMC4: the latch of each pattern half and its two CHR registers,
// one for tile $FD and one for $FE (4 KB bank numbers).
struct Mmc2State {
    uint8_t latch[2] = {};
    uint8_t chrBank[2][2] = {};  // [half][0: $FD, 1: $FE]
};

// Konami VRC2 type B (mapper 23): the two nibbles of each CHR register.
struct Vrc2State {
    uint8_t chrLow[8] = {};
    uint8_t chrHigh[8] = {};
};

// Konami VRC6 (mapper 24): a scanline counter that fires when it reaches 255.
struct Vrc6State {
    uint8_t irqCounter = 0;
    uint8_t irqEnabled = 0;
};

// The 16-bit scanline counters of the Bandai (mapper 16) and FFE F8xxx
// (mapper 17) boards.
struct WideIrqCounter {
    uint16_t irqCounter = 0;
    uint8_t irqEnabled = 0;
};
using BandaiState = WideIrqCounter;
using FfeState = WideIrqCounter;

// Board 90: an 8-bit down-counter with a reload latch.
struct Mapper90State {
    uint8_t irqCounter = 0;
    uint8_t irqLatch = 0;
    uint8_t irqEnabled = 0;
};

struct Mapper230State {
    uint8_t powerCycleCount = 0;
    uint8_t unromMode = 0;
};

// Registers and counters of every board. Only Mmc1State and Mmc3State are
// cleared by a power-on; the rest keep what the last cartridge left.
struct BoardState {
    Mmc1State mmc1;
    Mmc3State mmc3;
    Mmc2State mmc2;
    Vrc2State vrc2;
    Vrc6State vrc6;
    BandaiState bandai;
    FfeState ffe;
    Mapper90State mapper90;
    Mapper230State mapper230;
};

}  // namespace varkel
