#include "core/machine/run_control.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "core/apu/sound_unit.h"
#include "core/cpu/cpu.h"
#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "core/machine/memory_maps.h"
#include "core/mappers/bank_windows.h"
#include "core/record/machine_state.h"
#include "core/mappers/board_registry.h"
#include "core/ppu/display_output.h"
#include "core/ppu/renderer.h"
#include "core/ppu/screenshot.h"
#include "core/state/rewind.h"
#include "core/machine/state_commands.h"
#include "platform/host.h"

namespace varkel {

namespace {

constexpr int DrainPumps = 1000;

// CHR RAM starts empty with the slots that show it; CHR ROM slots are
// copied in by the reset banks.
void clearReachableMemory() {
    for (int a = 0; a < 0x4000; ++a) *machine.bus.CpuAddressMap[a] = 0;
    for (int a = 0x2000; a < 0x4000; ++a) {
        uint8_t* byte = machine.ppuMemory.PpuAddressMap[a];
        if (!isChrRomByte(byte)) *byte = 0;  // a board may show CHR ROM as name tables
    }
    std::memset(machine.ppu.oam, 0, sizeof machine.ppu.oam);
    spritesChanged();
    if (machine.cartridge.chrRamPages != 0) std::memset(machine.ppuMemory.ChrRam, 0, sizeof machine.ppuMemory.ChrRam);
    if (machine.cartridge.chrBankCount == 0) {
        std::memset(machine.ppuMemory.PatternMemory, 0, sizeof machine.ppuMemory.PatternMemory);
    }
}

void resetCpuRegisters() {
    CpuRegisters& cpu = machine.cpu;
    cpu.S = 0xFF;
    cpu.P = FlagBit5;
    cpu.A = cpu.X = cpu.Y = 0;
    machine.instruction.operandIsAddress = 0;
}

// Register state only; the write toggle and the scroll address latch survive
// a power-on.
void resetPpu() {
    PpuState& ppu = machine.ppu;
    ppu.scrollX = ppu.fineScrollX = 0;
    ppu.scrollY = 0;
    ppu.scrollYPending = 0;
    ppu.vramAddress &= 0xC000;
    ppu.oamAddress = 0;
    ppu.nameTableBase = 0x2000;
    ppu.nmiOnVblank = ppu.tallSprites = ppu.backgroundTableHigh = ppu.spriteTableHigh = ppu.increment32 = 0;
    ppu.showSprites = ppu.showBackground = 0;
    ppu.vblank = ppu.sprite0Hit = 0;
    ppu.skipVramIncrement = ppu.skipOamIncrement = 0;
}

void resetControllerPorts() {
    for (ControllerPort& port : machine.input.ports) {
        port.position = 0;
        port.strobe = 0;
        std::memset(port.latches, 0, sizeof port.latches);
    }
}

// The sound unit comes up silent with every channel's state cleared.
void resetApu() {
    std::construct_at(&machine.apu);
    soundPowerOn(machine.run.cyclesExecuted);
}

}  // namespace

void toggleRun() {
    if (machine.run.running) {
        machine.run.running = 0;
        silenceAndDrain();
        return;
    }
    machine.run.running = 1;
    runCpu();
    // What the game has saved so far is on disk before anything else can
    // happen to the program; a save file it has not touched is left alone.
    saveChangedBatteryRam();
    silenceAndDrain();
}

void warmReset() {
    silenceAndDrain();
    machine.run.running = 0;
    cartridgeReset();
}

void powerOn() {
    BankTable& banks = machine.banks;
    for (auto* entries : {banks.prgWindows, banks.prgSelects}) std::fill_n(entries, 4, NoBank);
    for (auto* entries : {banks.chrWindows, banks.chrSelects}) std::fill_n(entries, 8, NoBank);
    powerOnBoard();
    trapBoardRegisters();
    clearReachableMemory();
    resetCpuRegisters();
    resetPpu();
    machine.frame.scanline = 0;
    machine.run.cyclesLeft = static_cast<int8_t>(machine.timing.cyclesPerScanline - 7);
    resetControllerPorts();
    resetApu();
    cartridgeReset();
    clearRewind();  // the way back ends at a power-on
}

void runCpu() {
    enterRunLoop();
    while (machine.run.running) {
        runScanlineInstructions();
        nextScanline();
    }
    leaveRunLoop();
    // A shot asked for after the last drawn frame is of the picture the run leaves on screen.
    if (!inRunLoop()) serveScreenshotRequest();
}

void requestStop() { machine.run.running = 0; }
void resumeInterruptedRun() { machine.run.running = 1; }
// A running emulation writes its next drawn frame; a stopped one the picture
// on screen, at once, since no frame may come for a long time.
void requestScreenshot() {
    machine.display.screenshotRequested = 1;
    if (!inRunLoop()) serveScreenshotRequest();
}

void startCpuAt(uint16_t pc, uint8_t stackPointer, uint8_t status) {
    machine.cpu.PC = pc;
    machine.cpu.S = stackPointer;
    machine.cpu.P = status;
}

void silenceAndDrain() {
    for (uint8_t& level : machine.apu.outputLevel) level = 0;
    soundSilence();
    for (int i = 0; i < DrainPumps; ++i) platform::host().pumpMessages();
}

void shutDown() {
    machine.run.running = 0;
    writeBackBatteryRam();
    videoRelease();
    silenceAndDrain();
}

}  // namespace varkel
