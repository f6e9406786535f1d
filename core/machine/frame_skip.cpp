#include "core/machine/frame_skip.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/ppu/renderer.h"
#include "platform/host.h"

namespace varkel {

namespace {

// The automatic mode keeps the measured rate within this distance of the target.
constexpr int32_t RateTolerance = 8;
// After live sound ran dry, measurements (half a second each) before the skip may fall.
constexpr uint8_t MeasurementsHeldAfterUnderrun = 4;

// Whether live sound ran out since the last measurement. The queue running
// dry is the surest sign the machine is behind: on a loaded machine the
// frame rate measured without the host's waits can look ample, as the waits
// end late when other processes hold the processors.
bool soundRanDry() {
    FrameLoop& frame = machine.frame;
    const unsigned underruns = platform::host().soundOutput().underruns;
    const bool ranDry = underruns != frame.underrunsSeen;
    frame.underrunsSeen = underruns;
    return ranDry;
}

void adjustFrameSkip(int32_t rate, bool ranDry) {
    FrameLoop& frame = machine.frame;
    const int32_t target = machine.timing.targetFrameRate;
    if (ranDry) frame.skipHeld = MeasurementsHeldAfterUnderrun;
    if (rate > target + RateTolerance && frame.skipHeld == 0) --frame.frameSkip;
    if (rate < target - RateTolerance || ranDry) ++frame.frameSkip;
    if (frame.skipHeld > 0 && !ranDry) --frame.skipHeld;
    if (frame.frameSkip < 1) frame.frameSkip = 1;
    if (frame.frameSkip > machine.settings.maxFrameSkip) frame.frameSkip = machine.settings.maxFrameSkip;
}

void showRateAndSkip(int32_t rate, int32_t skip) {
    char caption[64];
    const int length = std::snprintf(caption, sizeof caption, "Varkel - FPS: %d, Skip: %d", rate, skip);
    platform::host().setFrameSkipControl(skip);
    platform::host().setCaption(std::string_view(caption, static_cast<size_t>(length)));
}

// Frames per second over `elapsed` counts. The host's counter may be far
// faster than 32 bits can carry, so the quotient is formed in 64 bits.
int32_t rateOver(int64_t frames, int64_t elapsed) {
    const int64_t rate = frames * static_cast<int64_t>(machine.frame.counterFrequency) / elapsed;
    constexpr int64_t Lowest = std::numeric_limits<int32_t>::min(), Highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rate < Lowest ? Lowest : rate > Highest ? Highest : rate);
}

}  // namespace

void beginFrame() {
    ++machine.frame.skipCounter;
    if (frameIsDrawn()) fillBackdrop();
}

void drawComingFrame() {
    FrameLoop& frame = machine.frame;
    const bool beforeWrap = frame.scanline >= machine.timing.vblankLine;
    // Up to the largest skip there is: the frame is drawn even if the
    // automatic mode raises the skip on the way.
    frame.skipCounter = static_cast<uint8_t>(beforeWrap ? LargestFrameSkip - 1 : LargestFrameSkip);
}

void readCounterFrequency() { machine.frame.counterFrequency = platform::host().counterFrequency(); }

void measureFrameRate() {
    FrameLoop& frame = machine.frame;
    ++frame.framesSinceMeasurement;
    const int32_t halfTarget = machine.timing.targetFrameRate / 2;
    if (frame.framesSinceMeasurement < halfTarget) return;
    const int64_t elapsed = static_cast<int64_t>(platform::host().counterNow() - frame.previousReading);
    // Two readings in one tick of a coarse counter: try again next frame.
    if (elapsed == 0) return;
    frame.measuredRate = rateOver(halfTarget, elapsed);
    // While the host holds the emulation to real time, the automatic mode
    // judges how fast it would run unheld: the waits are left out, so a
    // machine with time to spare draws more frames instead of sitting at 60.
    const int64_t working = elapsed - std::min<int64_t>(static_cast<int64_t>(frame.pacedCounts), elapsed - 1);
    const bool ranDry = soundRanDry();
    if (machine.settings.automaticFrameSkip) adjustFrameSkip(rateOver(halfTarget, working), ranDry);
    showRateAndSkip(frame.measuredRate, frame.frameSkip);
    frame.previousReading = platform::host().counterNow();
    frame.framesSinceMeasurement = 0;
    frame.pacedCounts = 0;
}

}  // namespace varkel
