#include <gtest/gtest.h>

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

}  // namespace
}  // namespace varkel::test
