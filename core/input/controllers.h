#pragma once
#include <cstdint>

namespace varkel {

// A read of $4016 (port 0) or $4017 (port 1).
uint8_t readControllerPort(int port);
// Writes of $4016 and $4017.
void writeJoypad1Strobe(uint8_t value);
void writeJoypad2Strobe(uint8_t value);
// The once-per-frame Zapper light test.
void zapperLightTest();

}  // namespace varkel
