#pragma once

namespace varkel {

// First set-up of the display.
void videoStartup();
// Builds the display set-up again (the depth may have changed).
void videoUpdate();
void videoRelease();
// Shows the finished frame at the VBlank line (drawn frames only).
void presentFrame();
// The frame skip's count at a VBlank line: starts it again after a drawn
// frame. Returns whether the frame was drawn.
bool closeDrawnFrame();
// Hands the picture rows to the host, and to a requested screenshot.
void showPicture();

}  // namespace varkel
