#include "tools/run_frames.h"

#include <chrono>

#include "core/machine/machine_state.h"
#include "core/machine/run_control.h"
#include "platform/exit_signals.h"

namespace varkel::runner {

double runFrames(platform::HeadlessHost& host, long frames, const std::function<void(long)>& atPump) {
    const uint64_t first = machine.frame.framesCompleted;
    const uint64_t target = first + static_cast<uint64_t>(frames);
    host.onPump = [&] {
        if (atPump) atPump(static_cast<long>(machine.frame.framesCompleted - first));
        if (machine.frame.framesCompleted >= target || platform::exitSignalCaught()) machine.run.running = 0;
    };
    auto start = std::chrono::steady_clock::now();
    if (frames > 0) toggleRun();
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    host.onPump = nullptr;
    return elapsed.count();
}

}  // namespace varkel::runner
