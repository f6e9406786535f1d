// varkel-headless: runs a cartridge without a window, for tests, scripts and
// benchmarks.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "core/input/game_genie.h"
#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "core/machine/machine_state.h"
#include "core/machine/run_control.h"
#include "platform/headless/headless_host.h"
#include "tools/nestest.h"
#include "tools/press_schedule.h"
#include "tools/runner_options.h"

namespace {

using namespace varkel;
using varkel::runner::RunnerOptions;

constexpr int ExitFailure = 1;
constexpr int ExitUnusable = 2;

void printMessages(const platform::HeadlessHost& host) {
    for (const auto& message : host.messages) std::fprintf(stderr, "%s\n", message.text.c_str());
}

int runNestest(const std::string& logPath) {
    runner::NestestResult result = runner::compareWithNestestLog(logPath);
    if (!result.logReadable) {
        std::fprintf(stderr, "cannot read %s\n", logPath.c_str());
        return ExitUnusable;
    }
    std::printf("nestest: %d of %d lines match\n", result.matching, result.compared);
    if (!result.firstMismatch.empty()) std::printf("first mismatch at %s\n", result.firstMismatch.c_str());
    return result.matching == result.compared && result.compared > 0 ? 0 : ExitFailure;
}

// Codes go into the table before the cartridge loads, so its power-on bank
// copies patch them in. A code the decoder drops is an error, not a silent no-op.
bool takeGenieCodes(const std::vector<std::string>& codes) {
    if (codes.empty()) return true;
    std::vector<std::string> kept = decodeGenieCodes(codes);
    if (kept.size() == codes.size()) return true;
    std::fprintf(stderr, "varkel-headless: Game Genie codes are 6 or 8 of the letters APZLGITYEOXUKSVN, at most %d;"
                 " %zu of %zu given are not usable\n", MaxGenieCodes, codes.size() - kept.size(), codes.size());
    return false;
}

// Runs the frame loop as Run/Stop does, pressing buttons and finally "stop"
// from inside the pump, where user commands run, once the wanted number of
// frames has reached its VBlank line.
double runFrames(platform::HeadlessHost& host, const RunnerOptions& options) {
    const long frames = options.frames;
    const uint64_t first = machine.frame.framesCompleted;
    const uint64_t target = first + static_cast<uint64_t>(frames);
    runner::PressSchedule presses(options.presses);
    presses.playUpTo(0);
    host.onPump = [&] {
        presses.playUpTo(static_cast<long>(machine.frame.framesCompleted - first));
        if (machine.frame.framesCompleted >= target) machine.run.running = 0;
    };
    auto start = std::chrono::steady_clock::now();
    if (frames > 0) toggleRun();
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    host.onPump = nullptr;
    return elapsed.count();
}

void printSummary(const RunnerOptions& options, long frames) {
    std::printf("cartridge=%s mapper=%u timing=%s instructions=%llu frames=%ld\n",
                std::filesystem::path(options.cartridge).filename().c_str(), machine.cartridge.mapperNumber,
                options.pal ? "PAL" : "NTSC", static_cast<unsigned long long>(machine.run.instructionsExecuted),
                frames);
}

void printBench(long frames, double seconds) {
    const double instructions = static_cast<double>(machine.run.instructionsExecuted);
    std::printf("bench: %.1f frames/s, %.1f million instructions/s (%ld frames in %.3f s)\n", frames / seconds,
                instructions / seconds / 1e6, frames, seconds);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<RunnerOptions> options = runner::parseArguments(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "varkel-headless: %s\n%s", error.c_str(), runner::Usage);
        return ExitUnusable;
    }

    platform::HeadlessHost host;
    platform::setHost(host);
    initEmulator();
    setTimingMode(options->pal ? TimingPal : TimingNtsc);
    machine.input.ports[1].deviceType = options->port2;
    if (!takeGenieCodes(options->genieCodes)) return ExitUnusable;
    host.dialogAnswer = options->cartridge;
    LoadOutcome outcome = loadCartridge();
    printMessages(host);
    if (outcome != LoadOutcome::Loaded) return ExitUnusable;

    if (options->nestestLog) return runNestest(*options->nestestLog);

    double seconds = runFrames(host, *options);
    shutDown();
    printSummary(*options, options->frames);
    if (options->bench) printBench(options->frames, seconds);
    return 0;
}
