#include <gtest/gtest.h>

#include <string>

#include "tests/state/state_fixture.h"
#include "tests/support/headless_run.h"

namespace varkel::test {
namespace {

std::string crcOf(const std::string& output) {
    const size_t at = output.find("crc32=");
    return at == std::string::npos ? output : output.substr(at, 14);
}

// 40 frames, saved, then 60 from the state end on the picture of 100 frames
// run straight; a state that cannot be used ends the run with exit 2.
TEST(RunnerStateTest, ContinuesFromASavedStateAndRefusesAnUnusableOne) {
    TempDir dir;
    const std::string game = dir.path("game.nes").string(), other = dir.path("other.nes").string();
    const std::string state = dir.path("game.state").string();
    writeBoardProgram({"game", 4, {0x8000, 0x8001, 0xC000, 0xC001, 0xE001}}, game);
    writeBoardProgram({"other", 2, {0x8000}}, other);

    const RunResult straight = runHeadless(game + " --frames 100");
    ASSERT_EQ(straight.exitCode, 0) << straight.output;
    ASSERT_EQ(runHeadless(game + " --frames 40 --save-state " + state).exitCode, 0);
    const RunResult resumed = runHeadless(game + " --frames 60 --load-state " + state);
    ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
    EXPECT_EQ(crcOf(resumed.output), crcOf(straight.output));

    // The state's CPU clock goes on from where it was; the benchmark counts this run's cycles only.
    const RunResult bench = runHeadless(game + " --frames 60 --load-state " + state + " --bench");
    const size_t perFrame = bench.output.find(" CPU cycles a frame");
    ASSERT_NE(perFrame, std::string::npos) << bench.output;
    const double cyclesAFrame = std::stod(bench.output.substr(bench.output.rfind(", ", perFrame) + 2));
    EXPECT_NEAR(cyclesAFrame, 262 * 113, 200) << bench.output;

    const RunResult foreign = runHeadless(other + " --load-state " + state);
    EXPECT_EQ(foreign.exitCode, 2);
    EXPECT_NE(foreign.output.find("This state belongs to another cartridge."), std::string::npos) << foreign.output;
    const RunResult missing = runHeadless(game + " --load-state " + dir.path("none.state").string());
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("cannot be opened"), std::string::npos) << missing.output;
    const RunResult unwritable = runHeadless(game + " --frames 1 --save-state " + dir.path("no/such/folder").string());
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_NE(unwritable.output.find("could not be written"), std::string::npos) << unwritable.output;
}

}  // namespace
}  // namespace varkel::test
