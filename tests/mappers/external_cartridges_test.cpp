#include <sys/wait.h>

#include <cstdlib>
#include <set>

#include "core/machine/cartridge_loader.h"
#include "core/machine/run_control.h"
#include "core/ppu/renderer.h"
#include "tools/picture_report.h"
#include "tools/run_frames.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

using ExternalCartridgeTest = MachineTest;

constexpr char Mapper28[] = "mappers/unsupported-mapper28.nes";

// The Action 53 behaviour test runs its automatic checks at power-on and
// prints what it found; the runner exits normally on it.
TEST_F(ExternalCartridgeTest, RunnerRunsMapper28) {
    SKIP_WITHOUT_ROMS(rom, Mapper28);
    const std::string command =
        std::string("'") + VARKEL_HEADLESS_PATH + "' '" + rom.string() + "' --frames 60 >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

std::string cartridgeTestName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = std::filesystem::path(info.param).stem().string();
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Each board cartridge of the corpus loads and runs 600 frames. It runs from
// a copy, so that a battery cartridge's save file is not left in the corpus.
class ExternalBoardRunTest : public MachineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExternalBoardRunTest, Runs600Frames) {
    SKIP_WITHOUT_ROMS(rom, GetParam());
    TempDir dir;
    const std::filesystem::path copy = dir.path(rom.filename().string());
    std::filesystem::copy_file(rom, copy);
    host.dialogAnswer = copy.string();
    ASSERT_EQ(loadCartridge(), LoadOutcome::Loaded);
    host.onPump = [] {
        if (machine.frame.framesCompleted >= 600) machine.run.running = 0;
    };
    toggleRun();
    shutDown();
    EXPECT_EQ(machine.frame.framesCompleted, 600u);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
}

// The board cartridges whose pictures come up under this renderer's rules
// draw the same picture in two runs, and more than a backdrop.
class ExternalBoardPictureTest : public MachineTest, public ::testing::WithParamInterface<const char*> {
protected:
    uint32_t pictureOfARun(const std::filesystem::path& rom, const TempDir& dir) {
        restoreProgramStartState();
        MachineTest::SetUp();
        const std::filesystem::path copy = dir.path(rom.filename().string());
        std::filesystem::remove(copy);
        std::filesystem::copy_file(rom, copy);
        host.dialogAnswer = copy.string();
        EXPECT_EQ(loadCartridge(), LoadOutcome::Loaded);
        machine.frame.frameSkip = 1;
        runner::runFrames(host, 120);
        shutDown();
        return runner::pictureCrc32(machine.timing.visibleLines);
    }
};

TEST_P(ExternalBoardPictureTest, SamePictureInTwoRunsAndMoreThanOneColour) {
    SKIP_WITHOUT_ROMS(rom, GetParam());
    TempDir dir;
    const uint32_t first = pictureOfARun(rom, dir);
    EXPECT_EQ(pictureOfARun(rom, dir), first);
    std::set<uint8_t> colours;
    for (int y = 0; y < machine.timing.visibleLines; ++y) colours.insert(pictureColours(y), pictureColours(y) + 256);
    EXPECT_GE(colours.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Mappers, ExternalBoardPictureTest,
                         ::testing::Values("mappers/240pee-unrom.nes", "mappers/test_buttons-cnrom.nes", Mapper28),
                         cartridgeTestName);

INSTANTIATE_TEST_SUITE_P(Mappers, ExternalBoardRunTest,
                         ::testing::Values("mappers/240pee-unrom.nes", "mappers/litewall-mmc1-battery.nes",
                                           "mappers/rastesam4-mmc3.nes", "mappers/test_buttons-cnrom.nes", Mapper28),
                         cartridgeTestName);

}  // namespace
}  // namespace varkel::test
