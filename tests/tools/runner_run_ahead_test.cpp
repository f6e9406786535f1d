#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/headless_run.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

// press_backdrop.nes paints its backdrop from the frame its NMI first sees A,
// a new colour every frame after, and starts a tone.
const std::string Cartridge = std::string(VARKEL_CARTRIDGES_DIR) + "/press_backdrop.nes";
constexpr long PressFrame = 10;
// The frames from the press to the first picture that shows it, run-ahead off.
constexpr long PictureLag = 1;

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

struct Outcome {
    std::string crc;     // of the shown picture
    std::string state;   // the real machine's state file
    std::string sound;   // and its WAV
};

Outcome runFor(const TempDir& dir, long frames, int runAhead, int skip = 1) {
    const std::string state = dir.path("run.state").string(), wav = dir.path("run.wav").string();
    // A press must lie within the run: a shorter run ends before it.
    const std::string press = frames >= PressFrame ? " --press " + std::to_string(PressFrame) + ":a" : "";
    const RunResult result = runHeadless(Cartridge + " --frames " + std::to_string(frames) + press + " --run-ahead " +
                                         std::to_string(runAhead) + " --skip " + std::to_string(skip) +
                                         " --save-state " + state + " --wav " + wav);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const size_t at = result.output.find("crc32=");
    return {at == std::string::npos ? result.output : result.output.substr(at, 14), fileBytes(state), fileBytes(wav)};
}

// With N frames of run-ahead the press shows N frames sooner, but never
// before the frame the press came in; each shown picture is the one the
// console draws N frames later; and the console itself ends where it ends
// without run-ahead: the same state file and the same sound.
TEST(RunnerRunAheadTest, ShowsThePressSoonerAndLeavesTheConsoleAlone) {
    TempDir dir;
    const Outcome beforePress = runFor(dir, PressFrame - 1, 0);
    struct Case {
        int runAhead;
        long firstChangedFrame;
    };
    const Case cases[] = {{0, PressFrame + PictureLag}, {1, PressFrame}, {2, PressFrame}, {4, PressFrame}};
    for (const Case& c : cases) {
        long firstChanged = PressFrame - 1;
        while (firstChanged <= PressFrame + PictureLag && runFor(dir, firstChanged, c.runAhead).crc == beforePress.crc) {
            ++firstChanged;
        }
        EXPECT_EQ(firstChanged, c.firstChangedFrame) << "run-ahead " << c.runAhead;

        const long frames = PressFrame + 2;
        const Outcome ahead = runFor(dir, frames, c.runAhead);
        const Outcome real = runFor(dir, frames, 0);
        const Outcome later = runFor(dir, frames + c.runAhead, 0);
        EXPECT_EQ(ahead.crc, later.crc) << "run-ahead " << c.runAhead;
        EXPECT_EQ(ahead.state, real.state) << "run-ahead " << c.runAhead;
        EXPECT_EQ(ahead.sound, real.sound) << "run-ahead " << c.runAhead;
    }
}

// A skipped frame runs no hidden frames, and the console still ends as without run-ahead.
TEST(RunnerRunAheadTest, KeepsTheConsoleUnderFrameSkip) {
    TempDir dir;
    const Outcome ahead = runFor(dir, PressFrame + 5, 2, 3);
    const Outcome real = runFor(dir, PressFrame + 5, 0, 3);
    EXPECT_EQ(ahead.state, real.state);
    EXPECT_EQ(ahead.sound, real.sound);
}

}  // namespace
}  // namespace varkel::test
