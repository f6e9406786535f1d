#pragma once
#include <cstdint>

#include "core/record/ppu_state.h"

// The windows the boards switch: the CPU's four 8 KB PRG windows at
// $8000-$FFFF, the PPU's eight 1 KB pattern slots and its four name-table
// windows. Boards write selects (machine.banks); these copy them in.
namespace varkel {

// A CHR select names a page of the CHR ROM (0-511) or, from ChrRamSelect on,
// a page of the board's CHR RAM: boards with both (TQROM, Irem's four-screen
// board) show RAM beside ROM. A cartridge with CHR RAM alone takes plain page
// numbers as RAM pages.
constexpr int16_t ChrRamSelect = 512;
constexpr int16_t LargestChrSelect = ChrRamSelect + ChrRamCapacity / 1024 - 1;
constexpr int16_t chrRamSelect(int page) { return static_cast<int16_t>(ChrRamSelect + (page & (ChrRamCapacity / 1024 - 1))); }
constexpr bool namesChrRam(int16_t select) { return select >= ChrRamSelect && select <= LargestChrSelect; }

// Copies every PRG bank whose select changed into PrgView, then re-applies the
// Game Genie codes.
void applyPrgSelects();
// Copies every CHR page whose select changed into PatternMemory.
void applyChrSelects();
// A CPU write to pattern memory ($0000-$1FFF through $2007): dropped on CHR
// ROM; on CHR RAM stored in its page and in every slot that shows the page.
void writePatternByte(uint16_t address, uint8_t value);
// A flash chip's write into the PRG image (offset inside the cartridge's
// PRG): the image and every CPU window showing that bank change together.
void writePrgImageByte(uint32_t offset, uint8_t value);
// Points the name-table windows $2000, $2400, $2800, $2C00 (and their mirrors
// at $3000) at name-table pages p0..p3.
void setMirroring(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3);

}  // namespace varkel
