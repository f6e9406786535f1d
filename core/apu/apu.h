#pragma once
#include <array>
#include <cstdint>

namespace varkel {

// Square-channel length counter loads in frames, indexed by bits 3-7 of $4003 / $4007.
extern const std::array<uint8_t, 32> LengthTable;

// A CPU write to $4000-$4013 or $4015.
void apuWriteRegister(uint16_t address, uint8_t value);
// A CPU read of pAPUStCh ($4015).
uint8_t apuReadStatus();
// The once-per-frame step of the square channels.
void apuFrameUpdate();

}  // namespace varkel
