#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "core/machine/cartridge_loader.h"
#include "core/machine/frame_loop.h"
#include "core/record/machine_state.h"
#include "core/ppu/renderer.h"
#include "tests/support/machine_fixture.h"
#include "tools/picture_report.h"
#include "tools/press_schedule.h"
#include "tools/run_frames.h"

namespace varkel::test {
namespace {

// Loads a cartridge and runs it, every frame drawn, as the runner does.
class PictureTest : public MachineTest {
protected:
    void freshMachine() {
        restoreProgramStartState();
        MachineTest::SetUp();
    }
    uint32_t pictureAfter(const std::filesystem::path& cartridge, TimingStandard timing, long frames) {
        setTimingMode(timing);
        machine.frame.frameSkip = 1;
        host.dialogAnswer = cartridge.string();
        EXPECT_EQ(loadCartridge(), LoadOutcome::Loaded) << cartridge;
        runner::runFrames(host, frames);
        return runner::pictureCrc32(machine.timing.visibleLines);
    }
    static bool nameTableShows(const char* text) {
        const auto* tiles = reinterpret_cast<const char*>(machine.ppuMemory.nameTables.TileBytes);
        return std::string(tiles, sizeof machine.ppuMemory.nameTables.TileBytes).find(text) != std::string::npos;
    }
};

// The project's cartridges draw known pictures; tests/cartridges holds a PNG
// of each beside its source.
struct ExpectedPicture {
    const char* cartridge;
    TimingStandard timing;
    long frames;
    uint32_t crc;
    const char* verdict;  // text the cartridge prints into its name table, or nothing
};

const ExpectedPicture ExpectedPictures[] = {
    {"background.nes", TimingNtsc, 10, 0xCE688C95, nullptr},
    {"scroll.nes", TimingNtsc, 10, 0x86D999D2, nullptr},
    {"scroll.nes", TimingPal, 10, 0x07CF3FA6, nullptr},
    {"sprites.nes", TimingNtsc, 10, 0xA1577AE9, nullptr},
    {"sprite0.nes", TimingNtsc, 10, 0x8C2366B4, "SPRITE 0 TESTS PASSED"},
    {"vram.nes", TimingNtsc, 10, 0x16D085F1, "VRAM TESTS PASSED"},
    {"split.nes", TimingNtsc, 10, 0x4602E300, nullptr},
    {"chrrom.nes", TimingNtsc, 10, 0x00274A21, "CHR ROM TESTS PASSED"},
    {"wram.nes", TimingNtsc, 10, 0xC56886A1, "WORK RAM TESTS PASSED"},
    {"prgwrap.nes", TimingNtsc, 10, 0x8766B0A4, "BANK WRAP TESTS PASSED"},
    {"vblank_wait.nes", TimingNtsc, 60, 0xFC8BA392, "VBLANK WAIT PASSED"},
    {"mask.nes", TimingNtsc, 10, 0x278E1F53, "PPU MIRRORS PASSED"},
    {"varkel-demo.nes", TimingNtsc, 100, 0xECABC6A8, nullptr},
    // The board tests: every bank through every window, the mirroring probe
    // and the work RAM (tests/cartridges/boards.s). Their CHR pages are
    // filled with their page numbers, hence the stripes.
    {"boards-mmc1.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-mmc2.nes", TimingNtsc, 10, 0x855132E7, "BOARD TESTS PASSED"},
    {"boards-mmc4.nes", TimingNtsc, 10, 0x855132E7, "BOARD TESTS PASSED"},
    {"boards-mmc3.nes", TimingNtsc, 10, 0x2D782428, "BOARD TESTS PASSED"},
    {"boards-mmc3-chrram.nes", TimingNtsc, 10, 0xEE1A071F, "BOARD TESTS PASSED"},
    {"boards-bnrom.nes", TimingNtsc, 10, 0x6E8D8520, "BOARD TESTS PASSED"},
    {"boards-nina001.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    // The Konami boards also check their interrupt counter.
    {"boards-vrc4c.nes", TimingNtsc, 10, 0xDD50A384, "BOARD TESTS PASSED"},
    {"boards-vrc2a.nes", TimingNtsc, 10, 0xDD50A384, "BOARD TESTS PASSED"},
    {"boards-vrc4d.nes", TimingNtsc, 10, 0xDD50A384, "BOARD TESTS PASSED"},
    {"boards-namco108.nes", TimingNtsc, 10, 0x4D6C6083, "BOARD TESTS PASSED"},
    {"boards-namco3446.nes", TimingNtsc, 10, 0x4B00FF97, "BOARD TESTS PASSED"},
    {"boards-namco3433.nes", TimingNtsc, 10, 0x4D6C6083, "BOARD TESTS PASSED"},
    {"boards-namco3425.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-namco3453.nes", TimingNtsc, 10, 0x4D6C6083, "BOARD TESTS PASSED"},
    {"boards-txsrom.nes", TimingNtsc, 10, 0x6E8D8520, "BOARD TESTS PASSED"},
    // The latch boards show the same stripes as MMC1 (CHR ROM) or BNROM (CHR RAM).
    {"boards-bandai70.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-jaleco72.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-irem78.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-sunsoft89.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-sunsoft93.nes", TimingNtsc, 10, 0x6E8D8520, "BOARD TESTS PASSED"},
    {"boards-un1rom94.nes", TimingNtsc, 10, 0x6E8D8520, "BOARD TESTS PASSED"},
    {"boards-bandai152.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-jaleco86.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-jaleco87.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-nina113.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-jaleco140.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-sunsoft184.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-jaleco18.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-irem32.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-taito33.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-taito48.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-irem65.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-taito80.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-taito82.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-taito207.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    // Sunsoft's FME-7 (with its $6000 window) and Sunsoft-3 check their cycle counters too.
    {"boards-fme7.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    {"boards-sunsoft3.nes", TimingNtsc, 10, 0xE9611883, "BOARD TESTS PASSED"},
    // MMC5's own test (tests/cartridges/boards-mmc5.s), its interrupt flags too.
    {"boards-mmc5.nes", TimingNtsc, 10, 0x0A0BFEB7, "BOARD TESTS PASSED"},
    // The Namco 163's, 175's and the Sunsoft-4's own walks (namco163_board.s,
    // namco175_board.s, sunsoft4_board.s).
    {"boards-namco163.nes", TimingNtsc, 10, 0x56E7A39B, "BOARD TESTS PASSED"},
    {"boards-namco175.nes", TimingNtsc, 10, 0xACB105F0, "BOARD TESTS PASSED"},
    {"boards-sunsoft4.nes", TimingNtsc, 10, 0x7AC61666, "BOARD TESTS PASSED"},
    {"boards-action53.nes", TimingNtsc, 10, 0x6E8D8520, "BOARD TESTS PASSED"},
    {"boards-unrom512.nes", TimingNtsc, 10, 0x6E8D8520, "BOARD TESTS PASSED"},
    {"boards-gtrom.nes", TimingNtsc, 10, 0x6E8D8520, "BOARD TESTS PASSED"},
};

TEST_F(PictureTest, OwnCartridgesDrawTheirReferencePictures) {
    for (const ExpectedPicture& expected : ExpectedPictures) {
        SCOPED_TRACE(std::string(expected.cartridge) + (expected.timing == TimingPal ? " (PAL)" : " (NTSC)"));
        freshMachine();
        const uint32_t crc = pictureAfter(std::filesystem::path(VARKEL_CARTRIDGES_DIR) / expected.cartridge,
                                          expected.timing, expected.frames);
        EXPECT_EQ(crc, expected.crc) << std::hex << "picture CRC " << crc;
        if (expected.verdict) {
            EXPECT_TRUE(nameTableShows(expected.verdict)) << expected.verdict;
        }
    }
}

// The figure (sprites 1 and 2) starts at (120, 120) and takes a step per
// frame while an arrow is held.
TEST_F(PictureTest, DemoFigureWalksWithTheArrows) {
    constexpr uint8_t Up = 1 << 4, Right = 1 << 7;
    setTimingMode(TimingNtsc);
    host.dialogAnswer = (std::filesystem::path(VARKEL_CARTRIDGES_DIR) / "varkel-demo.nes").string();
    ASSERT_EQ(loadCartridge(), LoadOutcome::Loaded);
    runner::PressSchedule presses({{10, static_cast<uint8_t>(Up | Right), 30}, {50, Right, 20}});
    presses.playUpTo(0);
    runner::runFrames(host, 100, [&](long framesDone) { presses.playUpTo(framesDone); });
    const uint8_t* figure = machine.ppu.oam + 4;
    EXPECT_EQ(figure[3], 120 + 50) << "x";
    EXPECT_EQ(figure[0], 120 - 30) << "y";
    EXPECT_EQ(figure[4 + 3], figure[3]) << "the lower half follows";
}

TEST_F(PictureTest, Nes15TitlePictureIsTheSameInTwoRuns) {
    SKIP_WITHOUT_ROMS(rom, "games/nes15-NTSC.nes");
    const uint32_t first = pictureAfter(rom, TimingNtsc, 60);
    freshMachine();
    const uint32_t second = pictureAfter(rom, TimingNtsc, 60);
    EXPECT_EQ(first, second);
    std::set<uint8_t> colours;
    for (int y = 0; y < 224; ++y) colours.insert(pictureColours(y), pictureColours(y) + 256);
    EXPECT_GE(colours.size(), 4u) << "the title picture has its board, tiles and text";
}

// The external cartridges run from a copy: a board with cartridge RAM gets a
// save file beside the cartridge, which must not land in the corpus.
class ExternalPictureTest : public PictureTest {
protected:
    void loadCopyOf(const std::filesystem::path& rom) {
        const std::filesystem::path copy = dir.path(rom.filename().string());
        std::filesystem::copy_file(rom, copy);
        setTimingMode(TimingNtsc);
        machine.frame.frameSkip = 1;
        host.dialogAnswer = copy.string();
        ASSERT_EQ(loadCartridge(), LoadOutcome::Loaded) << rom;
    }
    static int rowsShowingMoreThanTheBackdrop() {
        const uint8_t backdrop = machine.ppuMemory.PaletteMemory[0];
        int rows = 0;
        for (int y = 0; y < machine.timing.visibleLines; ++y) {
            const uint8_t* row = pictureColours(y);
            rows += std::any_of(row, row + 256, [backdrop](uint8_t c) { return c != backdrop; }) ? 1 : 0;
        }
        return rows;
    }
    TempDir dir;
};

// The demo changes the scroll on every line with $2006, $2005, $2005, $2006;
// each line must land where the shared scroll address puts it.
TEST_F(ExternalPictureTest, RasterDemoDrawsItsBars) {
    SKIP_WITHOUT_ROMS(rom, "mappers/rastesam4-mmc3.nes");
    loadCopyOf(rom);
    runner::runFrames(host, 120);
    EXPECT_GE(rowsShowingMoreThanTheBackdrop(), 20) << "black with a line or two before";
}

// Both wait for VBlank with two PPUStat reads a round and then turn the
// picture on; the overshoot carried from line to line lets the wait end.
class ExternalVblankWaitTest : public ExternalPictureTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExternalVblankWaitTest, WaitForVblankEnds) {
    SKIP_WITHOUT_ROMS(rom, GetParam());
    loadCopyOf(rom);
    bool pictureTurnedOn = false;
    runner::runFrames(host, 120, [&](long) { pictureTurnedOn = pictureTurnedOn || machine.ppu.showBackground; });
    EXPECT_TRUE(pictureTurnedOn) << "still in the start-up wait";
}

INSTANTIATE_TEST_SUITE_P(Corpus, ExternalVblankWaitTest,
                         ::testing::Values("mappers/litewall-mmc1-battery.nes", "ppu/full_palette.nes"),
                         [](const auto& info) {
                             std::string name = std::filesystem::path(info.param).stem().string();
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
}  // namespace varkel::test
