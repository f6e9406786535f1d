#include <fstream>
#include <iterator>
#include <vector>

#include "core/cpu/cpu_bus.h"
#include "core/machine/cartridge_loader.h"
#include "core/machine/run_control.h"
#include "tests/support/cartridge_file.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

constexpr uint8_t BatteryFlag = 0x02;

// A 32 KB cartridge whose program starts at $E000.
void writeCartridge(const std::filesystem::path& path, uint8_t mapper, uint8_t flags,
                    std::initializer_list<uint8_t> program) {
    CartridgeFile cartridge;
    cartridge.pages(2, 1).mapper(mapper).flags(flags);
    cartridge.prg.assign(2 * 16384, 0);
    const size_t lastBank = 3 * 8192;
    std::copy(program.begin(), program.end(), cartridge.prg.begin() + lastBank);
    cartridge.prg[lastBank + 0x1FFC] = 0x00;
    cartridge.prg[lastBank + 0x1FFD] = 0xE0;
    cartridge.write(path);
}

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

const std::initializer_list<uint8_t> WaitForever = {0x4C, 0x00, 0xE0};  // JMP $E000

class SaveFileTest : public MachineTest {
protected:
    void load(const std::filesystem::path& path) {
        host.dialogAnswer = path.string();
        ASSERT_EQ(loadCartridge(), LoadOutcome::Loaded) << path;
    }

    void runFrames(uint64_t frames) {
        const uint64_t target = machine.frame.framesCompleted + frames;
        host.onPump = [target] {
            if (machine.frame.framesCompleted >= target) machine.run.running = 0;
        };
        toggleRun();
        host.onPump = nullptr;
    }

    TempDir dir;
};

TEST_F(SaveFileTest, BatteryRamSurvivesPlayAnotherCartridgeAndAReload) {
    writeCartridge(dir.path("game.nes"), 1, BatteryFlag,
                   {0xA9, 0x5A, 0x8D, 0x00, 0x60,  // LDA #$5A, STA $6000
                    0xA9, 0xA5, 0x8D, 0xFF, 0x7F,  // LDA #$A5, STA $7FFF
                    0x4C, 0x0A, 0xE0});            // JMP *
    writeCartridge(dir.path("other.nes"), 0, BatteryFlag, WaitForever);
    writeFile(dir.path("other.sav"), std::vector<uint8_t>(SaveFileSize, 0x11));

    load(dir.path("game.nes"));
    EXPECT_EQ(fileBytes(dir.path("game.sav")), std::vector<uint8_t>(SaveFileSize, 0)) << "created empty at load";
    runFrames(3);

    load(dir.path("other.nes"));
    const std::vector<uint8_t> saved = fileBytes(dir.path("game.sav"));
    ASSERT_EQ(saved.size(), size_t{SaveFileSize});
    EXPECT_EQ(saved[0], 0x5A);
    EXPECT_EQ(saved[0x1FFF], 0xA5);
    EXPECT_EQ(cpuRead(0x6000), 0x11);

    load(dir.path("game.nes"));
    EXPECT_EQ(cpuRead(0x6000), 0x5A);
    EXPECT_EQ(cpuRead(0x7FFF), 0xA5);
}

// Every MMC3 cartridge gets a save file, but without the battery bit a new
// one is not read at load, and none is written until the game has enabled its
// RAM. A file that was already there is read first, so writing it back keeps
// what it held.
TEST_F(SaveFileTest, Mmc3WithoutBatteryIsSavedOnlyAfterItsRamIsEnabled) {
    writeCartridge(dir.path("mmc3.nes"), 4, 0, WaitForever);
    writeCartridge(dir.path("plain.nes"), 0, 0, WaitForever);

    load(dir.path("mmc3.nes"));
    const std::vector<uint8_t> empty(SaveFileSize, 0);
    EXPECT_EQ(fileBytes(dir.path("mmc3.sav")), empty);
    cpuWrite(0x6000, 0x42);  // RAM not enabled: not for the save file
    load(dir.path("plain.nes"));
    EXPECT_EQ(fileBytes(dir.path("mmc3.sav")), empty);

    writeFile(dir.path("mmc3.sav"), std::vector<uint8_t>(SaveFileSize, 0x77));
    load(dir.path("mmc3.nes"));
    cpuWrite(0xA001, 0x80);
    EXPECT_EQ(cpuRead(0x6001), 0x77) << "an existing save file is read";
    cpuWrite(0x6000, 0x42);
    load(dir.path("plain.nes"));
    std::vector<uint8_t> expected(SaveFileSize, 0x77);
    expected[0] = 0x42;
    EXPECT_EQ(fileBytes(dir.path("mmc3.sav")), expected);
}

// Stopping with Run/Stop saves what the game changed, so a later crash loses
// nothing; a save file whose RAM is unchanged is not written at all.
TEST_F(SaveFileTest, RunStopSavesChangedBatteryRam) {
    writeCartridge(dir.path("game.nes"), 1, BatteryFlag,
                   {0xA9, 0x5A, 0x8D, 0x00, 0x60,  // LDA #$5A, STA $6000
                    0x4C, 0x05, 0xE0});            // JMP *
    writeCartridge(dir.path("idle.nes"), 1, BatteryFlag, WaitForever);
    load(dir.path("game.nes"));
    runFrames(2);
    EXPECT_EQ(fileBytes(dir.path("game.sav"))[0], 0x5A) << "saved at the stop";
    EXPECT_TRUE(machine.cartridge.saveFile.isOpen()) << "and kept for the next write";

    load(dir.path("idle.nes"));
    const std::vector<uint8_t> elsewhere(SaveFileSize, 0x33);
    writeFile(dir.path("idle.sav"), elsewhere);  // the file changes behind the program's back
    runFrames(2);
    EXPECT_EQ(fileBytes(dir.path("idle.sav")), elsewhere) << "unchanged RAM is not written";
}

// The save is replaced as a whole: no temporary file is left beside it.
TEST_F(SaveFileTest, ExitWritesTheSaveFileOnce) {
    writeCartridge(dir.path("game.nes"), 1, BatteryFlag, WaitForever);
    load(dir.path("game.nes"));
    cpuWrite(0x6000, 1);
    shutDown();
    EXPECT_EQ(fileBytes(dir.path("game.sav"))[0], 1);
    cpuWrite(0x6000, 2);
    shutDown();
    EXPECT_EQ(fileBytes(dir.path("game.sav"))[0], 1);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path(""))) ++files;
    EXPECT_EQ(files, 2u) << "game.nes and game.sav only";
}

}  // namespace
}  // namespace varkel::test
