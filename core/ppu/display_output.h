#pragma once

namespace varkel {

// First set-up of the display.
void videoStartup();
// Builds the display set-up again (the depth may have changed).
void videoUpdate();
void videoRelease();
// Shows the finished frame at the VBlank line (drawn frames only).
void presentFrame();

}  // namespace varkel
