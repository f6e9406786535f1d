#include <gtest/gtest.h>

#include "core/cpu/cpu.h"
#include "core/machine/frame_loop.h"
#include "core/machine/frame_skip.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

// NTSC; the counter stands still unless a test moves it, and counts
// `counterFrequency` per second.
class FrameSkipTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        host.counterValue = 1000;
        machine.frame.previousReading = 1000;
    }

    // One measurement after `elapsed` counts, with the frequency chosen so
    // that the measured rate comes out as `rate` (30 frames over 30 counts).
    void measureAt(int32_t rate) {
        machine.frame.counterFrequency = static_cast<uint64_t>(rate);
        *host.counterValue += 30;
        for (int i = 0; i < 30; ++i) measureFrameRate();
    }
    static void runFrames(int frames) {
        for (int lines = 0; lines < 262 * frames; ++lines) {
            runScanlineInstructions();
            nextScanline();
        }
    }
};

TEST_F(FrameSkipTest, OneFrameInKIsDrawn) {
    for (int skip : {1, 3}) {
        machine.frame.frameSkip = skip;
        powerOnWithProgram({0x4C, 0x00, 0x80});  // JMP $8000
        runFrames(1);  // up to the first frame start
        host.pictureCount = 0;
        runFrames(12);
        EXPECT_EQ(host.pictureCount, 12u / skip) << "skip " << skip;
    }
}

TEST_F(FrameSkipTest, AutomaticModeKeepsTheRateInsideItsBand) {
    struct BandCase {
        int32_t rate, skipBefore, maximum, skipAfter;
    } const cases[] = {
        {69, 3, 5, 2}, {68, 3, 5, 3}, {52, 3, 5, 3}, {51, 3, 5, 4}, {69, 1, 5, 1},
        {51, 5, 5, 5}, {60, 9, 5, 5},  // a skip above the maximum comes down even inside the band
    };
    machine.settings.automaticFrameSkip = 1;
    for (const BandCase& c : cases) {
        machine.frame.frameSkip = c.skipBefore;
        machine.settings.maxFrameSkip = c.maximum;
        measureAt(c.rate);
        EXPECT_EQ(machine.frame.frameSkip, c.skipAfter) << "rate " << c.rate << ", skip " << c.skipBefore;
        EXPECT_EQ(host.frameSkipControl, c.skipAfter);
        EXPECT_EQ(host.caption, "Varkel - FPS: " + std::to_string(c.rate) + ", Skip: " + std::to_string(c.skipAfter));
    }
}

TEST_F(FrameSkipTest, ManualModeOnlyReportsAndPutsTheControlBack) {
    machine.frame.frameSkip = 4;
    host.frameSkipControl = 9;
    measureAt(20);
    EXPECT_EQ(machine.frame.frameSkip, 4);
    EXPECT_EQ(host.frameSkipControl, 4);
    EXPECT_EQ(host.caption, "Varkel - FPS: 20, Skip: 4");
}

TEST_F(FrameSkipTest, MeasuresEveryHalfTargetOfFrames) {
    machine.frame.counterFrequency = 1;
    for (TimingStandard timing : {TimingNtsc, TimingPal}) {
        setTimingMode(timing);
        const int half = timing == TimingNtsc ? 30 : 25;
        machine.frame.framesSinceMeasurement = 0;
        for (int frame = 1; frame <= half; ++frame) {
            host.caption.clear();
            *host.counterValue += 1;
            measureFrameRate();
            EXPECT_EQ(!host.caption.empty(), frame == half) << "frame " << frame;
        }
    }
}

TEST_F(FrameSkipTest, ANanosecondCounterIsMeasuredWithoutOverflow) {
    machine.frame.counterFrequency = 1'000'000'000;
    *host.counterValue += 250'000'000;  // 30 frames in a quarter second
    for (int i = 0; i < 30; ++i) measureFrameRate();
    EXPECT_EQ(machine.frame.measuredRate, 120);
}

// Held to real time, the measured rate sits at the target; the automatic mode
// looks at the time spent working, so spare time lowers the skip, while the
// caption keeps the real rate.
TEST_F(FrameSkipTest, AutomaticModeLeavesTheHostsWaitsOut) {
    machine.settings.automaticFrameSkip = 1;
    machine.settings.maxFrameSkip = 5;
    struct PacedCase {
        uint64_t waited;  // of the 30 counts of a measurement at 60 frames per second
        int32_t skipAfter;
    } const cases[] = {{0, 3}, {6, 2}, {29, 2}, {30, 2}};
    powerOnWithProgram({0x4C, 0x00, 0x80});  // JMP $8000
    host.waitPerPace = 7;
    runFrames(2);
    EXPECT_EQ(machine.frame.pacedCounts, 14u) << "every frame's wait is added up";
    for (const PacedCase& c : cases) {
        machine.frame.frameSkip = 3;
        machine.frame.pacedCounts = c.waited;
        measureAt(60);
        EXPECT_EQ(machine.frame.frameSkip, c.skipAfter) << c.waited << " counts waited";
        EXPECT_EQ(host.caption, "Varkel - FPS: 60, Skip: " + std::to_string(c.skipAfter));
        EXPECT_EQ(machine.frame.pacedCounts, 0u);
    }
}

// Live sound running dry says the machine is behind, however fast the frames
// seem: the skip rises, and falls again only after four measurements (two
// seconds) without an underrun. The manual mode only keeps count.
TEST_F(FrameSkipTest, SoundUnderrunsRaiseTheSkipAndHoldItUp) {
    struct Measurement {
        const char* what;
        unsigned underrunsAdded;
        int32_t rate;
        int32_t skipAfter;
    } const measurements[] = {
        {"an underrun at a rate inside the band", 1, 60, 2},
        {"two more at a rate above it", 2, 75, 3},
        {"calm 1 of 4", 0, 75, 3},
        {"calm 2 of 4", 0, 75, 3},
        {"calm 3 of 4", 0, 75, 3},
        {"calm 4 of 4", 0, 75, 3},
        {"calm and fast", 0, 75, 2},
        {"an underrun", 1, 60, 3},
        {"an underrun at the maximum", 1, 60, 3},
    };
    machine.settings.automaticFrameSkip = 1;
    machine.settings.maxFrameSkip = 3;
    machine.frame.frameSkip = 1;
    for (const Measurement& m : measurements) {
        host.soundUnderruns += m.underrunsAdded;
        measureAt(m.rate);
        EXPECT_EQ(machine.frame.frameSkip, m.skipAfter) << m.what;
    }
    machine.settings.automaticFrameSkip = 0;
    host.soundUnderruns += 1;
    measureAt(60);
    EXPECT_EQ(machine.frame.frameSkip, 3) << "the manual mode";
}

// Two readings within one tick of a coarse counter: nothing is divided, the
// skip and caption stay, and the next frame measures again.
TEST_F(FrameSkipTest, ZeroElapsedCountsSkipTheMeasurement) {
    machine.settings.automaticFrameSkip = 1;
    machine.settings.maxFrameSkip = 5;
    machine.frame.frameSkip = 2;
    machine.frame.counterFrequency = 60;
    host.caption = "before";
    for (int i = 0; i < 30; ++i) measureFrameRate();
    EXPECT_EQ(machine.frame.frameSkip, 2);
    EXPECT_EQ(host.caption, "before");
    *host.counterValue += 30;
    measureFrameRate();
    EXPECT_EQ(host.caption, "Varkel - FPS: 60, Skip: 2");
    EXPECT_EQ(machine.frame.framesSinceMeasurement, 0);
}

}  // namespace
}  // namespace varkel::test
