#include "core/record/timing_modes.h"

namespace varkel {

namespace {

struct TimingColumn {
    float cpuClock;
    uint16_t lineRate;
    uint16_t visibleLines;
    uint16_t vblankLine;
    uint16_t linesPerFrame;
    int32_t targetFrameRate;
};

constexpr TimingColumn PalTiming{1773447.375f, 15600, 240, 240, 312, 50};
constexpr TimingColumn NtscTiming{1789772.5f, 15720, 224, 240, 262, 60};

}  // namespace

TimingMode timingModeFor(uint16_t mode) {
    const TimingColumn& column = mode == TimingPal ? PalTiming : NtscTiming;
    TimingMode timing;
    timing.cpuClock = column.cpuClock;
    timing.lineRate = column.lineRate;
    timing.visibleLines = column.visibleLines;
    timing.vblankLine = column.vblankLine;
    timing.linesPerFrame = column.linesPerFrame;
    timing.targetFrameRate = column.targetFrameRate;
    timing.cyclesPerScanline = static_cast<uint8_t>(timing.cpuClock / timing.lineRate);
    return timing;
}

}  // namespace varkel
