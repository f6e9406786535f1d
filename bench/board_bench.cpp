// What a board register write and a board scanline step cost: a bank switch
// copies the windows whose bank changed; rewriting the same bank should cost
// only the compares.
#include <benchmark/benchmark.h>

#include "core/cpu/cpu_bus.h"
#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "core/machine/run_control.h"
#include "core/mappers/board_registry.h"
#include "core/mappers/mmc3.h"
#include "core/record/machine_state.h"
#include "platform/headless/headless_host.h"

namespace {

using namespace varkel;

void insertMmc3Cartridge() {
    static platform::HeadlessHost host;
    platform::setHost(host);
    restoreProgramStartState();
    initEmulator();
    setTimingMode(TimingNtsc);
    machine.cartridge.mapperNumber = 4;
    machine.cartridge.prgBankCount = 32;
    machine.cartridge.chrBankCount = 256;
    machine.cartridge.prgBankMask = bankMaskFor(32);
    machine.cartridge.chrBankMask = bankMaskFor(256);
    powerOn();
}

// Alternates between two banks of one bank register: register 6 switches an
// 8 KB PRG window, register 2 a 1 KB CHR slot, so each write copies one.
void Mmc3Switch(benchmark::State& state, uint8_t bankRegister) {
    insertMmc3Cartridge();
    cpuWrite(0x8000, bankRegister);
    uint8_t bank = 0;
    for (auto _ : state) cpuWrite(0x8001, bank ^= 1);
}
BENCHMARK_CAPTURE(Mmc3Switch, prg8k, 6);
BENCHMARK_CAPTURE(Mmc3Switch, chr1k, 2);

// The same PRG bank over and over: nothing to copy.
void Mmc3SameBank(benchmark::State& state) {
    insertMmc3Cartridge();
    cpuWrite(0x8000, 6);
    for (auto _ : state) cpuWrite(0x8001, 3);
}
BENCHMARK(Mmc3SameBank);

// The board's counter step as the frame loop calls it on every line.
void Mmc3ScanlineStep(benchmark::State& state) {
    insertMmc3Cartridge();
    machine.ppu.showBackground = 1;
    for (auto _ : state) mapperScanline();
    benchmark::DoNotOptimize(boardState<boards::Mmc3State>().irq.counter);
}
BENCHMARK(Mmc3ScanlineStep);

}  // namespace
