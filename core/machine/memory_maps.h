#pragma once

namespace varkel {

// Fills CpuAddressMap and PpuAddressMap with the start-up mapping.
void buildMemoryMaps();
// Clears every trap flag, then sets those of the register addresses.
void setTrapFlags();

}  // namespace varkel
