#include "core/machine/frame_loop.h"

#include <algorithm>

#include "core/apu/apu.h"
#include "core/apu/sound_unit.h"
#include "core/cpu/cpu.h"
#include "core/cpu/cpu_bus.h"
#include "core/input/controllers.h"
#include "core/machine/frame_skip.h"
#include "core/record/machine_state.h"
#include "core/machine/memory_maps.h"
#include "core/mappers/board_registry.h"
#include "core/ppu/display_output.h"
#include "core/ppu/ppu_registers.h"
#include "core/ppu/renderer.h"
#include "core/state/state_commands.h"
#include "platform/host.h"

namespace varkel {

namespace {

constexpr uint8_t PaddleStartPosition = 172;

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

void frameWork() {
    PpuState& ppu = machine.ppu;
    ++machine.frame.framesCompleted;
    machine.frame.pacedCounts += platform::host().paceFrame(machine.timing.targetFrameRate);
    platform::host().pumpMessages();  // every user command runs here
    ppu.renderLineFromAddress = 0;
    apuFrameUpdate();
    soundEndFrame(machine.run.cyclesExecuted);
    measureFrameRate();
    if (machine.input.ports[1].deviceType == DeviceZapper) zapperLightTest();
    presentFrame();
    if (ppu.nmiOnVblank) takeNmi();
    ppu.vblankPeriod = 1;
    ppu.vblank = 1;
}

// The cycles the last instruction ran past the line's end are owed by the next
// line. Dropping them would end every line at the same point of a short
// polling loop, so a loop that reads PPUStat twice a round could always miss
// the VBlank flag. Only an overshoot is carried: a budget left over (a line
// started without running the CPU) is not added, so the signed byte cannot
// overflow.
void carryOvershootIntoBudget(uint8_t cyclesPerScanline) {
    const int overshoot = std::min<int>(machine.run.cyclesLeft, 0);
    machine.run.cyclesLeft = static_cast<int8_t>(cyclesPerScanline + overshoot);
}

}  // namespace

void nextScanline() {
    FrameLoop& frame = machine.frame;
    PpuState& ppu = machine.ppu;
    const TimingMode& timing = machine.timing;

    soundCatchUpFetches(machine.run.cyclesExecuted);
    chargeSampleFetchStall();
    ++frame.scanline;
    ppu.renderLine = ppu.renderLineFromAddress ? static_cast<int16_t>(ppu.renderLine + 1)
                                               : static_cast<int16_t>(frame.scanline);
    carryOvershootIntoBudget(timing.cyclesPerScanline);
    if (frame.scanline == timing.linesPerFrame) {
        ppu.sprite0Hit = 0;
        ppu.vblankPeriod = 0;
        frame.scanline = 0;
        applyPendingScroll();
        beginFrame();
    }
    mapperScanline();
    if (!ppu.vblankPeriod && (frame.scanline < 224 || timing.visibleLines == 240)) renderScanline();
    if (!ppu.sprite0Hit) sprite0Test();
    if (frame.scanline == timing.vblankLine) {
        frameWork();
        atFrameBoundary();  // saves, loads and rewind steps: between two frames
    }
}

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

void setTimingMode(uint16_t mode) {
    TimingMode& timing = machine.timing;
    if (mode == TimingNtsc || mode == TimingPal) timing = timingModeFor(mode);
    if (timing.lineRate != 0) timing.cyclesPerScanline = static_cast<uint8_t>(timing.cpuClock / timing.lineRate);
}

void initEmulator() {
    machine.input.paddlePosition = PaddleStartPosition;
    buildMemoryMaps();
    setTrapFlags();
    videoStartup();
}

}  // namespace varkel
