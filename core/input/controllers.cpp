#include "core/input/controllers.h"

#include "core/machine/machine_state.h"

namespace varkel {

// Placeholders for the controller ports.
uint8_t readControllerPort(int) { return 0; }
void writeJoypad1Strobe(uint8_t) {}
void writeJoypad2Strobe(uint8_t) {}
void zapperLightTest() {}

}  // namespace varkel
