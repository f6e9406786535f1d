// What one displayed frame costs with run-ahead off and at 1, 2 and 4 frames:
// every frame drawn and converted for the display, sound synthesised.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/cpu/cpu.h"
#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "core/machine/user_settings.h"
#include "core/record/machine_state.h"
#include "platform/headless/headless_host.h"
#include "tools/run_frames.h"

namespace {

using namespace varkel;
namespace fs = std::filesystem;

constexpr long FramesBeforeMeasuring = 300;

platform::HeadlessHost host;

// The cartridge is read, never written: its board keeps no battery RAM.
bool startPlaying(benchmark::State& state, const char* relative) {
    const fs::path rom = fs::path(VARKEL_ROMS_DIR) / relative;
    if (!fs::exists(rom)) {
        state.SkipWithError("external cartridges (../shared/roms) are absent");
        return false;
    }
    platform::setHost(host);
    restoreProgramStartState();
    host.soundRate = 44100;
    host.onSound = [](const int16_t*, int) {};
    initEmulator();
    setTimingMode(TimingNtsc);
    setSoundEnabled(true);
    host.dialogAnswer = rom.string();
    if (loadCartridge() != LoadOutcome::Loaded) {
        state.SkipWithError("the cartridge did not load");
        return false;
    }
    runner::runFrames(host, FramesBeforeMeasuring);
    return true;
}

// From one VBlank line to the next, as the run loop goes.
void runOneFrame() {
    do {
        runScanlineInstructions();
        nextScanline();
    } while (machine.frame.scanline != machine.timing.vblankLine);
}

void DisplayedFrame(benchmark::State& state) {
    if (!startPlaying(state, "games/nes15-NTSC.nes")) return;
    setRunAhead(static_cast<int>(state.range(0)));
    for (auto _ : state) runOneFrame();
    setRunAhead(0);
}
BENCHMARK(DisplayedFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
