#pragma once
#include <cstdint>
#include <string>

namespace varkel {

enum class LoadOutcome { Loaded, Cancelled, Refused };

// File/Open: asks for a cartridge, loads it and powers the machine on, stopped.
LoadOutcome loadCartridge();
// Writes BatteryRam to the open save file and closes it, when sramEnabled is
// set. False when the write failed (the message box says why; the file keeps
// its previous contents).
bool writeBackBatteryRam();
// Writes BatteryRam to the open save file, which stays open, when sramEnabled
// is set and the RAM differs from what the file holds. False when that failed.
bool saveChangedBatteryRam();
// The battery save file of the cartridge file at `cartridgePath`.
std::string saveFileNameFor(const std::string& cartridgePath);
// The bank-number mask for a count of banks: the next power of two minus one.
uint16_t bankMaskFor(uint16_t bankCount);

}  // namespace varkel
