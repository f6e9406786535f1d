#include <gtest/gtest.h>

#include <cstring>

#include "core/cpu/cpu_bus.h"
#include "core/machine/run_control.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_registry.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

class BankSwitchingTest : public MachineTest {
protected:
    // Every 8 KB PRG bank and 1 KB CHR page of the images holds its own number.
    void numberImages(int prgBanks, int chrPages) {
        for (int bank = 0; bank < PrgImageBanks; ++bank) std::memset(machine.PrgImage + bank * PrgBankSize, bank, PrgBankSize);
        for (int page = 0; page < ChrImageBanks; ++page) std::memset(machine.ChrImage + page * ChrBankSize, page, ChrBankSize);
        machine.cartridge.prgBankCount = static_cast<uint16_t>(prgBanks);
        machine.cartridge.chrBankCount = static_cast<uint16_t>(chrPages);
    }
    int bankAt(uint16_t address) { return cpuRead(address); }
};

TEST_F(BankSwitchingTest, PowerOnCopiesTheResetRowOfTheMapper) {
    struct ResetCase {
        uint8_t mapper;
        int prgBanks;
        int windows[4];
    };
    const ResetCase cases[] = {
        {0, 2, {0, 1, 0, 1}},      {0, 4, {0, 1, 2, 3}},   {7, 16, {0, 1, 2, 3}},
        {9, 16, {0, 13, 14, 15}}, {91, 8, {6, 7, 6, 7}}, {7, 2, {0, 1, 0, 1}},
        {66, 2, {0, 1, 0, 1}},    {2, 0, {0, 1, 126, 127}},
    };
    for (const ResetCase& c : cases) {
        numberImages(c.prgBanks, 8);
        machine.cartridge.mapperNumber = c.mapper;
        powerOn();
        for (int w = 0; w < 4; ++w) EXPECT_EQ(bankAt(0x8000 + w * 0x2000), c.windows[w]) << int(c.mapper) << " window " << w;
        EXPECT_EQ(machine.ppuMemory.PatternMemory[5 * ChrBankSize], 5);
    }
    EXPECT_EQ(machine.banks.prgSelects[2], 254) << "the select itself stays as the row gives it";
}

TEST_F(BankSwitchingTest, Mapper64LeavesItsSecondWindowUncopiedAfterPowerOn) {
    numberImages(8, 8);
    std::memset(machine.bus.PrgView + PrgBankSize, 0xAB, PrgBankSize);
    machine.cartridge.mapperNumber = 64;
    powerOn();
    EXPECT_EQ(bankAt(0x8000), 7);
    EXPECT_EQ(bankAt(0xA000), 0xAB);
}

TEST_F(BankSwitchingTest, OnlyChangedSlotsAreCopiedSoChrRamSurvives) {
    numberImages(2, 0);
    powerOn();
    machine.ppuMemory.PatternMemory[0] = 0x33;
    machine.ppuMemory.PatternMemory[ChrBankSize] = 0x44;
    machine.banks.chrSelects[1] = 0;
    applyChrSelects();
    EXPECT_EQ(machine.ppuMemory.PatternMemory[0], 0x33) << "unchanged slot kept";
    EXPECT_EQ(machine.ppuMemory.PatternMemory[ChrBankSize], 0) << "changed slot reloaded from the image";
}

TEST_F(BankSwitchingTest, WarmResetRunsTheRowWithoutAPowerOn) {
    numberImages(4, 8);
    powerOn();
    machine.banks.prgSelects[0] = 3;
    applyPrgSelects();
    warmReset();
    EXPECT_EQ(bankAt(0x8000), 0);
    EXPECT_EQ(machine.run.running, 0);
}

TEST_F(BankSwitchingTest, Mapper230AlternatesItsModesOverPowerOns) {
    numberImages(128, 0);
    machine.cartridge.mapperNumber = 230;
    const int expectedE000[] = {15, 79, 15, 79, 79, 15};
    for (int boot = 0; boot < 6; ++boot) {
        powerOn();
        EXPECT_EQ(bankAt(0xE000), expectedE000[boot]) << "power-on " << boot + 1;
        EXPECT_EQ(machine.cpu.PC, expectedE000[boot] * 0x101) << "reset vector from the $E000 bank";
    }
    warmReset();
    EXPECT_EQ(bankAt(0xE000), 15) << "a warm reset keeps the mode";
}

TEST_F(BankSwitchingTest, BankNumbersPastTheImagesWrapInsideThem) {
    numberImages(128, 512);
    machine.banks.prgSelects[0] = 130;
    machine.banks.chrSelects[0] = 515;
    applyPrgSelects();
    applyChrSelects();
    EXPECT_EQ(bankAt(0x8000), 2);
    EXPECT_EQ(machine.ppuMemory.PatternMemory[0], 3);
}

TEST_F(BankSwitchingTest, SelectsPastTheCartridgeWrapInsideIt) {
    struct WrapCase {
        int prgBanks, chrPages;
        int16_t prgSelect, chrSelect;
        int prgBank, chrPage;
    };
    const WrapCase cases[] = {
        {2, 8, 3, 9, 1, 1}, {6, 24, 7, 30, 1, 6}, {16, 24, 255, 300, 15, 12}, {4, 8, -1, -1, 3, 7},
    };
    for (const WrapCase& c : cases) {
        numberImages(c.prgBanks, c.chrPages);
        machine.banks.prgSelects[0] = c.prgSelect;
        machine.banks.chrSelects[0] = c.chrSelect;
        applyPrgSelects();
        applyChrSelects();
        EXPECT_EQ(bankAt(0x8000), c.prgBank) << c.prgBanks << " banks, select " << c.prgSelect;
        EXPECT_EQ(machine.ppuMemory.PatternMemory[0], c.chrPage) << c.chrPages << " pages, select " << c.chrSelect;
    }
}

TEST_F(BankSwitchingTest, CartridgeRamWritesStoreBeforeTheBoardSeesThem) {
    machine.cartridge.sramEnabled = 1;
    mapperWrite(0x7FFD, 0x12);
    EXPECT_EQ(machine.bus.BatteryRam[0x1FFD], 0x12);
    machine.cartridge.sramEnabled = 0;
    mapperWrite(0x6000, 0x34);
    EXPECT_EQ(machine.bus.BatteryRam[0], 0x34) << "the battery bit decides only about the save file";
}

}  // namespace
}  // namespace varkel::test
