#pragma once
#include <cstddef>

namespace varkel {

// The last seconds of play, one snapshot per frame: the newest snapshot whole,
// and for each older one only how it differs from the next newer.
constexpr int RewindSeconds = 10;

// Forgets everything recorded: what follows is another history (a power-on,
// another cartridge).
void clearRewind();
// Records the machine as it is now, at a frame boundary.
void recordRewindFrame();
// Puts the machine back to the newest recorded snapshot older than the one
// last recorded or restored; false (and the oldest snapshot restored again)
// when none is older, or nothing when nothing is recorded.
bool stepRewindBack();

// Snapshots held, the newest included.
int rewindFramesHeld();
// Bytes of differences held in the ring now.
size_t rewindBytesHeld();
// What the ring reserves at program start: the ring and its working snapshots.
size_t rewindBytesReserved();

}  // namespace varkel
