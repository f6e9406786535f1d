#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "core/cpu/cpu_bus.h"
#include "core/machine/cartridge_loader.h"
#include "core/machine/run_control.h"
#include "tests/support/cartridge_file.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

class LoaderTest : public MachineTest {
protected:
    LoadOutcome load(const std::filesystem::path& path) {
        host.dialogAnswer = path.string();
        host.messages.clear();
        return loadCartridge();
    }
    LoadOutcome load(const CartridgeFile& cartridge, const std::string& name = "game.nes") {
        cartridge.write(dir.path(name));
        return load(dir.path(name));
    }
    uint8_t** nameTableMap() { return machine.ppuMemory.PpuAddressMap; }
    int pageAt(uint16_t address) {
        return static_cast<int>((nameTableMap()[address] - machine.ppuMemory.nameTables.TileBytes) / TilesPerPage);
    }

    TempDir dir;
};

TEST_F(LoaderTest, DamagedHeaderIsRepairedOnDiskAndReadAsItsLowNibbles) {
    CartridgeFile cartridge;
    cartridge.header[6] = 0x10;
    std::memcpy(cartridge.header + 7, "KelVoran!", 9);
    ASSERT_EQ(load(cartridge), LoadOutcome::Loaded);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Kelvoran-header found, attempting to fix...");
    EXPECT_EQ(host.messages[0].caption, "Error: Kelvoran Was Born");
    std::vector<uint8_t> onDisk = fileBytes(dir.path("game.nes"));
    EXPECT_EQ(std::vector<uint8_t>(onDisk.begin() + 7, onDisk.begin() + 16), std::vector<uint8_t>(9, 0));
    EXPECT_EQ(machine.cartridge.mapperNumber, 1);
    EXPECT_EQ(machine.cartridge.sramEnabled, 0);
    EXPECT_EQ(pageAt(0x2800), 1) << "horizontal mirroring";
}

TEST_F(LoaderTest, HeaderByteSixAndSevenGiveMapperAndMirroring) {
    struct HeaderCase {
        uint8_t byte6, byte7;
        int mapper;
        int pageAt2400;
    };
    const HeaderCase cases[] = {
        {0xA1, 0x00, 10, 1},  // MMC4; vertical
        {0x09, 0x00, 0, 1},  // vertical wins over four-screen
        {0x08, 0x00, 0, 1},  // four-screen
        {0x00, 0x00, 0, 0},  // horizontal: 0, 0, 1, 1
        {0x70, 0x40, 71, 0},   // byte 7 gives the high nibble
        {0x60, 0xE0, 230, 0},
    };
    for (const HeaderCase& c : cases) {
        CartridgeFile cartridge;
        cartridge.header[6] = c.byte6;
        cartridge.header[7] = c.byte7;
        load(cartridge);
        EXPECT_EQ(machine.cartridge.mapperNumber, c.mapper) << std::hex << int(c.byte6);
        if (c.pageAt2400 >= 0) {
            EXPECT_EQ(pageAt(0x2400), c.pageAt2400) << std::hex << int(c.byte6);
        }
    }
    EXPECT_EQ(pageAt(0x2C00), 1) << "horizontal puts page 1, the vertical arrangement's other page, at $2800 and $2C00";
}

// Byte 8's high nibble names the board's variant only under an NES 2.0
// header (byte 7's bits 2-3 = 2); the VRC boards read it for their wiring.
TEST_F(LoaderTest, Nes20HeaderGivesTheSubmapper) {
    struct SubmapperCase {
        uint8_t byte7, byte8;
        int submapper;
    };
    const SubmapperCase cases[] = {{0x18, 0x20, 2}, {0x10, 0x20, 0}, {0x1C, 0x30, 0}, {0x18, 0x03, 0}};
    for (const SubmapperCase& c : cases) {
        CartridgeFile cartridge;
        cartridge.header[6] = 0x50;
        cartridge.header[7] = c.byte7;
        cartridge.header[8] = c.byte8;
        load(cartridge);
        EXPECT_EQ(machine.cartridge.mapperNumber, 21);
        EXPECT_EQ(machine.cartridge.submapper, c.submapper) << std::hex << int(c.byte7) << " " << int(c.byte8);
    }
}

