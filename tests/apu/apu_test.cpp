#include <gtest/gtest.h>

#include "core/apu/apu.h"
#include "core/cpu/cpu.h"
#include "core/cpu/cpu_bus.h"
#include "core/machine/frame_loop.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

constexpr uint16_t Status = 0x4015;

class ApuTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        powerOnWithProgram({0xEA});
    }
    // Frame updates until the square's status bit clears (or `limit` ran).
    static int framesUntilSilent(uint8_t bit, int limit = 300) {
        int frames = 0;
        while ((cpuRead(Status) & bit) && frames < limit) {
            apuFrameUpdate();
            ++frames;
        }
        return frames;
    }
};

// The load of every index, measured as the frames a square's status bit stays set.
TEST_F(ApuTest, EachLengthIndexHoldsTheStatusBitForItsFrameCount) {
    const int expected[32] = {5, 126, 10, 1,  19, 2,  40, 3,  80, 4,  30, 5,  7,  6,  13, 7,
                              6, 8,   12, 9,  24, 10, 48, 11, 96, 12, 36, 13, 8,  14, 16, 15};
    cpuWrite(Status, 0x03);
    for (int index = 0; index < 32; ++index) {
        cpuWrite(0x4003, static_cast<uint8_t>(index << 3 | 7));  // timer bits do not matter
        cpuWrite(0x4007, static_cast<uint8_t>(index << 3));
        EXPECT_EQ(LengthTable[index], expected[index]);
        EXPECT_EQ(framesUntilSilent(0x01), expected[index]) << "square 1, index " << index;
        EXPECT_EQ(cpuRead(Status) & 0x02, 0) << "square 2 ran down alongside, index " << index;
    }
}

// Bit 4 is the sample channel's byte count: a one-byte sample started by bit 4
// is read at once, so it reads 0 here.
TEST_F(ApuTest, StatusShowsTheCountersAndTheOtherEnables) {
    struct Case {
        uint8_t enables;
        uint16_t lengthRegister;  // 0: none loaded
        uint8_t status;
    };
    const Case cases[] = {
        {0x0C, 0, 0x0C}, {0x1C, 0, 0x0C}, {0xFF, 0, 0x0C}, {0x00, 0x4003, 0x01}, {0x00, 0x4007, 0x02},
        {0x1F, 0x4007, 0x0E},
    };
    for (Case c : cases) {
        powerOnWithProgram({0xEA});
        cpuWrite(Status, c.enables);
        if (c.lengthRegister) cpuWrite(c.lengthRegister, 0x08);
        EXPECT_EQ(cpuRead(Status), c.status) << std::hex << int(c.enables) << " " << c.lengthRegister;
        EXPECT_EQ(cpuRead(Status), c.status) << "a read changes nothing";
    }
}

// A counter runs down only in frames its channel is enabled; disabling keeps
// it, and the halt bit of $4000 stops nothing.
TEST_F(ApuTest, CountersRunOnlyWhileEnabled) {
    cpuWrite(0x4003, 0x08);  // 126 frames, loaded while disabled
    for (int i = 0; i < 200; ++i) apuFrameUpdate();
    EXPECT_EQ(machine.apu.squareLength[0], 126);

    cpuWrite(Status, 0x01);
    cpuWrite(0x4003, 0x50);  // index 10: 30 frames
    cpuWrite(Status, 0x00);
    EXPECT_EQ(cpuRead(Status) & 1, 1) << "disabling does not clear the counter";
    apuFrameUpdate();
    cpuWrite(Status, 0x01);
    apuFrameUpdate();
    EXPECT_EQ(machine.apu.squareLength[0], 29) << "the count resumes from 30";

    cpuWrite(0x4000, 0x20);  // halt
    EXPECT_EQ(framesUntilSilent(0x01), 29);
    apuFrameUpdate();
    EXPECT_EQ(machine.apu.squareLength[0], 0) << "a counter at 0 stays 0";
}

TEST_F(ApuTest, OutputLevelFollowsVolumeEnableAndHalt) {
    struct Case {
        uint8_t control, enables, lengthIndex, level;
    };
    const Case cases[] = {
        {0x1A, 0x01, 1, 10},  // constant volume 10
        {0x03, 0x01, 1, 12},  // decay mode holds 12
        {0x1A, 0x00, 1, 0},   // disabled
        {0x1A, 0x01, 3, 0},   // counter ran out (index 3 loads 1), halt clear
        {0x3A, 0x01, 3, 10},  // ... halt set keeps it sounding
    };
    for (Case c : cases) {
        cpuWrite(0x4000, c.control);
        cpuWrite(Status, c.enables);
        cpuWrite(0x4003, static_cast<uint8_t>(c.lengthIndex << 3));
        apuFrameUpdate();
        apuFrameUpdate();
        EXPECT_EQ(machine.apu.outputLevel[0], c.level) << std::hex << int(c.control);
    }
}

