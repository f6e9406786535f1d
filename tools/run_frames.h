#pragma once
#include <functional>

#include "platform/headless/headless_host.h"

namespace varkel::runner {

// Runs the frame loop as Run/Stop does, pressing "stop" from inside the pump
// once `frames` more frames have reached their VBlank line. `atPump`, when
// given, runs first at every pump, where user commands run, with the number
// of frames this run has completed. Returns the processor seconds it took.
double runFrames(platform::HeadlessHost& host, long frames, const std::function<void(long)>& atPump = {});

}  // namespace varkel::runner
