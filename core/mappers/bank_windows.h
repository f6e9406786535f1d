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
// A CPU write to $2000-$3FFF through $2007: dropped where a name-table
// window shows CHR ROM; a console name-table byte also reaches every pattern
// slot that shows its page.
void writeNameTableByte(uint16_t address, uint8_t value);
// Whether `byte` lies in the cartridge's CHR ROM (a name-table window may show it).
bool isChrRomByte(const uint8_t* byte);
// A flash chip's write into the PRG image (offset inside the cartridge's
// PRG): the image and every CPU window showing that bank change together.
void writePrgImageByte(uint32_t offset, uint8_t value);
// Points the name-table windows $2000, $2400, $2800, $2C00 (and their mirrors
// at $3000) at name-table pages p0..p3.
void setMirroring(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3);

// What the CPU reads at $6000-$7FFF: the cartridge RAM (every board's, from
// power-on), an 8 KB bank of PRG ROM (wrapped inside the cartridge), or
// nothing (reads give 0). The RAM keeps its bytes while it is not shown, and
// takes writes only while it is (mapperWrite).
void showCartridgeRam();
void showPrgRomAt6000(int bank);
void showNothingAt6000();
bool cartridgeRamShown();

// What one name-table window shows: one of the console's name-table pages or
// a 1 KB page of CHR ROM (Namco 163, Sunsoft-4), tile bytes then attributes
// as in the console's own pages.
struct NameTableSource {
    bool chrRom = false;
    uint16_t page = 0;
};
void setNameTableWindow(int window, NameTableSource source);

}  // namespace varkel
