#include <gtest/gtest.h>

#include "core/apu/apu.h"
#include "core/cpu/cpu_bus.h"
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

TEST_F(ApuTest, StatusShowsTheCountersAndTheOtherEnables) {
    struct Case {
        uint8_t enables;
        uint16_t lengthRegister;  // 0: none loaded
        uint8_t status;
    };
    const Case cases[] = {
        {0x1C, 0, 0x1C}, {0xFF, 0, 0x1C}, {0x00, 0x4003, 0x01}, {0x00, 0x4007, 0x02}, {0x1F, 0x4007, 0x1E},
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

// $4012 = $FF starts the copy at $FFC0; $4013 = $FF asks for 4080 bytes.
TEST_F(ApuTest, ASampleCopyStopsAtTheEndOfTheAddressSpace) {
    struct Case {
        uint8_t address, length;
        int copied;
    };
    for (Case c : {Case{0xFF, 0xFF, 64}, Case{0x10, 0x02, 32}}) {
        std::fill(std::begin(machine.apu.dmcSamples), std::end(machine.apu.dmcSamples), 0xEE);
        uint16_t start = static_cast<uint16_t>(0xC000 + 64 * c.address);
        for (int i = 0; i < 0x10000 - start; ++i) machine.bus.PrgView[start - 0x8000 + i] = static_cast<uint8_t>(i | 1);
        cpuWrite(0x4013, c.length);
        cpuWrite(0x4012, c.address);
        EXPECT_EQ(machine.apu.dmcSampleAddress, start);
        EXPECT_EQ(machine.apu.dmcLength, 128 * c.length + 1);
        for (int i = 0; i < SampleBufferSize; ++i) {
            uint8_t expected = i < c.copied ? static_cast<uint8_t>(i | 1) : 0;
            ASSERT_EQ(machine.apu.dmcSamples[i], expected) << "byte " << i << " of a copy from " << std::hex << start;
        }
    }
}

}  // namespace
}  // namespace varkel::test
