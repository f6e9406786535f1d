#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/cartridge_file.h"
#include "tests/support/headless_run.h"
#include "tests/support/machine_fixture.h"
#include "tools/runner_options.h"

namespace varkel::test {
namespace {

TEST(RunnerOptionsTest, ParsesKnownOptionsAndRefusesTheRest) {
    std::string error;
    const char* good[] = {"varkel-headless", "game.nes", "--frames", "5", "--pal", "--bench", "--present"};
    auto options = runner::parseArguments(7, good, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->cartridge, "game.nes");
    EXPECT_EQ(options->frames, 5);
    EXPECT_TRUE(options->pal && options->bench && options->present);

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
    // Presenting makes the display's format as well; what the run reports stays the same.
    for (const char* depth : {"1", "2", "3", "4"}) {
        RunResult presented = runHeadless(dir.path("loop.nes").string() + " --frames 10 --present --depth " + depth);
        EXPECT_EQ(presented.output, run.output) << "depth " << depth;
    }

    CartridgeFile unsupported;
    unsupported.mapper(255);
    unsupported.write(dir.path("m255.nes"));
    run = runHeadless(dir.path("m255.nes").string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("This game's mapper is not supported (255)!"), std::string::npos) << run.output;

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

// A battery cartridge that stores $5A at $6000, then loops.
void writeSavingCartridge(const std::filesystem::path& path) {
    CartridgeFile saving;
    saving.flags(0x02);
    saving.prg.assign(16384, 0);
    const uint8_t program[] = {0xA9, 0x5A, 0x8D, 0x00, 0x60, 0x4C, 0x05, 0x80};  // LDA #$5A, STA $6000, JMP *
    std::copy(std::begin(program), std::end(program), saving.prg.begin());
    saving.prg[0x3FFD] = 0x80;  // reset vector $8000
    saving.write(path);
}

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> folderContents(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The file-size limit stands in for a full disk: writes past 4 KB fail. The
// old save must come through whole, with no temporary file left, and the
// runner must say so and fail.
TEST(RunnerTest, SaveThatCannotBeWrittenLeavesTheOldOneAndFails) {
    TempDir dir;
    writeSavingCartridge(dir.path("game.nes"));
    const std::vector<uint8_t> old(100, 0x11);
    std::ofstream(dir.path("game.sav"), std::ios::binary).write(reinterpret_cast<const char*>(old.data()), 100);
    RunResult run = runHeadless(dir.path("game.nes").string() + " --frames 3", "trap '' XFSZ; ulimit -f 8;");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("could not be saved"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("keeps what it held"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("could not be saved"), run.output.rfind("could not be saved")) << "said once:\n"
                                                                                             << run.output;
    EXPECT_EQ(fileBytes(dir.path("game.sav")), old);
    EXPECT_EQ(folderContents(dir.path("")), (std::vector<std::string>{"game.nes", "game.sav"}));
}

// SIGTERM, SIGINT and SIGHUP end a run as File/Exit does: the battery RAM is
// saved, and the exit status tells the shell which signal it was.
TEST(RunnerTest, ExitSignalsSaveTheBatteryRamAndEndTheRun) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        TempDir dir;
        writeSavingCartridge(dir.path("game.nes"));
        const std::string log = dir.path("log.txt").string();
        pid_t child = fork();
        if (child == 0) {
            std::freopen(log.c_str(), "w", stdout);
            dup2(fileno(stdout), STDERR_FILENO);
            execl(VARKEL_HEADLESS_PATH, VARKEL_HEADLESS_PATH, dir.path("game.nes").c_str(), "--frames", "100000000",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(child, 0);
        // The save file appears at load, after the handlers are in place.
        for (int i = 0; i < 3000 && !std::filesystem::exists(dir.path("game.sav")); ++i) usleep(10000);
        kill(child, signal);
        int status = 0;
        int waited = 0;
        for (int i = 0; i < 3000 && (waited = waitpid(child, &status, WNOHANG)) == 0; ++i) usleep(10000);
        if (waited == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "signal " << signal << " did not end the run";
        }
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(fileBytes(dir.path("game.sav")).at(0), 0x5A) << "signal " << signal;
        std::ifstream logFile(log);
        const std::string output{std::istreambuf_iterator<char>(logFile), {}};
        EXPECT_NE(output.find("stopped by signal " + std::to_string(signal)), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace varkel::test
