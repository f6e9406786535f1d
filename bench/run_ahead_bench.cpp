// What one displayed frame costs with run-ahead off and at 1, 2 and 4 frames:
// every frame drawn and converted for the display, sound synthesised.
#include <benchmark/benchmark.h>

#include "bench/corpus_start.h"
#include "core/cpu/cpu.h"
#include "core/machine/frame_loop.h"
#include "core/machine/user_settings.h"
#include "core/record/machine_state.h"
#include "platform/headless/headless_host.h"

namespace {

using namespace varkel;

constexpr long FramesBeforeMeasuring = 300;

platform::HeadlessHost host;

// From one VBlank line to the next, as the run loop goes.
void runOneFrame() {
    do {
        runScanlineInstructions();
        nextScanline();
    } while (machine.frame.scanline != machine.timing.vblankLine);
}

void DisplayedFrame(benchmark::State& state) {
    if (!bench::startCorpusCartridge(state, host, "games/nes15-NTSC.nes", FramesBeforeMeasuring, true)) return;
    setRunAhead(static_cast<int>(state.range(0)));
    for (auto _ : state) runOneFrame();
    setRunAhead(0);
}
BENCHMARK(DisplayedFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
