#pragma once

namespace varkel {

// Run-ahead: each drawn frame shows the picture of a frame a few frames
// later, run hidden with the buttons held now, and the console then goes on
// from its real state. Games that answer a button one or two frames after
// reading it seem to answer at once.

// At the VBlank line of a real frame: whether this frame's picture waits for
// the hidden frames (a drawn frame, run-ahead on, not rewinding). When it
// does, the frame skip's count is closed here as showing the picture would.
bool deferPictureForRunAhead();
// After the frame boundary's work: runs the hidden frames of a deferred
// picture, shows the last one's picture and puts the real state back.
void runAheadAfterFrame();
// Whether the frame loop is inside a hidden frame: it reaches nothing
// outside the machine record (no pacing, pump, sound, saves, rewind, picture).
bool inHiddenFrame();

}  // namespace varkel
