#include <gtest/gtest.h>

#include "core/cpu/cpu.h"
#include "core/cpu/cpu_bus.h"
#include "core/machine/run_control.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

// A program that counts up $10 forever: INC $10; JMP $8000.
constexpr std::initializer_list<uint8_t> CountingLoop = {0xE6, 0x10, 0x4C, 0x00, 0x80};

using RunControlTest = MachineTest;

TEST_F(RunControlTest, PowerOnClearsTheMachineAndEntersAtTheResetVector) {
    machine.cpu = {0x11, 0x22, 0x33, 0x44, 0xFF, 0x1234};
    poke(0x0010, {0x99});
    machine.bus.BatteryRam[5] = 0x55;
    machine.ppu.oam[7] = 9;
    machine.apu.squareVolume[1] = 12;
    machine.apu.squareLength[0] = 30;
    powerOnWithProgram(CountingLoop);
    const CpuRegisters& cpu = machine.cpu;
    EXPECT_EQ(cpu.P, 0x2C);
    EXPECT_EQ(cpu.S, 0xFF);
    EXPECT_EQ(cpu.A | cpu.X | cpu.Y, 0);
    EXPECT_EQ(cpu.PC, 0x8000);
    EXPECT_EQ(cpuRead(0x0010), 0);
    EXPECT_EQ(machine.ppu.oam[7], 0);
    EXPECT_EQ(machine.apu.squareVolume[1] | machine.apu.squareLength[0], 0) << "every sound channel field";
    EXPECT_EQ(machine.bus.BatteryRam[5], 0x55) << "battery RAM survives a power-on";
    EXPECT_EQ(machine.run.cyclesLeft, 113 - 7);
}

TEST_F(RunControlTest, RunStopsAfterTheScanlineInWhichStopWasAsked) {
    powerOnWithProgram(CountingLoop);
    int pumpsWhileRunning = 0;
    host.onPump = [&] {
        if (machine.run.running && ++pumpsWhileRunning == 3) toggleRun();
    };
    toggleRun();
    EXPECT_EQ(machine.run.running, 0);
    EXPECT_EQ(machine.frame.framesCompleted, 3u);
    EXPECT_EQ(machine.frame.scanline, 240) << "the VBlank line in whose pump the stop came is finished first";
    EXPECT_EQ(machine.ppu.vblank, 1);
}

TEST_F(RunControlTest, WarmResetStopsAndKeepsMemory) {
    powerOnWithProgram(CountingLoop);
    bool pressed = false;
    host.onPump = [&] {
        if (!pressed && machine.run.running) {
            pressed = true;
            warmReset();
        }
    };
    toggleRun();
    host.onPump = nullptr;
    EXPECT_EQ(machine.run.running, 0);
    EXPECT_EQ(machine.cpu.PC, 0x8000);
    EXPECT_NE(cpuRead(0x0010), 0) << "RAM keeps its contents";
    EXPECT_EQ(machine.cpu.P & (FlagInterrupt | FlagDecimal), FlagInterrupt | FlagDecimal);
}

TEST_F(RunControlTest, ColdBootWhileRunningKeepsRunningFromTheResetVector) {
    powerOnWithProgram(CountingLoop);
    int frames = 0;
    uint8_t counterAfterBoot = 0xFF;
    host.onPump = [&] {
        if (!machine.run.running) return;
        if (++frames == 2) {
            powerOn();
            counterAfterBoot = cpuRead(0x0010);
        } else if (frames == 3) {
            toggleRun();
        }
    };
    toggleRun();
    EXPECT_EQ(counterAfterBoot, 0);
    EXPECT_NE(cpuRead(0x0010), 0) << "the program ran on after the cold boot";
}

TEST_F(RunControlTest, SilenceAndDrainPumpsAThousandTimes) {
    machine.apu.outputLevel[3] = 7;
    silenceAndDrain();
    EXPECT_EQ(host.pumpCount, 1000u);
    EXPECT_EQ(machine.apu.outputLevel[3], 0);
}

}  // namespace
}  // namespace varkel::test
