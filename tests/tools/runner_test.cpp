#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sys/wait.h>

#include "tests/support/cartridge_file.h"
#include "tests/support/machine_fixture.h"
#include "tools/runner_options.h"

namespace varkel::test {
namespace {

struct RunResult {
    int exitCode;
    std::string output;  // stdout and stderr together
};

RunResult runHeadless(const std::string& arguments) {
    std::string command = std::string(VARKEL_HEADLESS_PATH) + " " + arguments + " 2>&1";
    RunResult result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 256> chunk;
    while (size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe)) result.output.append(chunk.data(), got);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(RunnerOptionsTest, ParsesKnownOptionsAndRefusesTheRest) {
    std::string error;
    const char* good[] = {"varkel-headless", "game.nes", "--frames", "5", "--pal", "--bench"};
    auto options = runner::parseArguments(6, good, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->cartridge, "game.nes");
    EXPECT_EQ(options->frames, 5);
    EXPECT_TRUE(options->pal && options->bench);

    const std::vector<std::vector<const char*>> bad = {
        {"varkel-headless"},
        {"varkel-headless", "game.nes", "--frames"},
        {"varkel-headless", "game.nes", "--frames", "-3"},
        {"varkel-headless", "game.nes", "--frames", "5x"},
        {"varkel-headless", "game.nes", "--colour"},
        {"varkel-headless", "a.nes", "b.nes"},
    };
    for (const auto& argv : bad) {
        EXPECT_FALSE(runner::parseArguments(static_cast<int>(argv.size()), argv.data(), error)) << argv.back();
    }
}

TEST(RunnerTest, RunsFramesAndRefusesWhatItCannotLoad) {
    TempDir dir;
    CartridgeFile loop;
    loop.prg.assign(16384, 0);
    loop.prg[0] = 0x4C;  // JMP $8000
    loop.prg[2] = 0x80;
    loop.prg[0x3FFD] = 0x80;  // reset vector $8000
    loop.write(dir.path("loop.nes"));
    RunResult run = runHeadless(dir.path("loop.nes").string() + " --frames 10");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("frames=10"), std::string::npos) << run.output;

    CartridgeFile unsupported;
    unsupported.mapper(28);
    unsupported.write(dir.path("m28.nes"));
    run = runHeadless(dir.path("m28.nes").string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("This game's mapper is not supported (28)!"), std::string::npos) << run.output;

    run = runHeadless(dir.path("absent.nes").string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("cannot be opened"), std::string::npos) << run.output;

    run = runHeadless("--frames 3");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("usage:"), std::string::npos) << run.output;
}

// The program strobes port 1 and loops two instructions longer while A is
// held, so the instruction count shows whether a press reached it. The code
// AAAETA turns its AND #1 at $800D into AND #0, which hides A again.
TEST(RunnerTest, PressesReachTheGameAndGenieCodesPatchIt) {
    TempDir dir;
    CartridgeFile poll;
    poll.prg.assign(16384, 0);
    const uint8_t program[] = {0xA9, 0x01, 0x8D, 0x16, 0x40, 0xA9, 0x00, 0x8D, 0x16, 0x40,  // strobe $4016
                               0xAD, 0x16, 0x40, 0x29, 0x01, 0xF0, 0xEF,                    // A? else again
                               0xEA, 0x4C, 0x00, 0x80};                                     // NOP, again
    std::copy(std::begin(program), std::end(program), poll.prg.begin());
    poll.prg[0x3FFD] = 0x80;  // reset vector $8000
    poll.write(dir.path("poll.nes"));
    auto instructions = [&](const std::string& options) {
        RunResult run = runHeadless(dir.path("poll.nes").string() + " --frames 30 " + options);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        size_t at = run.output.find("instructions=");
        return at == std::string::npos ? run.output : run.output.substr(at, run.output.find(' ', at) - at);
    };
    const std::string idle = instructions("");
    EXPECT_NE(instructions("--press 3:a:20"), idle);
    EXPECT_NE(instructions("--press 0:start+a"), idle) << "frame 0 presses before the run";
    EXPECT_EQ(instructions("--press 3:b+start:20 --port2 paddle"), idle) << "only A changes the loop";
    EXPECT_EQ(instructions("--press 3:a:20 --genie aaaeta"), idle);

    RunResult run = runHeadless(dir.path("poll.nes").string() + " --genie AAAET");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("1 of 1 given are not usable"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace varkel::test
