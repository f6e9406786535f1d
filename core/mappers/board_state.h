#pragma once
#include <cstdint>

namespace varkel {

// BankTable: bank numbers in 8 KB PRG and 1 KB CHR units; 99 marks "nothing loaded".
constexpr int16_t NoBank = 99;

struct BankTable {
    int16_t prgWindows[4];
    int16_t chrWindows[8];
    int16_t prgSelects[4];
    int16_t chrSelects[8];
};

struct Mmc1State {
    uint8_t shiftValue = 0;
    uint8_t shiftCount = 0;
    uint8_t control = 0;
    uint8_t chrBank0 = 0;
    uint8_t chrBank1 = 0;
    uint8_t prgBank = 0;
    uint8_t prgSwitchLow = 0;
};

struct Mmc3State {
    uint8_t bankIndex = 0;
    uint8_t irqCounter = 0;
    uint8_t irqLatch = 0;
    uint8_t irqEnabled = 0;
    uint8_t prgSwap = 0;
    uint8_t chrInvert = 0;
};

struct Mmc2State {
    uint8_t latch[2] = {};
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
    Mapper230State mapper230;
};

}  // namespace varkel
