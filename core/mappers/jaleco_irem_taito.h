#pragma once
#include <cstdint>

#include "core/mappers/scanline_irq_counter.h"

// The records of the Jaleco, Irem and Taito ASIC boards, for
// jaleco_irem_taito.cpp and the tests. Each holds the chip's bank registers
// as written, so that a reset (which the chips do not see) can rebuild the
// windows from them. A PRG register's default of $FE (X1-017: $3E) shows
// the second-last bank once masked to the cartridge.
namespace varkel::boards {

// Jaleco SS88006 (18): every register is written four bits at a time.
struct JalecoSs88006State {
    uint8_t prg[3] = {0, 1, 0xFE};                // 8 KB at $8000, $A000, $C000
    uint8_t chr[8] = {0, 1, 2, 3, 4, 5, 6, 7};    // 1 KB pages
    uint8_t ramControl = 3;                       // $9002: bit 0 RAM on, bit 1 writes allowed
    uint8_t irqControl = 0;                       // $F001: bit 0 counting, bits 1-3 the width
    uint8_t reserved = 0;                         // keeps the record free of padding bytes
    uint16_t irqReload = 0;
    uint16_t irqCounter = 0;
};

// Irem G-101 (32).
struct IremG101State {
    uint8_t prg[2] = {0, 1};                      // $8000 (or $C000), $A000
    uint8_t chr[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    uint8_t prgSwap = 0;                          // $9000 bit 1: the first register feeds $C000
};

// Taito TC0190 (33) and TC0690 (48, with the scanline counter).
struct TaitoTc0190State {
    uint8_t prg[2] = {0, 1};
    uint8_t chr[6] = {0, 1, 4, 5, 6, 7};          // two 2 KB banks, then four 1 KB pages
    ScanlineIrqCounter irq;
};

// Irem H3001 (65).
struct IremH3001State {
    uint8_t prg[2] = {0, 1};                      // $8000 (or $C000), $A000
    uint8_t chr[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    uint8_t prgSwap = 0;                          // $9000 bit 7
    uint8_t irqEnabled = 0;                       // $9003 bit 7
    uint16_t irqReload = 0;                       // $9005 high byte, $9006 low byte
    uint16_t irqCounter = 0;
};

// Taito X1-005 (80, and 207 whose CHR registers also pick name tables).
struct TaitoX1005State {
    uint8_t prg[3] = {0, 1, 0xFE};
    uint8_t chr[6] = {0, 2, 4, 5, 6, 7};          // two 2 KB banks in 1 KB units, four 1 KB pages
    uint8_t ramEnabled = 0;                       // $7EF8/$7EF9 last written $A3
};

// Taito X1-017 (82).
struct TaitoX1017State {
    uint8_t prg[3] = {0, 1, 0x3E};                // six bits: the registers' bits 2-7
    uint8_t chr[6] = {0, 2, 4, 5, 6, 7};
    uint8_t chrInvert = 0;                        // $7EF6 bit 1: the 2 KB banks at $1000
    uint8_t ramEnabled[3] = {};                   // $6000, $6800, $7000 parts: their key written
};

}  // namespace varkel::boards