// The refusal is decided from the file before anything of the game in play
// changes: its header facts, mirroring, images and save file (neither written
// nor closed) stay, and a running game runs on.
TEST_F(LoaderTest, UnsupportedMapperIsRefusedWithItsNumberAndTheGameInPlayRunsOn) {
    CartridgeFile supported;
    supported.flags(0x03).numberedBanks();  // battery, vertical
    ASSERT_EQ(load(supported, "first.nes"), LoadOutcome::Loaded);
    cpuWrite(0x6000, 0x42);
    CartridgeFile unsupported;
    unsupported.header[6] = 0xF4;  // trainer, horizontal, no battery
    unsupported.header[7] = 0xF0;
    unsupported.pages(4, 0);
    for (const uint8_t running : {0, 1}) {
        machine.run.running = running;
        EXPECT_EQ(load(unsupported), LoadOutcome::Refused);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "This game's mapper is not supported (255)!");
        EXPECT_EQ(host.messages[0].caption, "Error: Mappers");
        EXPECT_EQ(machine.run.running, running) << "left running or stopped as it was";
        const CartridgeInfo& cart = machine.cartridge;
        EXPECT_EQ(cart.mapperNumber, 0);
        EXPECT_EQ(cart.prgPages, 1);
        EXPECT_EQ(cart.chrPages, 1);
        EXPECT_EQ(cart.sramEnabled, 1);
        EXPECT_EQ(cart.hasTrainer, 0);
        EXPECT_EQ(cart.prgBankCount, 2);
        EXPECT_EQ(pageAt(0x2400), 1) << "vertical mirroring kept";
        EXPECT_TRUE(cart.saveFile.isOpen()) << "the save file stays the game's";
        EXPECT_EQ(machine.bus.BatteryRam[0], 0x42);
    }
    machine.run.running = 0;
    EXPECT_EQ(fileBytes(dir.path("first.sav")), std::vector<uint8_t>(8192, 0)) << "not written by the refusal";
    shutDown();
    EXPECT_EQ(fileBytes(dir.path("first.sav"))[0], 0x42) << "the game's progress is saved at exit";
}

TEST_F(LoaderTest, OversizedHeaderIsRefusedAndLeavesTheLoadedCartridgeAlone) {
    CartridgeFile first;
    first.flags(0x01).numberedBanks();
    ASSERT_EQ(load(first, "first.nes"), LoadOutcome::Loaded);
    const uint8_t firstByte = machine.bus.PrgView[0x2000];
    for (auto [prg, chr] : {std::pair{65, 1}, std::pair{1, 65}}) {
        CartridgeFile big;
        big.pages(static_cast<uint8_t>(prg), static_cast<uint8_t>(chr));
        EXPECT_EQ(load(big), LoadOutcome::Refused);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].text.find(std::to_string(prg) + " PRG pages"), std::string::npos);
        EXPECT_NE(host.messages[0].text.find(std::to_string(chr) + " CHR pages"), std::string::npos);
        EXPECT_EQ(machine.bus.PrgView[0x2000], firstByte);
        EXPECT_EQ(pageAt(0x2400), 1) << "mirroring unchanged";
    }
}

TEST_F(LoaderTest, UnreadableFileAndCancelledDialogChangeNothing) {
    powerOnWithProgram({0xEA});
    host.dialogAnswer.reset();
    EXPECT_EQ(loadCartridge(), LoadOutcome::Cancelled);
    EXPECT_EQ(host.lastDialogFilter, "NES Binary Cartridge Dumps|*.nes");
    EXPECT_EQ(load(dir.path("missing.nes")), LoadOutcome::Refused);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("No such file"), std::string::npos) << host.messages[0].text;
    EXPECT_EQ(machine.bus.PrgView[0], 0xEA);
}

