#pragma once

namespace varkel {

// Fills CpuAddressMap and PpuAddressMap with the start-up mapping.
void buildMemoryMaps();
// Clears every trap flag, then sets those of the register addresses.
void setTrapFlags();
// Rebuilds the bus's page shortcuts from CpuAddressMap and the traps; both
// functions above end with it.
void derivePageShortcuts();

}  // namespace varkel
