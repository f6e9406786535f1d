#include "tests/fuzz/cartridge_run.h"

#include <cstdio>

#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "core/machine/machine_state.h"
#include "core/machine/run_control.h"
#include "platform/headless/headless_host.h"

namespace varkel::fuzz {

namespace {

constexpr uint64_t FramesBeforeReset = 3;
constexpr uint64_t FramesAfterReset = 1;
// A program lost in undefined opcodes may run far more of them than a frame
// would hold; past this many instructions the run is cut short at the next
// pump, so one input cannot stall the search.
constexpr uint64_t InstructionBudget = 400000;
constexpr int TvSystemByte = 9;  // iNES byte 9, bit 0: PAL

platform::HeadlessHost& fuzzHost() {
    static platform::HeadlessHost host;
    return host;
}

void runFrames(uint64_t frames) {
    const uint64_t targetFrame = machine.frame.framesCompleted + frames;
    const uint64_t lastInstruction = machine.run.instructionsExecuted + InstructionBudget;
    fuzzHost().onPump = [=] {
        if (machine.frame.framesCompleted >= targetFrame || machine.run.instructionsExecuted >= lastInstruction) {
            machine.run.running = 0;
        }
    };
    toggleRun();
    fuzzHost().onPump = nullptr;
}

bool writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

void runCartridgeBytes(const uint8_t* data, size_t size, const std::filesystem::path& folder) {
    platform::HeadlessHost& host = fuzzHost();
    platform::setHost(host);
    host.messages.clear();
    restoreProgramStartState();
    initEmulator();
    setTimingMode(size > TvSystemByte && (data[TvSystemByte] & 1) ? TimingPal : TimingNtsc);

    const std::filesystem::path cartridge = folder / "cartridge.nes";
    std::error_code ignored;
    std::filesystem::remove(folder / "cartridge.sav", ignored);  // each input starts without a save
    if (!writeFile(cartridge, data, size)) return;
    host.dialogAnswer = cartridge.string();
    if (loadCartridge() == LoadOutcome::Loaded) {
        runFrames(FramesBeforeReset);
        warmReset();
        runFrames(FramesAfterReset);
    }
    shutDown();
}

}  // namespace varkel::fuzz
