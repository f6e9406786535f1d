#include "core/ppu/ppu_registers.h"

#include "core/machine/machine_state.h"

namespace varkel {

// The register set arrives with the picture processor; until then writes are
// dropped and reads give 0.
void ppuWriteRegister(uint8_t, uint8_t) {}
uint8_t ppuReadRegister(uint8_t) { return 0; }
void oamDma(uint8_t) {}

}  // namespace varkel
