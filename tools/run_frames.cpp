#include "tools/run_frames.h"

#include <ctime>

#include "core/record/machine_state.h"
#include "core/machine/run_control.h"
#include "platform/exit_signals.h"

namespace varkel::runner {

double runFrames(platform::HeadlessHost& host, long frames, const std::function<void(long)>& atPump) {
    const uint64_t first = machine.frame.framesCompleted;
    const uint64_t target = first + static_cast<uint64_t>(frames);
    host.onPump = [&] {
        if (atPump) atPump(static_cast<long>(machine.frame.framesCompleted - first));
        if (machine.frame.framesCompleted >= target || platform::exitSignalCaught()) requestStop();
    };
    // Processor time, not the wall clock: on a shared machine the wall clock
    // also counts the time other programs had the processor.
    const std::clock_t start = std::clock();
    if (frames > 0) toggleRun();
    const std::clock_t end = std::clock();
    host.onPump = nullptr;
    return static_cast<double>(end - start) / CLOCKS_PER_SEC;
}

}  // namespace varkel::runner
