#pragma once

namespace varkel {

// First set-up of the display; warns when it is not 8-bit.
void videoStartup();
// Builds the display set-up again (the depth may have changed); no warning.
void videoUpdate();
void videoRelease();
// Shows the finished frame at the VBlank line (drawn frames only).
void presentFrame();

}  // namespace varkel