// A folder or a named pipe is not opened at all (a pipe would block the
// open), and a file without the iNES signature is not taken for a cartridge:
// each is refused with a message before anything of the loaded cartridge,
// its save file included, changes.
TEST_F(LoaderTest, WhatIsNotAnInesFileIsRefusedAndChangesNothing) {
    CartridgeFile first;
    first.flags(0x03).numberedBanks();  // battery, vertical
    ASSERT_EQ(load(first, "first.nes"), LoadOutcome::Loaded);
    cpuWrite(0x6000, 0x42);
    std::filesystem::create_directory(dir.path("folder.nes"));
    ASSERT_EQ(mkfifo(dir.path("pipe.nes").c_str(), 0600), 0);
    writeBytes(dir.path("text.nes"), std::vector<uint8_t>(24592, 'x'));
    CartridgeFile lowercase;
    lowercase.header[0] = 'n';
    lowercase.write(dir.path("lowercase.nes"));
    writeBytes(dir.path("short.nes"), {'N', 'E', 'S'});
    struct Case {
        const char* name;
        const char* says;
    };
    const Case cases[] = {
        {"folder.nes", "cannot be opened: it is a folder"},
        {"pipe.nes", "cannot be opened: it is not a regular file"},
        {"text.nes", "is not an iNES cartridge"},
        {"lowercase.nes", "is not an iNES cartridge"},
        {"short.nes", "is not an iNES cartridge"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load(dir.path(c.name)), LoadOutcome::Refused) << c.name;
        ASSERT_EQ(host.messages.size(), 1u) << c.name;
        EXPECT_NE(host.messages[0].text.find(c.says), std::string::npos) << host.messages[0].text;
        EXPECT_EQ(machine.cartridge.prgPages, 1) << c.name;
        EXPECT_EQ(machine.cartridge.sramEnabled, 1) << c.name;
        EXPECT_EQ(machine.bus.PrgView[0x2000], 1) << c.name;
        EXPECT_EQ(pageAt(0x2400), 1) << c.name;
        EXPECT_TRUE(machine.cartridge.saveFile.isOpen()) << c.name;
    }
    EXPECT_EQ(fileBytes(dir.path("first.sav")), std::vector<uint8_t>(8192, 0)) << "not written back";
    shutDown();
    EXPECT_EQ(fileBytes(dir.path("first.sav"))[0], 0x42);
}

TEST_F(LoaderTest, TruncatedFileLoadsWhatIsThere) {
    CartridgeFile cartridge;
    cartridge.pages(2, 1).numberedBanks();
    cartridge.write(dir.path("cut.nes"), 16 + 8192 + 100);
    ASSERT_EQ(load(dir.path("cut.nes")), LoadOutcome::Loaded);
    EXPECT_EQ(machine.PrgImage[8192 + 99], 1);
    EXPECT_EQ(machine.PrgImage[8192 + 100], 0);
    EXPECT_EQ(machine.PrgImage[3 * 8192], 0);
    EXPECT_EQ(machine.cartridge.prgBankCount, 4);
}

TEST_F(LoaderTest, TrainerOverwritesTheLoadedSaveData) {
    writeBytes(dir.path("game.sav"), std::vector<uint8_t>(8192, 0xAA));
    CartridgeFile cartridge;
    cartridge.flags(0x06);  // battery and trainer
    cartridge.trainer.assign(512, 0x55);
    ASSERT_EQ(load(cartridge), LoadOutcome::Loaded);
    EXPECT_EQ(machine.bus.BatteryRam[0x0FFF], 0xAA);
    EXPECT_EQ(machine.bus.BatteryRam[0x1000], 0x55);
    EXPECT_EQ(machine.bus.BatteryRam[0x11FF], 0x55);
    EXPECT_EQ(machine.bus.BatteryRam[0x1200], 0xAA);
    EXPECT_EQ(cpuRead(0x7000), 0x55);
}

