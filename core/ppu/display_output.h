#pragma once

namespace varkel {

void videoStartup();
void videoRelease();
// Shows the finished frame at the VBlank line (drawn frames only).
void presentFrame();

}  // namespace varkel
