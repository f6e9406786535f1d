#include <gtest/gtest.h>

#include "core/cpu/cpu.h"
#include "core/cpu/cpu_bus.h"
#include "core/machine/frame_loop.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

class FrameLoopTest : public MachineTest {
protected:
    // A main loop that spins at $8000 and an NMI handler at $8010 that counts in $20.
    void SetUp() override {
        MachineTest::SetUp();
        powerOnWithProgram({0x4C, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE6, 0x20, 0x40});
        machine.bus.PrgView[0x7FFA] = 0x10;
        machine.bus.PrgView[0x7FFB] = 0x80;
    }
    void runLines(int lines) {
        for (int i = 0; i < lines; ++i) {
            runScanlineInstructions();
            nextScanline();
        }
    }
};

TEST_F(FrameLoopTest, NmiComesOncePerFrameOfTheTimingMode) {
    for (auto [mode, lines] : {std::pair{TimingNtsc, 262}, std::pair{TimingPal, 312}}) {
        setTimingMode(mode);
        poke(0x0020, {0});
        machine.frame.scanline = 0;
        machine.ppu.nmiOnVblank = 1;
        runLines(3 * lines);
        EXPECT_EQ(cpuRead(0x0020), 3) << lines;
        EXPECT_EQ(machine.frame.scanline, 0);
    }
}

TEST_F(FrameLoopTest, VblankIsRaisedAtLine240AndOnlyThePeriodEndsAtTheWrap) {
    runLines(240);
    EXPECT_EQ(machine.ppu.vblank, 1);
    EXPECT_EQ(machine.ppu.vblankPeriod, 1);
    EXPECT_EQ(cpuRead(0x0020), 0) << "no NMI while it is disabled";
    runLines(22);
    EXPECT_EQ(machine.frame.scanline, 0);
    EXPECT_EQ(machine.ppu.vblankPeriod, 0);
    EXPECT_EQ(machine.ppu.vblank, 1);
}

TEST_F(FrameLoopTest, TheNextLineOwesTheOvershootOfTheLast) {
    struct BudgetCase {
        int8_t leftAtLineEnd;
        int8_t nextBudget;
    } const cases[] = {{0, 113}, {-2, 111}, {-6, 107}, {-128, -15}, {1, 113}, {127, 113}};
    for (const BudgetCase& c : cases) {
        machine.run.cyclesLeft = c.leftAtLineEnd;
        nextScanline();
        EXPECT_EQ(machine.run.cyclesLeft, c.nextBudget) << int(c.leftAtLineEnd) << " left";
    }
}

TEST_F(FrameLoopTest, BothTimingsHave113CyclesALine) {
    setTimingMode(TimingPal);
    EXPECT_EQ(machine.timing.cyclesPerScanline, 113);
    setTimingMode(static_cast<TimingStandard>(7));
    EXPECT_EQ(machine.timing.linesPerFrame, 312) << "other modes change nothing";
}

TEST_F(FrameLoopTest, SwitchingToNtscDuringPalVblankEndsTheFrameAt262) {
    setTimingMode(TimingPal);
    host.onPump = [] { setTimingMode(TimingNtsc); };
    runLines(240);
    host.onPump = nullptr;
    runLines(22);
    EXPECT_EQ(machine.frame.scanline, 0);
}

TEST_F(FrameLoopTest, RenderLineFollowsTheScanlineUnlessAnAddressWriteMovedIt) {
    runLines(5);
    EXPECT_EQ(machine.ppu.renderLine, 5);
    machine.ppu.renderLineFromAddress = 1;
    machine.ppu.renderLine = 100;
    runLines(2);
    EXPECT_EQ(machine.ppu.renderLine, 102);
}

}  // namespace
}  // namespace varkel::test
