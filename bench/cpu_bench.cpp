// Throughput of the interpreter and the scanline loop on a synthetic program
// that mixes loads, stores, arithmetic and branches.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/cpu/cpu.h"
#include "core/machine/frame_loop.h"
#include "core/record/machine_state.h"
#include "core/machine/run_control.h"
#include "platform/headless/headless_host.h"

namespace {

using namespace varkel;

// $8000: LDX #0; loop: LDA $0200,X; ADC #3; STA $0200,X; INX; BNE loop; INC $10; JMP $8000
constexpr uint8_t Program[] = {0xA2, 0x00, 0xBD, 0x00, 0x02, 0x69, 0x03, 0x9D, 0x00, 0x02,
                               0xE8, 0xD0, 0xF5, 0xE6, 0x10, 0x4C, 0x00, 0x80};

void prepareMachine(platform::HeadlessHost& host) {
    platform::setHost(host);
    restoreProgramStartState();
    initEmulator();
    setTimingMode(TimingNtsc);
    machine.cartridge.prgBankCount = 4;
    std::memcpy(machine.PrgImage, Program, sizeof Program);
    machine.PrgImage[3 * PrgBankSize + 0x1FFD] = 0x80;
    powerOn();
}

void BM_Scanlines(benchmark::State& state) {
    platform::HeadlessHost host;
    prepareMachine(host);
    for (auto _ : state) {
        runScanlineInstructions();
        nextScanline();
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(machine.run.instructionsExecuted), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Scanlines);

// The interpreter alone: scanline budgets run back to back, no picture,
// sound or board work between them.
void BM_Interpreter(benchmark::State& state) {
    platform::HeadlessHost host;
    prepareMachine(host);
    const uint64_t before = machine.run.instructionsExecuted;
    for (auto _ : state) {
        machine.run.cyclesLeft = static_cast<int8_t>(machine.timing.cyclesPerScanline);
        runScanlineInstructions();
    }
    state.counters["instructions/s"] = benchmark::Counter(
        static_cast<double>(machine.run.instructionsExecuted - before), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Interpreter);

}  // namespace
