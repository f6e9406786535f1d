#include "core/record/timing_modes.h"

namespace varkel {

namespace {

// cyclesPerScanline follows from the clock and the line rate (timingModeFor).
constexpr TimingMode PalTiming{.cpuClock = 1773447.375f, .lineRate = 15600, .visibleLines = 240, .vblankLine = 240,
                               .linesPerFrame = PalLinesPerFrame, .targetFrameRate = 50};
constexpr TimingMode NtscTiming{.cpuClock = 1789772.5f, .lineRate = 15720, .visibleLines = 224, .vblankLine = 240,
                                .linesPerFrame = 262, .targetFrameRate = 60};

}  // namespace

TimingMode timingModeFor(TimingStandard standard) {
    TimingMode timing = standard == TimingPal ? PalTiming : NtscTiming;
    timing.cyclesPerScanline = static_cast<uint8_t>(timing.cpuClock / timing.lineRate);
    return timing;
}

}  // namespace varkel
