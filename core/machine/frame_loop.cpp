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
#include "core/machine/run_ahead.h"
#include "core/mappers/board_registry.h"
#include "core/ppu/display_output.h"
#include "core/ppu/ppu_registers.h"
#include "core/ppu/renderer.h"
#include "core/machine/state_commands.h"
#include "platform/host.h"

namespace varkel {

namespace {

constexpr uint8_t PaddleStartPosition = 172;

// The console's side of the VBlank line's start, hidden frames' too.
void startVblankWork() {
    machine.ppu.renderLineFromAddress = 0;
    apuFrameUpdate();
    soundEndFrame(machine.run.cyclesExecuted);
}

void finishVblankWork() {
    PpuState& ppu = machine.ppu;
    if (ppu.nmiOnVblank) takeNmi();
    ppu.vblankPeriod = 1;
    ppu.vblank = 1;
}

void frameWork() {
    ++machine.frame.framesCompleted;
    machine.frame.pacedCounts += platform::host().paceFrame(machine.timing.targetFrameRate);
    platform::host().pumpMessages();  // every user command runs here
    startVblankWork();
    measureFrameRate();
    if (machine.input.ports[1].deviceType == DeviceZapper) zapperLightTest();
    if (!deferPictureForRunAhead()) presentFrame();
    finishVblankWork();
}

void hiddenFrameWork() {
    startVblankWork();
    if (machine.input.ports[1].deviceType == DeviceZapper) zapperLightTest();
    finishVblankWork();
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
    // A board that counts CPU cycles gets the line's budget in one call: the
    // CPU runs whole lines, so nothing finer can be seen by the program, and
    // the other boards pay one test a line, none per instruction.
    if (auto countCycles = machine.boardHooks.cpuCycles) countCycles(timing.cyclesPerScanline);
    if (!ppu.vblankPeriod && (frame.scanline < 224 || timing.visibleLines == 240)) renderScanline();
    if (!ppu.sprite0Hit) sprite0Test();
    if (frame.scanline == timing.vblankLine && inHiddenFrame()) {
        hiddenFrameWork();
    } else if (frame.scanline == timing.vblankLine) {
        frameWork();
        atFrameBoundary();  // saves, loads and rewind steps: between two frames
        runAheadAfterFrame();
    }
    if (frame.scanline == timing.vblankLine) forgetIdleLoop();
}

void setTimingMode(TimingStandard standard) {
    TimingMode& timing = machine.timing;
    if (standard == TimingNtsc || standard == TimingPal) timing = timingModeFor(standard);
    if (timing.lineRate != 0) timing.cyclesPerScanline = static_cast<uint8_t>(timing.cpuClock / timing.lineRate);
}

void initEmulator() {
    machine.input.paddlePosition = PaddleStartPosition;
    buildMemoryMaps();
    setTrapFlags();
    videoStartup();
}

}  // namespace varkel
