#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/machine/frame_loop.h"
#include "core/record/machine_state.h"
#include "core/machine/run_control.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

using namespace std::chrono_literals;
using platform::FramePacer;

TEST(FramePacer, KeepsFramesOneFrameTimeApart) {
    struct Case {
        int framesPerSecond;
        FramePacer::Duration period;
    };
    for (Case c : {Case{60, 16'666'666ns}, Case{50, 20'000'000ns}}) {
        FramePacer pacer;
        EXPECT_EQ(pacer.delayBeforeFrame(1s, c.framesPerSecond), 0ns) << "the first frame never waits";
        EXPECT_EQ(pacer.delayBeforeFrame(1s + 5ms, c.framesPerSecond), c.period - 5ms);
        // The next frame is due one period after the previous was due, not after it arrived.
        EXPECT_EQ(pacer.delayBeforeFrame(1s + c.period + 1ms, c.framesPerSecond), c.period - 1ms);
    }
}

TEST(FramePacer, SlightlyLateFramesKeepTheCadence) {
    FramePacer pacer;
    pacer.delayBeforeFrame(0ms, 50);
    EXPECT_EQ(pacer.delayBeforeFrame(25ms, 50), 0ns);  // due at 20 ms, 5 ms late
    EXPECT_EQ(pacer.delayBeforeFrame(30ms, 50), 10ms) << "due at 40 ms";
}

TEST(FramePacer, AFrameLateByMoreThanAFrameStartsANewSchedule) {
    FramePacer pacer;
    pacer.delayBeforeFrame(0ms, 50);
    EXPECT_EQ(pacer.delayBeforeFrame(500ms, 50), 0ns);
    EXPECT_EQ(pacer.delayBeforeFrame(505ms, 50), 15ms) << "no burst of frames to catch up";
    pacer.restart();
    EXPECT_EQ(pacer.delayBeforeFrame(506ms, 50), 0ns);
}

class FramePacing : public MachineTest {};

TEST_F(FramePacing, EachVBlankLineAsksTheHostToPaceAtTheModesRateBeforeItsPump) {
    powerOnWithProgram({0x4C, 0x00, 0x80});  // JMP $8000
    for (auto [mode, rate] : {std::pair{TimingNtsc, 60}, std::pair{TimingPal, 50}}) {
        setTimingMode(mode);
        const uint64_t pacesBefore = host.paceCount;
        int frames = 0;
        host.onPump = [&] {
            EXPECT_EQ(host.paceCount, pacesBefore + ++frames) << "one pace per frame, before its pump";
            EXPECT_EQ(host.pacedFramesPerSecond, rate);
            if (frames == 3) machine.run.running = 0;
        };
        machine.run.running = 1;
        runCpu();
        EXPECT_EQ(frames, 3);
    }
}

}  // namespace
}  // namespace varkel::test
