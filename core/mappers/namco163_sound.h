#pragma once
#include <cstdint>

#include "core/mappers/namco163.h"

// The Namco 163's wavetable sound, run in the board's record.
namespace varkel::boards {

// The chip up to CPU cycle `cycle`: the board's sound hook, and called before
// each access that its channels see (the RAM port, the sound disable bit).
void namco163SoundCatchUp(uint64_t cycle);
bool namco163SoundHolds(const Namco163Sound& sound);

// One channel's update, for the chip and the tests: its phase advanced by
// its frequency (wrapped at its wave's length) and written back to the RAM,
// and its output, (sample - 8) x volume.
int namco163UpdateChannel(uint8_t (&ram)[128], int channel);
// How many channels the chip cycles through: $7F bits 4-6, plus one.
int namco163EnabledChannels(const uint8_t (&ram)[128]);

// The output's level in the mixer's units per step of (sample - 8) x volume,
// for a board whose header names its mixing resistor by `submapper`.
float namco163LevelUnit(uint8_t submapper, float consolePulseLevel);

}  // namespace varkel::boards
