#include "platform/frame_pacer.h"

namespace varkel::platform {

FramePacer::Duration FramePacer::delayBeforeFrame(Duration now, int framesPerSecond) {
    if (framesPerSecond <= 0) return Duration::zero();
    const Duration period = Duration(std::chrono::seconds(1)) / framesPerSecond;
    if (!previousFrame || now >= *previousFrame + 2 * period) {
        previousFrame = now;
        return Duration::zero();
    }
    // Due frames keep the cadence of the schedule, not of their arrival, so
    // small late arrivals do not slow the average rate down.
    const Duration due = *previousFrame + period;
    previousFrame = due;
    return now < due ? due - now : Duration::zero();
}

}  // namespace varkel::platform
