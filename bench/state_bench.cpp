// What save states and rewind cost on real cartridges: the size of a state
// file, the time to save and to load one, the rewind ring's recording per
// frame and stepping back per frame, and what the ring holds after ten seconds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/corpus_start.h"
#include "core/machine/frame_loop.h"
#include "core/machine/frame_skip.h"
#include "core/record/machine_state.h"
#include "core/machine/run_control.h"
#include "core/state/machine_sections.h"
#include "core/state/rewind.h"
#include "core/state/state_file.h"
#include "platform/headless/headless_host.h"
#include "tools/run_frames.h"

namespace {

using namespace varkel;
namespace fs = std::filesystem;

constexpr long FramesBeforeMeasuring = 300;
constexpr long TenSeconds = 600;

platform::HeadlessHost host;

// A copy of the corpus cartridge played for a while: false when the corpus is absent.
bool startPlaying(benchmark::State& state, const char* relative, long frames = FramesBeforeMeasuring) {
    return bench::startCorpusCartridge(state, host, relative, frames);
}

void StateSave(benchmark::State& state, const char* cartridge) {
    if (!startPlaying(state, cartridge)) return;
    const fs::path file = bench::benchWorkFolder() / "bench.state";
    std::string message;
    for (auto _ : state) {
        if (!saveStateFile(file.c_str(), message)) state.SkipWithError(message.c_str());
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK_CAPTURE(StateSave, nes15, "games/nes15-NTSC.nes")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StateSave, rastesam4, "mappers/rastesam4-mmc3.nes")->Unit(benchmark::kMicrosecond);

void StateLoad(benchmark::State& state, const char* cartridge) {
    if (!startPlaying(state, cartridge)) return;
    const fs::path file = bench::benchWorkFolder() / "bench.state";
    std::string message;
    if (!saveStateFile(file.c_str(), message)) return state.SkipWithError(message.c_str());
    for (auto _ : state) {
        if (!loadStateFile(file.c_str(), message)) state.SkipWithError(message.c_str());
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK_CAPTURE(StateLoad, nes15, "games/nes15-NTSC.nes")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StateLoad, rastesam4, "mappers/rastesam4-mmc3.nes")->Unit(benchmark::kMicrosecond);

// Ten seconds of real play, one snapshot a frame.
std::vector<std::vector<uint8_t>> tenSecondsOfSnapshots() {
    std::vector<std::vector<uint8_t>> snapshots;
    long last = 0;
    runner::runFrames(host, TenSeconds, [&](long done) {
        if (done == last) return;
        last = done;
        snapshots.emplace_back(SnapshotSize);
        takeSnapshot(snapshots.back().data());
    });
    return snapshots;
}

// What the frame loop adds to every frame of play: one snapshot into the ring.
void RewindRecordFrame(benchmark::State& state, const char* cartridge) {
    if (!startPlaying(state, cartridge)) return;
    const auto snapshots = tenSecondsOfSnapshots();
    clearRewind();
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restoreSnapshot(snapshots[next++ % snapshots.size()].data());
        state.ResumeTiming();
        recordRewindFrame();
    }
}
BENCHMARK_CAPTURE(RewindRecordFrame, nes15, "games/nes15-NTSC.nes")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RewindRecordFrame, rastesam4, "mappers/rastesam4-mmc3.nes")->Unit(benchmark::kMicrosecond);

// One step back: the newest difference undone and the snapshot put back.
void RewindStepBack(benchmark::State& state, const char* cartridge) {
    if (!startPlaying(state, cartridge)) return;
    const auto snapshots = tenSecondsOfSnapshots();
    auto refill = [&] {
        clearRewind();
        for (const auto& snapshot : snapshots) {
            restoreSnapshot(snapshot.data());
            recordRewindFrame();
        }
    };
    refill();
    for (auto _ : state) {
        if (rewindFramesHeld() <= 1) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
        stepRewindBack();
    }
}
BENCHMARK_CAPTURE(RewindStepBack, nes15, "games/nes15-NTSC.nes")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RewindStepBack, rastesam4, "mappers/rastesam4-mmc3.nes")->Unit(benchmark::kMicrosecond);

// The ring after ten seconds of play: what it holds, and what it reserves.
void RewindRingAfterTenSeconds(benchmark::State& state, const char* cartridge) {
    for (auto _ : state) {
        if (!startPlaying(state, cartridge, TenSeconds + FramesBeforeMeasuring)) return;
    }
    state.counters["frames_held"] = rewindFramesHeld();
    state.counters["bytes_held"] = static_cast<double>(rewindBytesHeld() + SnapshotSize);
    state.counters["bytes_reserved"] = static_cast<double>(rewindBytesReserved());
}
BENCHMARK_CAPTURE(RewindRingAfterTenSeconds, nes15, "games/nes15-NTSC.nes")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RewindRingAfterTenSeconds, rastesam4, "mappers/rastesam4-mmc3.nes")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
