#include "tests/fuzz/fuzz_session.h"

#include <cstdio>

#include "core/record/machine_state.h"
#include "core/machine/run_control.h"

namespace varkel::fuzz {

namespace {

// A program lost in undefined opcodes may run far more of them than a frame
// would hold; past this many instructions the run is cut short at the next
// pump, so one input cannot stall the search.
constexpr uint64_t InstructionBudget = 400000;

}  // namespace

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
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace varkel::fuzz
