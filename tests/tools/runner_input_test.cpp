#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/support/machine_fixture.h"
#include "tools/press_schedule.h"
#include "tools/runner_options.h"

namespace varkel::test {
namespace {

std::optional<runner::RunnerOptions> parse(std::vector<const char*> arguments, std::string& error) {
    arguments.insert(arguments.begin(), {"varkel-headless", "game.nes"});
    return runner::parseArguments(static_cast<int>(arguments.size()), arguments.data(), error);
}

TEST(RunnerInputOptions, ParsesPressesCodesAndThePort2Device) {
    std::string error;
    auto options = parse({"--press", "30:start", "--press", "0:a+right+b:12", "--genie", "sxiopo", "--genie",
                          "GXSXGKSV", "--port2", "paddle"},
                         error);
    ASSERT_TRUE(options) << error;
    ASSERT_EQ(options->presses.size(), 2u);
    EXPECT_EQ(options->presses[0].frame, 30);
    EXPECT_EQ(options->presses[0].buttons, 0x08);
    EXPECT_EQ(options->presses[0].frames, 1);
    EXPECT_EQ(options->presses[1].frame, 0);
    EXPECT_EQ(options->presses[1].buttons, 0x83);
    EXPECT_EQ(options->presses[1].frames, 12);
    EXPECT_EQ(options->genieCodes, (std::vector<std::string>{"sxiopo", "GXSXGKSV"}));
    EXPECT_EQ(options->port2, DevicePaddle);
}

TEST(RunnerInputOptions, RefusesMalformedValues) {
    const std::vector<std::vector<const char*>> bad = {
        {"--press", "30"},       {"--press", "30:"},       {"--press", "x:a"},       {"--press", "30:a:0"},
        {"--press", "30:a:"},    {"--press", "30:a:2:4"},  {"--press", "30:a++b"},   {"--press", "30:A"},
        {"--press", "30:turbo"}, {"--port2", "mouse"},     {"--press", "-1:a"},       {"--press", "30:a+"},
        {"--press", "30:+"},     {"--press", "30:b+:2"},
    };
    for (const auto& arguments : bad) {
        std::string error;
        EXPECT_FALSE(parse(arguments, error)) << arguments[0] << " " << arguments[1];
        EXPECT_NE(error.find("bad value"), std::string::npos) << error;
    }
}

// A press must start and last within the run, whichever option comes first;
// numbers near the 64-bit limit are refused, not wrapped.
TEST(RunnerInputOptions, RefusesPressesPastTheRun) {
    struct Case {
        std::vector<const char*> arguments;
        bool accepted;
    };
    const Case cases[] = {
        {{"--frames", "100", "--press", "100:a"}, true},
        {{"--press", "40:a:60"}, true},  // the default run is 60 frames
        {{"--press", "61:a"}, false},
        {{"--press", "10:a:61"}, false},
        {{"--press", "10:a", "--frames", "9"}, false},
        {{"--frames", "100", "--press", "9223372036854775807:a:9223372036854775807"}, false},
        {{"--frames", "9223372036854775807", "--press", "9223372036854775807:a:9223372036854775807"}, true},
    };
    for (const Case& c : cases) {
        std::string error;
        std::string shown;
        for (const char* argument : c.arguments) shown += std::string(argument) + " ";
        EXPECT_EQ(parse(c.arguments, error).has_value(), c.accepted) << shown;
        if (!c.accepted) {
            EXPECT_NE(error.find("past the run"), std::string::npos) << error;
        }
    }
}

using PressScheduleTest = MachineTest;

// A press lands at its frame's pump and is released COUNT frames later;
// pumps within a frame (undefined opcodes, the stop's drain) play nothing again.
TEST_F(PressScheduleTest, HoldsButtonsFromTheirFrameForTheirCount) {
    runner::PressSchedule schedule({{0, 0x01, 2}, {3, 0x82, 1}, {4, 0x80, 2}});
    const uint8_t* latches = machine.input.ports[0].latches;
    struct Expect {
        long frame;
        uint8_t a, b, right;
    };
    const Expect timeline[] = {{0, 1, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}, {3, 0, 1, 1},
                               {3, 0, 1, 1}, {4, 0, 0, 1}, {5, 0, 0, 1}, {6, 0, 0, 0}};
    for (Expect e : timeline) {
        schedule.playUpTo(e.frame);
        EXPECT_EQ(latches[0], e.a) << "A at frame " << e.frame;
        EXPECT_EQ(latches[1], e.b) << "B at frame " << e.frame;
        EXPECT_EQ(latches[7], e.right) << "Right at frame " << e.frame;
    }
}

// The release frame of a press held to the 64-bit limit is never computed by adding.
TEST_F(PressScheduleTest, HoldsAPressOfTheLongestCountWithoutOverflow) {
    const long longest = std::numeric_limits<long>::max();
    runner::PressSchedule schedule({{longest - 1, 0x01, longest}, {0, 0x02, longest}});
    schedule.playUpTo(3);
    EXPECT_EQ(machine.input.ports[0].latches[1], 1);
}

TEST_F(PressScheduleTest, UsesTheBindingsInForce) {
    machine.settings.KeyBindings[3] = 0x51;  // Start on Q
    runner::PressSchedule schedule({{0, 0x08, 1}});
    schedule.playUpTo(0);
    EXPECT_EQ(machine.input.ports[0].latches[3], 1);
}

}  // namespace
}  // namespace varkel::test
