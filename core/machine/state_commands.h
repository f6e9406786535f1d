#pragma once
#include <string>

namespace varkel {

constexpr int StateSlotCount = 10;

// The slot that Save State and Load State use, 0-9.
void selectStateSlot(int slot);
int selectedStateSlot();
// The slot's file: beside the cartridge, named as its save file with
// "st0" ... "st9" in place of "sav". Empty when no cartridge is loaded.
std::string stateSlotFileName(int slot);

// Save State and Load State on the selected slot. A state always starts at a
// frame boundary: while the emulation runs they wait for the end of the
// coming VBlank line; while it is stopped they run at once.
void requestStateSave();
void requestStateLoad();

// Held, the emulation runs backwards one frame a frame through what it
// recorded; released, it plays on from there.
void setRewinding(bool held);
bool rewinding();
// Whether every frame is recorded for the way back (on from start-up). A
// program that never rewinds turns it off and spares the ring's time and memory.
void setRewindRecording(bool on);

// The frame loop's hooks: the end of every VBlank line, and the run loop's
// start and end (a request left by the last frames is served then).
void atFrameBoundary();
void enterRunLoop();
void leaveRunLoop();
// Whether a command runs inside a frame's message pump, with the rest of
// that frame still to come.
bool inRunLoop();

}  // namespace varkel
