// Throughput of the scanline renderer: a line of background tiles, the same
// line with eight sprites over it, one where sixteen sprites meet, and the
// conversion of a changed picture to the display format.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "core/machine/frame_loop.h"
#include "core/record/machine_state.h"
#include "core/machine/run_control.h"
#include "core/ppu/display_output.h"
#include "core/ppu/renderer.h"
#include "platform/headless/headless_host.h"

namespace {

using namespace varkel;

constexpr int BenchLine = 100;

// Random patterns, name tables and palettes, background on, every frame drawn.
void prepareMachine(platform::HeadlessHost& host) {
    platform::setHost(host);
    restoreProgramStartState();
    initEmulator();
    setTimingMode(TimingNtsc);
    videoStartup();
    std::mt19937 random(7);
    for (uint8_t& byte : machine.ppuMemory.PatternMemory) byte = static_cast<uint8_t>(random());
    for (uint16_t address = 0x2000; address < 0x3000; ++address) {
        *machine.ppuMemory.PpuAddressMap[address] = static_cast<uint8_t>(random());
    }
    for (uint8_t& colour : machine.ppuMemory.PaletteMemory) colour = static_cast<uint8_t>(random() % 64);
    machine.ppu.showBackground = 1;
    machine.ppu.scrollX = 3;  // 33 tiles a line, as a scrolling game draws
    machine.frame.frameSkip = 1;
    machine.frame.skipCounter = 1;
    machine.frame.scanline = BenchLine;
    fillBackdrop();
}

// Eight sprites on the line, half of them in front, some mirrored.
void placeEightSprites() {
    machine.ppu.showSprites = 1;
    for (int i = 0; i < 8; ++i) {
        uint8_t* sprite = machine.ppu.oam + 4 * i;
        sprite[0] = static_cast<uint8_t>(BenchLine + 7 - i % 8);
        sprite[1] = static_cast<uint8_t>(17 * i);
        sprite[2] = static_cast<uint8_t>((i & 1 ? 0x20 : 0) | (i & 2 ? 0x40 : 0) | (i & 3));
        sprite[3] = static_cast<uint8_t>(30 * i);
    }
    spritesChanged();
}

// Sixteen sprites cover the line, as a screen full of moving sprites gives:
// eight are drawn, under a fine scroll that splits each over two words.
void placeSixteenSprites() {
    placeEightSprites();
    for (int i = 8; i < 16; ++i) {
        uint8_t* sprite = machine.ppu.oam + 4 * i;
        sprite[0] = static_cast<uint8_t>(BenchLine + 7 - i % 8);
        sprite[1] = static_cast<uint8_t>(5 * i);
        sprite[2] = static_cast<uint8_t>(i & 3);
        sprite[3] = static_cast<uint8_t>(13 * i);
    }
    spritesChanged();
}

void renderLines(benchmark::State& state) {
    for (auto _ : state) {
        renderScanline();
        benchmark::ClobberMemory();
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * PictureWidth), benchmark::Counter::kIsRate);
}

void BM_BackgroundLine(benchmark::State& state) {
    platform::HeadlessHost host;
    prepareMachine(host);
    renderLines(state);
}
BENCHMARK(BM_BackgroundLine);

void BM_LineWithEightSprites(benchmark::State& state) {
    platform::HeadlessHost host;
    prepareMachine(host);
    placeEightSprites();
    renderLines(state);
}
BENCHMARK(BM_LineWithEightSprites);

void BM_LineWhereSixteenSpritesMeet(benchmark::State& state) {
    platform::HeadlessHost host;
    prepareMachine(host);
    placeSixteenSprites();
    renderLines(state);
}
BENCHMARK(BM_LineWhereSixteenSpritesMeet);

// Every row changed since the last conversion, in the depth given.
void BM_ConvertChangedPicture(benchmark::State& state) {
    platform::HeadlessHost host;
    host.depth = static_cast<int>(8 * state.range(0));
    prepareMachine(host);
    uint8_t shade = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(machine.renderer.colourRows, ++shade & 0x3F, sizeof machine.renderer.colourRows);
        state.ResumeTiming();
        convertPicture();
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertChangedPicture)->Arg(1)->Arg(3)->Arg(4);

}  // namespace
