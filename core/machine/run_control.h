#pragma once

namespace varkel {

// Run/Stop: starts the emulation (returning only once it is stopped again), or
// asks a running emulation to stop after the current scanline.
void toggleRun();
// Reset (warm boot): stops, re-selects the reset banks and jumps to the reset vector.
void warmReset();
// Cold boot: clears the machine and resets the cartridge; leaves `running` alone.
void powerOn();
// Runs scanline after scanline while `running` is set.
void runCpu();
// Silences the sound channels and lets the user interface catch up.
void silenceAndDrain();
// The exit path: stop, write the battery RAM back, release the display.
void shutDown();

}  // namespace varkel
