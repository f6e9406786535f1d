// A drawn frame shown the way a window host asks for it: the picture's
// changed rows converted into the display's format, then handed over.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/machine/frame_loop.h"
#include "core/machine/run_control.h"
#include "core/ppu/display_output.h"
#include "core/ppu/renderer.h"
#include "core/record/machine_state.h"
#include "platform/headless/headless_host.h"

namespace {

using namespace varkel;

// Arguments: bytes per pixel, and how many of the 240 rows change each frame.
// The vector conversion runs where the processor has it.
void presentFrames(benchmark::State& state, bool vectorConversion) {
    useVectorConversion(vectorConversion);
    platform::HeadlessHost host;
    host.depth = static_cast<int>(8 * state.range(0));
    const int changedRows = static_cast<int>(state.range(1));
    platform::setHost(host);
    restoreProgramStartState();
    initEmulator();
    setTimingMode(TimingPal);  // all 240 rows shown
    videoStartup();
    uint8_t shade = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++shade;
        for (int y = 0; y < changedRows; ++y) {
            for (int x = 0; x < PictureWidth; ++x) pictureColours(y)[x] = static_cast<uint8_t>((x + y + shade) & 0x3F);
        }
        state.ResumeTiming();
        showPicture();
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    useVectorConversion(true);
}

void BM_PresentFrame(benchmark::State& state) { presentFrames(state, true); }
BENCHMARK(BM_PresentFrame)->Args({4, 240})->Args({4, 24})->Args({4, 0})->Args({3, 240})->Args({2, 240})->Args({1, 240});

// The same with the plain conversion, which processors without AVX-512 VBMI run.
void BM_PresentFramePlainConversion(benchmark::State& state) { presentFrames(state, false); }
BENCHMARK(BM_PresentFramePlainConversion)->Args({4, 240})->Args({3, 240})->Args({1, 240});

}  // namespace