// Bit 4 of $4015 stays set while sample bytes remain: a start reads the first
// byte at once, then one byte per 8 periods of the $4010 rate; the last read
// clears it, up to 8 periods earlier depending on the bit counter's phase.
TEST_F(ApuTest, SampleStatusCountsTheBytesDownInCpuTime) {
    struct Case {
        TimingStandard timing;
        uint8_t rate, length;
        uint32_t period;  // CPU cycles per bit
    };
    const Case cases[] = {
        {TimingNtsc, 0x00, 1, 428}, {TimingNtsc, 0x0F, 4, 54}, {TimingPal, 0x0F, 4, 50}, {TimingPal, 0x07, 2, 198},
    };
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << int(c.rate) << (c.timing == TimingPal ? " PAL" : " NTSC"));
        setTimingMode(c.timing);
        powerOnWithProgram({0xEA});
        const uint64_t start = 1000;
        machine.run.cyclesExecuted = start;
        cpuWrite(0x4010, c.rate);
        cpuWrite(0x4013, c.length);
        cpuWrite(Status, 0x10);
        const uint64_t lastRead = start + uint64_t{128} * c.length * c.period;
        machine.run.cyclesExecuted = lastRead - 8 * c.period - 1;
        EXPECT_EQ(cpuRead(Status) & 0x10, 0x10);
        machine.run.cyclesExecuted = lastRead;
        EXPECT_EQ(cpuRead(Status) & 0x10, 0) << "all " << 16 * c.length + 1 << " bytes read";
    }
}

TEST_F(ApuTest, SampleStatusFollowsStartStopAndLoop) {
    machine.run.cyclesExecuted = 100;
    cpuWrite(0x4013, 0x00);  // one byte: read at once
    cpuWrite(Status, 0x10);
    EXPECT_EQ(cpuRead(Status) & 0x10, 0);

    cpuWrite(0x4013, 0x10);
    cpuWrite(Status, 0x10);
    EXPECT_EQ(cpuRead(Status) & 0x10, 0x10);
    cpuWrite(Status, 0x00);
    EXPECT_EQ(cpuRead(Status) & 0x10, 0) << "clearing bit 4 drops the bytes left";

    cpuWrite(0x4010, 0x4F);  // loop, fastest rate
    cpuWrite(0x4013, 0x00);
    cpuWrite(Status, 0x10);
    machine.run.cyclesExecuted += 100000;
    EXPECT_EQ(cpuRead(Status) & 0x10, 0x10) << "a looping sample never runs out";
}

// Each byte the sample channel reads stalls the CPU for 4 cycles. A busy
// loop beside a looping sample at the fastest rate (a byte every 432 cycles)
// runs the same cycles with fewer instructions: the stall is charged to the
// instruction that brought the channel up to date or to the line the fetch
// fell in.
TEST_F(ApuTest, SampleFetchesStallTheCpuFourCyclesEach) {
    constexpr int SetUpInstructions = 6, SetUpCycles = 3 * 2 + 3 * 4, LoopCycles = 3;
    for (uint8_t enable : {0x00, 0x10}) {
        SCOPED_TRACE(enable ? "sample playing" : "sample off");
        // LDA #$4F / STA $4010 / LDA #0 / STA $4013 / LDA #enable / STA $4015 / JMP *
        powerOnWithProgram({0xA9, 0x4F, 0x8D, 0x10, 0x40, 0xA9, 0x00, 0x8D, 0x13, 0x40, 0xA9, enable, 0x8D, 0x15,
                            0x40, 0x4C, 0x0F, 0x80});
        const uint64_t cyclesBefore = machine.run.cyclesExecuted;
        const uint64_t instructionsBefore = machine.run.instructionsExecuted;
        for (int line = 0; line < 200; ++line) {
            runScanlineInstructions();
            nextScanline();
        }
        const uint64_t cycles = machine.run.cyclesExecuted - cyclesBefore;
        const uint64_t loops = machine.run.instructionsExecuted - instructionsBefore - SetUpInstructions;
        const uint64_t stall = cycles - SetUpCycles - LoopCycles * loops;
        if (!enable) {
            EXPECT_EQ(stall, 0u);
            continue;
        }
        EXPECT_EQ(stall % 4, 0u) << stall;
        EXPECT_NEAR(static_cast<double>(stall / 4), static_cast<double>(cycles) / 432, 2) << cycles << " cycles";
    }
}

// Sample bytes come from the CPU's view as it is when they are read; after
// $FFFF the reader goes on at $8000. A $4013 write with no $4012 write plays
// from $C000.
TEST_F(ApuTest, SampleReaderStaysInsideTheCpuView) {
    machine.run.cyclesExecuted = 100;
    cpuWrite(0x4013, 0x01);
    cpuWrite(Status, 0x10);
    EXPECT_EQ(machine.sound.sample.address, 0xC001);
    cpuWrite(Status, 0x00);
    cpuWrite(0x4010, 0x0F);  // 54 cycles a bit
    cpuWrite(0x4012, 0xFF);
    cpuWrite(0x4013, 0x10);
    cpuWrite(Status, 0x10);
    machine.run.cyclesExecuted += 80 * 8 * 54;
    cpuRead(Status);
    const int read = 257 - machine.sound.sample.bytesRemaining;
    ASSERT_GT(read, 64);
    EXPECT_EQ(machine.sound.sample.address, 0x8000 + read - 64);
}

}  // namespace
}  // namespace varkel::test
