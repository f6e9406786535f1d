#pragma once
#include <cstdint>

// The records of the Namco 163 (mapper 19) and of its cut-down siblings, the
// Namco 175 and 340 (mapper 210), for namco163.cpp and the tests.
namespace varkel::boards {

// The 163's wavetable sound: up to eight channels whose registers and
// waveforms share the chip's 128 bytes of RAM. The chip updates one channel
// every 15 CPU cycles, in turn, and its output is that channel's level until
// the next update.
struct Namco163Sound {
    uint64_t nextUpdate = 0;  // the CPU cycle of the next channel update
    int16_t output = 0;       // the last updated channel: (sample - 8) x volume
    uint8_t turn = 7;         // the channel the next update goes to (7: the one at $78)
    uint8_t reserved[5] = {};  // keeps the record free of padding bytes
};

struct Namco163State {
    uint8_t ram[128] = {};  // $4800 through the address port at $F800
    Namco163Sound sound;
    uint16_t irqCounter = 0;  // 15 bits, counting CPU cycles up to $7FFF
    uint8_t irqEnabled = 0;
    uint8_t irqAsserted = 0;  // held until $5000 or $5800 is written
    uint8_t address = 0;      // $F800: bits 0-6 the RAM address, bit 7 auto-increment
    uint8_t writeProtect = 0;  // $F800 as written: the work RAM's write protection
    uint8_t chr[8] = {0, 1, 2, 3, 4, 5, 6, 7};  // $8000-$B800 as written (the reset's pages at first)
    uint8_t nameTables[4] = {};  // $C000-$D800 as written
    uint8_t nameTablesWritten = 0;  // bit n: $C000 + $800n written (else the header's mirroring stands)
    uint8_t prg[3] = {};       // $E000, $E800, $F000 as written (with the sound and CHR RAM bits)
    uint8_t reserved[2] = {};
};

// The Namco 175 gates its work RAM through $C000; the 340 has none but sets
// the mirroring through $E000's top bits.
struct Namco175State {
    uint8_t ramEnabled = 0;
    uint8_t mirroringSwitched = 0;  // without a submapper: $E000 bits 6-7 seen set, so a 340
};

}  // namespace varkel::boards
