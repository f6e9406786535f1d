#pragma once

namespace varkel {

// Fills CpuAddressMap and PpuAddressMap with the start-up mapping.
void buildMemoryMaps();
// Clears every trap flag, then sets those of the register addresses.
void setTrapFlags();
// Traps the write ranges of the cartridge's board (from its row) in place of
// the last board's; a power-on runs it, so every cartridge load does.
void trapBoardRegisters();
// Rebuilds the bus's page shortcuts from CpuAddressMap and the traps; the
// functions above end with it.
void derivePageShortcuts();

}  // namespace varkel
