#include "core/machine/run_ahead.h"

#include <cstring>
#include <utility>

#include "core/cpu/cpu.h"
#include "core/machine/frame_loop.h"
#include "core/machine/state_commands.h"
#include "core/ppu/display_output.h"
#include "core/record/machine_state.h"
#include "core/state/machine_sections.h"

namespace varkel {

namespace {

// The real frame's state while the hidden frames run; made once, at start.
uint8_t realState[SnapshotSize];

// What hidden frames change outside the state's sections and the real
// machine must find as it left it: the bus's open latches, the Zapper's light
// (the hidden pictures' sprites) and the count the runner reports.
struct ExtraBytes {
    uint8_t ppuRegisterBytes[sizeof machine.bus.PpuRegisterBytes];
    uint8_t ioRegisterBytes[sizeof machine.bus.IoRegisterBytes];
    uint8_t zapperLight;
    uint64_t instructionsExecuted;
};
ExtraBytes realExtras;

bool pictureDeferred = false;

void keepExtras() {
    std::memcpy(realExtras.ppuRegisterBytes, machine.bus.PpuRegisterBytes, sizeof realExtras.ppuRegisterBytes);
    std::memcpy(realExtras.ioRegisterBytes, machine.bus.IoRegisterBytes, sizeof realExtras.ioRegisterBytes);
    realExtras.zapperLight = machine.input.zapperLight;
    realExtras.instructionsExecuted = machine.run.instructionsExecuted;
}

void putExtrasBack() {
    std::memcpy(machine.bus.PpuRegisterBytes, realExtras.ppuRegisterBytes, sizeof realExtras.ppuRegisterBytes);
    std::memcpy(machine.bus.IoRegisterBytes, realExtras.ioRegisterBytes, sizeof realExtras.ioRegisterBytes);
    machine.input.zapperLight = realExtras.zapperLight;
    machine.run.instructionsExecuted = realExtras.instructionsExecuted;
}

// From one VBlank line to the next.
void runOneFrame() {
    do {
        runScanlineInstructions();
        nextScanline();
    } while (machine.frame.scanline != machine.timing.vblankLine);
}

// Every hidden frame is drawn, whatever the skip, and none makes sound: the
// sound unit then only keeps the sample channel's timing, as with sound off.
void runHiddenFrames(int count) {
    const uint8_t soundWas = std::exchange(machine.settings.soundEnabled, uint8_t{0});
    const int32_t skipWas = std::exchange(machine.frame.frameSkip, 1);
    machine.run.hiddenFrame = 1;
    for (int frame = 0; frame < count; ++frame) runOneFrame();
    machine.run.hiddenFrame = 0;
    machine.frame.frameSkip = skipWas;
    machine.settings.soundEnabled = soundWas;
}

}  // namespace

bool deferPictureForRunAhead() {
    pictureDeferred = machine.settings.runAheadFrames > 0 && !rewinding() && closeDrawnFrame();
    return pictureDeferred;
}

void runAheadAfterFrame() {
    if (!std::exchange(pictureDeferred, false)) return;
    takeSnapshot(realState);
    keepExtras();
    runHiddenFrames(machine.settings.runAheadFrames);
    // The picture rows are no section: they keep the last hidden frame's picture.
    returnToSnapshot(realState);
    putExtrasBack();
    showPicture();
}

bool inHiddenFrame() { return machine.run.hiddenFrame != 0; }

}  // namespace varkel
