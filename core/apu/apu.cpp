#include "core/apu/apu.h"

#include "core/machine/machine_state.h"

namespace varkel {

// Placeholders for the sound registers.
void apuWriteRegister(uint16_t, uint8_t) {}
uint8_t apuReadStatus() { return 0; }
void apuFrameUpdate() {}

}  // namespace varkel
