#pragma once

#include "platform/headless/headless_host.h"

namespace varkel::runner {

// Runs the frame loop as Run/Stop does, pressing "stop" from inside the pump
// once `frames` more frames have reached their VBlank line. Returns the
// seconds it took.
double runFrames(platform::HeadlessHost& host, long frames);

}  // namespace varkel::runner