TEST_F(LoaderTest, Mmc3GetsAZeroSaveFileThatIsNotRead) {
    machine.bus.BatteryRam[0] = 0x77;
    CartridgeFile cartridge;
    cartridge.mapper(4);
    ASSERT_EQ(load(cartridge, "game.nes"), LoadOutcome::Loaded);
    EXPECT_EQ(fileBytes(dir.path("game.sav")), std::vector<uint8_t>(8192, 0));
    EXPECT_EQ(machine.bus.BatteryRam[0], 0x77);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(LoaderTest, BatteryRamIsWrittenBackOnceAtTheNextLoad) {
    CartridgeFile battery;
    battery.flags(0x02);
    ASSERT_EQ(load(battery, "saved.nes"), LoadOutcome::Loaded);
    cpuWrite(0x6123, 0x42);
    CartridgeFile plain;
    ASSERT_EQ(load(plain, "other.nes"), LoadOutcome::Loaded);
    EXPECT_EQ(fileBytes(dir.path("saved.sav"))[0x123], 0x42);
    writeBytes(dir.path("saved.sav"), std::vector<uint8_t>(8192, 0));
    shutDown();
    EXPECT_EQ(fileBytes(dir.path("saved.sav"))[0x123], 0) << "the closed save file is not written again";
}

// A three-letter extension gives way to "sav" as it always did; any other
// extension is replaced and a name without one gets ".sav", so no part of the
// name is cut off.
TEST_F(LoaderTest, SaveFileNameReplacesTheExtension) {
    std::filesystem::create_directory(dir.path("my.games"));
    const std::pair<const char*, const char*> cases[] = {
        {"game.nes", "game.sav"},   {"game.NES", "game.sav"},       {"game.n", "game.sav"},
        {"game", "game.sav"},       {"game.nezz", "game.sav"},      {"a.b.nes", "a.b.sav"},
        {"game.", "game.sav"},      {"my.games/game", "my.games/game.sav"},
    };
    for (auto [cartridgeName, saveName] : cases) {
        CartridgeFile cartridge;
        cartridge.flags(0x02);
        ASSERT_EQ(load(cartridge, cartridgeName), LoadOutcome::Loaded) << cartridgeName;
        EXPECT_EQ(std::string(machine.cartridge.saveFileName), dir.path(saveName).string());
        EXPECT_TRUE(std::filesystem::exists(dir.path(saveName))) << cartridgeName;
        shutDown();
        std::filesystem::remove(dir.path(saveName));
    }
}

TEST_F(LoaderTest, SaveFileThatWouldBeTheCartridgeIsNeverOpened) {
    CartridgeFile cartridge;
    cartridge.flags(0x02).numberedBanks();
    ASSERT_EQ(load(cartridge, "game.sav"), LoadOutcome::Loaded);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("will not be kept"), std::string::npos);
    std::vector<uint8_t> before = fileBytes(dir.path("game.sav"));
    machine.bus.BatteryRam[0] = 0x99;
    shutDown();
    EXPECT_EQ(fileBytes(dir.path("game.sav")), before);
}

TEST_F(LoaderTest, UnusableSaveFileIsReportedAndTheLoadGoesOn) {
    std::filesystem::create_directory(dir.path("game.sav"));
    CartridgeFile cartridge;
    cartridge.flags(0x02);
    EXPECT_EQ(load(cartridge), LoadOutcome::Loaded);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Warning: Save File");
    EXPECT_NE(host.messages[0].text.find("cannot be opened"), std::string::npos) << host.messages[0].text;
}

TEST(BankMaskTest, NextPowerOfTwoMinusOne) {
    const std::pair<uint16_t, uint16_t> cases[] = {{0, 0},  {1, 0},   {2, 1},      {6, 7},   {8, 7},
                                                   {9, 15}, {16, 15}, {1024, 1023}, {1025, 0}, {512, 511}};
    for (auto [count, mask] : cases) EXPECT_EQ(bankMaskFor(count), mask) << count;
}

}  // namespace
}  // namespace varkel::test
