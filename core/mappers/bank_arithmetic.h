#pragma once
#include <cstddef>
#include <cstdint>

#include "core/record/machine_state.h"

// The bank arithmetic the boards share, so that each board's handler reads as
// its register table. Bank numbers on the boards are 8-bit (a run that passes
// 255 wraps to 0) unless a board uses the wide CHR page numbers (0-511).
namespace varkel::boards {

// The low 8 bits of the cartridge's masks, the ones most boards use.
inline uint8_t prgMask() { return static_cast<uint8_t>(machine.cartridge.prgBankMask); }
inline uint8_t chrMask() { return static_cast<uint8_t>(machine.cartridge.chrBankMask); }

// A bank number worked out in 8 bits and masked to the cartridge.
inline uint8_t maskedPrgBank(int bank) { return static_cast<uint8_t>(bank) & prgMask(); }
inline uint8_t maskedChrPage(int page) { return static_cast<uint8_t>(page) & chrMask(); }

// Selects banks first, first+1, ... for `count` CPU windows from `window`.
void selectPrgRun(int window, int count, int firstBank);
// Selects pages first, first+1, ... for `count` pattern slots from `slot`.
void selectChrRun(int slot, int count, int firstPage);
// The same with 16-bit page numbers, for boards that address all 512 pages.
void selectWideChrRun(int slot, int count, int firstPage);

// The same, copied in at once.
void switchPrgRun(int window, int count, int firstBank);
void switchChrRun(int slot, int count, int firstPage);
void switchWideChrRun(int slot, int count, int firstPage);
// CHR RAM pages first, first+1, ... beside a CHR ROM, copied in at once.
void switchChrRamRun(int slot, int count, int firstRamPage);
// One window or slot, selected and copied in.
void switchPrgWindow(int window, int bank);
void switchChrSlot(int slot, int page);

// Cartridge RAM that a board can switch off: read while off, nothing drives
// the bus, and the CPU sees what it fetched last, the address's high byte.
inline uint8_t switchableRamRead(uint16_t address, bool enabled) {
    return enabled ? machine.bus.BatteryRam[address & 0x1FFF] : static_cast<uint8_t>(address >> 8);
}

enum class Mirroring : uint8_t { Vertical, Horizontal, SinglePage0, SinglePage1 };

void mirror(Mirroring arrangement);

// Boards that take the arrangement from a small register value: values past
// the end of the board's table leave the mirroring as it is.
template <size_t N>
void mirrorByCode(const Mirroring (&arrangements)[N], unsigned code) {
    if (code < N) mirror(arrangements[code]);
}

}  // namespace varkel::boards
