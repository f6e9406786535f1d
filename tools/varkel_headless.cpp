// varkel-headless: runs a cartridge without a window, for tests, scripts and
// benchmarks.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "core/input/game_genie.h"
#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "core/machine/frame_skip.h"
#include "core/record/machine_state.h"
#include "core/machine/run_control.h"
#include "core/machine/state_commands.h"
#include "core/machine/user_settings.h"
#include "core/ppu/screenshot.h"
#include "core/state/state_file.h"
#include "platform/exit_signals.h"
#include "platform/headless/headless_host.h"
#include "tools/nestest.h"
#include "tools/picture_report.h"
#include "tools/press_schedule.h"
#include "tools/run_frames.h"
#include "tools/runner_options.h"
#include "tools/wav_writer.h"

namespace {

using namespace varkel;
using varkel::runner::RunnerOptions;

constexpr int ExitFailure = 1;
constexpr int ExitUnusable = 2;

// Message boxes the core showed since the last call, on stderr. A message
// already printed in this run is not printed again: the stop of the run and
// the runner's own write-back each try a battery save that cannot be
// written, and each reports it.
void printMessages(platform::HeadlessHost& host) {
    static std::set<std::pair<std::string, std::string>> printed;
    for (const auto& message : host.messages) {
        if (printed.insert({message.text, message.caption}).second) std::fprintf(stderr, "%s\n", message.text.c_str());
    }
    host.messages.clear();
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

// The timing and the codes are the machine's: a loaded state brings its own.
void printSummary(const RunnerOptions& options, long frames) {
    std::string genie;
    for (const std::string& code : activeGenieCodes()) genie += (genie.empty() ? " genie=" : "+") + code;
    std::printf("cartridge=%s mapper=%u timing=%s%s instructions=%llu frames=%ld crc32=%08X\n",
                std::filesystem::path(options.cartridge).filename().c_str(), machine.cartridge.mapperNumber,
                isPalTiming() ? "PAL" : "NTSC", genie.c_str(),
                static_cast<unsigned long long>(machine.run.instructionsExecuted), frames,
                runner::pictureCrc32(machine.timing.visibleLines));
}

bool saveScreenshot(const std::string& path) {
    std::string error;
    if (savePictureBmp(path.c_str(), machine.timing.visibleLines, error)) return true;
    std::fprintf(stderr, "cannot save %s: %s\n", path.c_str(), error.c_str());
    return false;
}

// A state file that cannot be used ends the run: exit 2 with the reason.
bool useStateFile(bool (*operation)(const char*, std::string&), const std::optional<std::string>& path) {
    if (!path) return true;
    std::string message;
    if (operation(path->c_str(), message)) return true;
    std::fprintf(stderr, "varkel-headless: %s\n", message.c_str());
    return false;
}

// The CPU clock is part of a loaded state: only the cycles of this run count.
void printBench(long frames, double seconds, uint64_t cyclesBefore) {
    const double instructions = static_cast<double>(machine.run.instructionsExecuted);
    const double cycles = static_cast<double>(machine.run.cyclesExecuted - cyclesBefore);
    std::printf("bench: %.1f frames/s, %.1f million instructions/s (%ld frames in %.3f s of CPU time), %.1f CPU cycles a frame\n",
                frames / seconds, instructions / seconds / 1e6, frames, seconds,
                cycles / static_cast<double>(frames));
}

// A signal ends the run early, as File/Exit would; the shell learns of it
// from the exit status, 128 plus the signal's number.
int reportSignalStop(int signal, long framesRun) {
    std::fprintf(stderr, "varkel-headless: stopped by signal %d after %ld frames\n", signal, framesRun);
    return 128 + signal;
}

}  // namespace

int main(int argc, char** argv) {
    platform::catchExitSignals();
    std::string error;
    std::optional<RunnerOptions> options = runner::parseArguments(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "varkel-headless: %s\n%s", error.c_str(), runner::Usage);
        return ExitUnusable;
    }

    platform::HeadlessHost host;
    host.depth = 8 * options->depth;
    // The checksum and the screenshot come from the renderer's colour rows:
    // the display's format is only worth making to count its cost.
    host.wantsPixels = options->present;
    platform::setHost(host);
    initEmulator();
    setRewindRecording(false);  // nothing here rewinds
    setTimingMode(options->pal ? TimingPal : TimingNtsc);
    readCounterFrequency();
    setFrameSkip(static_cast<int>(options->frameSkip));
    setAutomaticFrameSkip(false, 0);  // the skip stays as given
    setRunAhead(static_cast<int>(options->runAhead));
    setPortDevice(1, options->port2);
    if (!takeGenieCodes(options->genieCodes)) return ExitUnusable;
    // Sound is synthesised only for a WAV file, on the console clock.
    runner::WavWriter wav;
    if (options->wav) {
        if (!wav.open(*options->wav, options->wavRate, error)) {
            std::fprintf(stderr, "varkel-headless: cannot write %s: %s\n", options->wav->c_str(), error.c_str());
            return ExitUnusable;
        }
        setSoundEnabled(true);
        host.soundRate = options->wavRate;
        host.onSound = [&wav](const int16_t* samples, int count) { wav.append(samples, count); };
    }
    host.dialogAnswer = options->cartridge;
    LoadOutcome outcome = loadCartridge();
    printMessages(host);
    if (outcome != LoadOutcome::Loaded) return ExitUnusable;

    if (options->nestestLog) return runNestest(*options->nestestLog);
    if (!useStateFile(loadStateFile, options->loadState)) return ExitUnusable;

    runner::PressSchedule presses(options->presses);
    presses.playUpTo(0);
    long framesRun = 0;
    const uint64_t cyclesBefore = machine.run.cyclesExecuted;
    double seconds = runner::runFrames(host, options->frames, [&](long framesDone) {
        framesRun = framesDone;
        presses.playUpTo(framesDone);
    });
    // The state before the stop's silencing; not when a signal cut the run short.
    const bool stateSaved = platform::exitSignalCaught() || useStateFile(saveStateFile, options->saveState);
    const bool saved = writeBackBatteryRam();
    shutDown();
    printMessages(host);
    if (int signal = platform::exitSignalCaught()) return reportSignalStop(signal, framesRun);
    if (!saved) return ExitFailure;
    if (!stateSaved) return ExitUnusable;
    printSummary(*options, options->frames);
    if (options->bench) printBench(options->frames, seconds, cyclesBefore);
    if (options->text) runner::printNameTables(stdout);
    if (options->wav && !wav.finish(error)) {
        std::fprintf(stderr, "varkel-headless: cannot write %s: %s\n", options->wav->c_str(), error.c_str());
        return ExitUnusable;
    }
    if (options->screenshot && !saveScreenshot(*options->screenshot)) return ExitFailure;
    return 0;
}
