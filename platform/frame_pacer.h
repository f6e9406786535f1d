#pragma once
#include <chrono>
#include <optional>

namespace varkel::platform {

// Keeps frames a fixed real time apart for a host that limits the emulation
// speed. It only computes the waits; the host does the waiting.
class FramePacer {
public:
    using Duration = std::chrono::nanoseconds;

    // How long the frame that reaches its VBlank line at `now` must wait so that
    // it starts 1/framesPerSecond after the previous one. A frame that comes
    // more than a whole frame late (after a pause, a slow stretch or a change of
    // mode) starts a new schedule instead of hurrying to catch up.
    Duration delayBeforeFrame(Duration now, int framesPerSecond);
    // Forgets the schedule: the next frame does not wait.
    void restart() { previousFrame.reset(); }

private:
    std::optional<Duration> previousFrame;
};

}  // namespace varkel::platform
