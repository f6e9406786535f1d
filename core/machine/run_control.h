#pragma once
#include <cstdint>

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
// Asks a running emulation to stop after the current scanline; unlike
// toggleRun it neither silences nor pumps, so a message pump may call it.
void requestStop();
// A command that a running emulation's message pump called, and that stopped
// it (File/Open), lets the run go on when the command returns.
void resumeInterruptedRun();
// Tools/Take Screenshot: while running, the next drawn frame goes to the
// screenshot file (the picture a stop leaves on screen, if none is drawn
// before); while stopped, the picture on screen goes there at once.
void requestScreenshot();
// Starts the CPU at `pc` with the stack pointer and status given, as a test
// program's automation mode asks (nestest's at $C000).
void startCpuAt(uint16_t pc, uint8_t stackPointer, uint8_t status);
// Silences the sound channels and lets the user interface catch up.
void silenceAndDrain();
// The exit path: stop, write the battery RAM back, release the display.
void shutDown();

}  // namespace varkel
