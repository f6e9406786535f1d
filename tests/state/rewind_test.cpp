#include "core/state/rewind.h"

#include <array>
#include <vector>

#include "core/record/machine_state.h"
#include "core/machine/state_commands.h"
#include "tests/state/state_fixture.h"

namespace varkel::test {
namespace {

class RewindTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        const std::filesystem::path game = dir.path("game.nes");
        writeBoardProgram({"game", 4, {0x8000, 0x8001, 0xA000, 0xC000, 0xC001, 0xE001}}, game);
        loadCopy(game);
    }
    void TearDown() override {
        setRewinding(false);
        setRewindRecording(true);
        StateTest::TearDown();
    }

    // Plays `frames` frames, then holds the rewind key for `back` frames and
    // lets go for `after` more. The pictures of every frame, in order.
    std::vector<uint32_t> playRewindPlay(long frames, long back, long after) {
        return runRecording(frames + back + after, [&](long done) {
            if (done == frames) setRewinding(true);
            if (done == frames + back) setRewinding(false);
        });
    }
};

// Five seconds of play, two seconds back: each frame on the way shows the
// picture that frame showed the first time, the last one the picture of two
// seconds before; let go, the game plays on from there as it did then.
TEST_F(RewindTest, GoesBackFrameByFrameAndPlaysOnFromThere) {
    constexpr long Play = 300, Back = 120, After = 30;
    const std::vector<uint32_t> pictures = playRewindPlay(Play, Back, After);
    auto picture = [&](long frame) { return pictures[frame - 1]; };
    for (long step = 1; step <= Back; ++step) {
        ASSERT_EQ(picture(Play + step), picture(Play - step)) << "step " << step << " back";
    }
    EXPECT_EQ(picture(Play + Back), picture(Play - Back));
    for (long frame = 1; frame <= After; ++frame) {
        ASSERT_EQ(picture(Play + Back + frame), picture(Play - Back + frame)) << frame << " frames on";
    }
}

// The way back is ten seconds long; holding the key longer stays at its start.
TEST_F(RewindTest, GoesBackTenSecondsAtMost) {
    constexpr long Play = 700, Back = 620;
    const std::vector<uint32_t> pictures = playRewindPlay(Play, Back, 0);
    EXPECT_EQ(pictures[Play + 600 - 1], pictures[Play - 600 - 1]);
    EXPECT_EQ(pictures.back(), pictures[Play - 600 - 1]);
}

// Differences of about 2 KB a frame for 3,000 frames go round the ring
// several times, from its start again long before its end; the last ten
// seconds must come back byte for byte all the same.
TEST_F(RewindTest, TheLastTenSecondsSurviveTheRingGoingRound) {
    constexpr int Frames = 3000, Back = 600;
    using Ram = std::array<uint8_t, sizeof machine.bus.WorkRam>;
    std::vector<Ram> recorded;
    uint32_t seed = 12345;
    for (int frame = 0; frame < Frames; ++frame) {
        for (uint8_t& byte : machine.bus.WorkRam) byte = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
        recorded.push_back(std::to_array(machine.bus.WorkRam));
        recordRewindFrame();
    }
    ASSERT_EQ(rewindFramesHeld(), Back + 1);
    for (int step = 1; step <= Back; ++step) {
        ASSERT_TRUE(stepRewindBack()) << "step " << step;
        ASSERT_EQ(std::to_array(machine.bus.WorkRam), recorded[Frames - 1 - step]) << "step " << step << " back";
    }
    EXPECT_FALSE(stepRewindBack());
}

// A program without rewind turns the recording off and nothing is held;
// turned on again, the frames from then on are.
TEST_F(RewindTest, RecordingOffHoldsNothing) {
    setRewindRecording(false);
    runRecording(30);
    EXPECT_EQ(rewindFramesHeld(), 0);
    setRewindRecording(true);
    runRecording(5);
    EXPECT_EQ(rewindFramesHeld(), 5);
}

// A power-on (as every cartridge load does) starts a new history.
TEST_F(RewindTest, APowerOnForgetsThePast) {
    runRecording(30);
    EXPECT_GT(rewindFramesHeld(), 1);
    host.dialogAnswer = dir.path("game.nes").string();
    loadCopy(dir.path("game.nes"));
    EXPECT_EQ(rewindFramesHeld(), 0);
}

}  // namespace
}  // namespace varkel::test
