#pragma once
#include <cstdint>

#include "core/record/sound_state.h"

// The record of MMC5 (mapper 5), for mmc5.cpp, mmc5_sound.cpp and the tests.
// ExRAM is no part of it: it is name-table page 2, where the renderer finds
// it as a name table, and page 3 holds the fill-mode table.
namespace varkel::boards {

// The chip's sound: two pulses on the console's pulse unit (the sweep fields
// unused), the 8-bit PCM level and the chip's own 240 Hz clock.
struct Mmc5Sound {
    PulseChannel pulse[2];
    uint8_t pulseEnabled[2] = {};  // $5015 bits 0-1
    uint8_t pcmReadMode = 0;       // $5010 bit 0
    uint8_t pcmIrqEnabled = 0;     // $5010 bit 7
    uint8_t pcmLevel = 0;          // $5011
    uint64_t ranTo = 0;            // the CPU cycle the chip has run up to
    uint64_t nextFrameClock = NeverTime;  // the envelopes' and length counters' next clock
};

struct Mmc5State {
    uint8_t prgMode = 3;             // $5100
    uint8_t chrMode = 0;             // $5101
    uint8_t ramProtect[2] = {};      // $5102, $5103
    uint8_t exramMode = 0;           // $5104
    uint8_t nameTables = 0;          // $5105
    uint8_t fillTile = 0;            // $5106
    uint8_t fillAttribute = 0;       // $5107
    // $5113-$5117: $5117 comes up $FF on the chip (the last bank at
    // $E000); $5114-$5116 start so too, ROM throughout, and $5113 at the
    // RAM bank the save file holds.
    uint8_t prgBanks[5] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    uint16_t chrBanks[12] = {};      // $5120-$512B, each with the $5130 bits it was written under
    uint8_t chrHigh = 0;             // $5130
    uint8_t lastChrSet = 0;          // 0: $5120-$5127 written last, 1: $5128-$512B
    uint8_t shownChrSet = 0;         // the set the pattern slots hold now
    uint8_t irqCompare = 0;          // $5203
    uint8_t irqEnabled = 0;          // $5204 bit 7
    uint8_t irqPending = 0;
    uint8_t inFrame = 0;
    uint8_t lineCounter = 0;
    uint8_t multiplicand = 0xFF;     // $5205
    uint8_t multiplier = 0xFF;       // $5206
    Mmc5Sound sound;
};

}  // namespace varkel::boards

// The sound chip (mmc5_sound.cpp), for the board's handlers.
namespace varkel::boards {

void mmc5SoundWrite(uint16_t address, uint8_t value);  // $5000-$5015
uint8_t mmc5SoundRead(uint16_t address);               // $5010, $5015
void mmc5SoundCatchUp(uint64_t cycle);
// Starts the chip's 240 Hz divider from now, unless it runs already (a warm
// reset leaves the chip as it is).
void mmc5SoundStart();

}  // namespace varkel::boards
