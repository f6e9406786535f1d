#pragma once
#include <cstdint>

namespace varkel {

// A board's own sound chip (VRC6, Sunsoft 5B, Namco 163, MMC5) reaches the
// sound unit here. The chip keeps its channels in the board's record and runs
// them itself, event by event, in its `soundCatchUp` hook: the sound unit
// calls that at each frame's end, and the board calls it before each write
// that changes its sound. Whenever the chip's output changes it reports the
// new level with the CPU cycle it changed on; the sound unit adds it after
// the console's own mixer, band-limited like the console's channels, as the
// cartridge port's sound input joins the console's output.

// The chip's output from `cycle` on, in the mixer's units (see
// soundConsolePulseLevel). Cycles may come in any order within the frame
// being made; while sound is off only the level is kept.
void soundExpansionLevel(uint64_t cycle, float level);

// The mixer's output for one console pulse alone at volume 15: the unit in
// which the chips' published levels are given against the console's pulse.
float soundConsolePulseLevel();

// The mixer's output for the console's sample channel alone at `level`
// (0-127): the unit of chips whose published levels are given against it.
float soundConsoleSampleLevel(uint8_t level);

}  // namespace varkel
