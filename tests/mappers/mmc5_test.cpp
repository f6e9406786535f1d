#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/cpu/cpu.h"
#include "core/cpu/cpu_bus.h"
#include "core/mappers/board_registry.h"
#include "core/mappers/board_row.h"
#include "core/mappers/mmc5.h"
#include "core/ppu/renderer.h"
#include "core/state/machine_sections.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

boards::Mmc5State& mmc5() { return boardState<boards::Mmc5State>(); }

// 128 KB PRG (16 banks), 128 KB CHR (128 pages). MMC5 starts in PRG mode 3
// with ROM bank $FF (15 here) in every window, CHR mode 0 and all four
// name-table windows on CIRAM page 0.
const RegisterCase Mmc5Cases[] = {
    {.name = "PrgMode3EightKEach", .mapper = 5,
     .writes = {{0x5114, 0x81}, {0x5115, 0x82}, {0x5116, 0x83}, {0x5117, 0x84}}, .prg = PrgBanks{1, 2, 3, 4},
     .mirror = SinglePage0},
    {.name = "PrgMode2SixteenThenEightAndEight", .mapper = 5,
     .writes = {{0x5100, 2}, {0x5115, 0x85}, {0x5116, 0x89}, {0x5117, 0x8C}}, .prg = PrgBanks{4, 5, 9, 12},
     .mirror = SinglePage0},
    {.name = "PrgMode1TwoSixteens", .mapper = 5, .writes = {{0x5100, 1}, {0x5115, 0x87}, {0x5117, 0x8B}},
     .prg = PrgBanks{6, 7, 10, 11}, .mirror = SinglePage0},
    {.name = "PrgMode0ThirtyTwoFrom5117", .mapper = 5, .writes = {{0x5100, 0}, {0x5114, 0x81}, {0x5117, 0x86}},
     .prg = PrgBanks{4, 5, 6, 7}, .mirror = SinglePage0},
    {.name = "E000IsRomWhateverBit7Says", .mapper = 5, .writes = {{0x5117, 0x05}}, .prg = PrgBanks{15, 15, 15, 5},
     .mirror = SinglePage0},
    {.name = "PrgBanksMaskedToTheCartridge", .mapper = 5, .writes = {{0x5114, 0x93}}, .prg = PrgBanks{3, 15, 15, 15},
     .mirror = SinglePage0},
    {.name = "ChrMode3SetA", .mapper = 5,
     .writes = {{0x5101, 3}, {0x5120, 10}, {0x5121, 11}, {0x5122, 12}, {0x5123, 13}, {0x5124, 14}, {0x5125, 15},
                {0x5126, 16}, {0x5127, 17}},
     .chr = ChrPages{10, 11, 12, 13, 14, 15, 16, 17}, .mirror = SinglePage0},
    {.name = "ChrSetBServesBothHalves", .mapper = 5,
     .writes = {{0x5101, 3}, {0x5128, 20}, {0x5129, 21}, {0x512A, 22}, {0x512B, 23}},
     .chr = ChrPages{20, 21, 22, 23, 20, 21, 22, 23}, .mirror = SinglePage0},
    {.name = "ChrMode2TakesEachPairsLastRegister", .mapper = 5,
     .writes = {{0x5101, 2}, {0x5120, 9}, {0x5121, 3}, {0x5123, 4}, {0x5125, 5}, {0x5127, 6}},
     .chr = ChrPages{6, 7, 8, 9, 10, 11, 12, 13}, .mirror = SinglePage0},
    {.name = "ChrMode2SetB", .mapper = 5, .writes = {{0x5101, 2}, {0x5129, 5}, {0x512B, 7}},
     .chr = ChrPages{10, 11, 14, 15, 10, 11, 14, 15}, .mirror = SinglePage0},
    {.name = "ChrMode1", .mapper = 5, .writes = {{0x5101, 1}, {0x5123, 2}, {0x5127, 5}},
     .chr = ChrPages{8, 9, 10, 11, 20, 21, 22, 23}, .mirror = SinglePage0},
    {.name = "ChrMode0", .mapper = 5, .writes = {{0x5127, 3}}, .chr = ChrPages{24, 25, 26, 27, 28, 29, 30, 31},
     .mirror = SinglePage0},
    {.name = "NameTablesVertical", .mapper = 5, .writes = {{0x5105, 0x44}}, .mirror = Vertical},
    {.name = "NameTablesExramAndFill", .mapper = 5, .writes = {{0x5105, 0xE4}}, .mirror = NameTablePages{0, 1, 2, 3}},
};
BOARD_REGISTER_TABLE(Mmc5, Mmc5Cases);

using Mmc5Test = BoardTest;

// Work RAM answers only while $5102 = 2 and $5103 = 1, at $6000 and in a
// $8000-$DFFF window whose register has bit 7 clear.
TEST_F(Mmc5Test, WorkRamInAWindowFollowsItsWritesAndItsProtection) {
    insertCartridge(5);
    write({{0x6005, 0x11}});
    EXPECT_EQ(machine.bus.BatteryRam[5], 0) << "protected from power-on";
    write({{0x5102, 2}, {0x5103, 1}, {0x6005, 0xAB}, {0x5115, 0x00}});
    EXPECT_EQ(cpuRead(0xA005), 0xAB);
    write({{0xA006, 0xCD}, {0x8006, 0xEE}});
    EXPECT_EQ(machine.bus.BatteryRam[6], 0xCD) << "ROM at $8000 takes no write";
    write({{0x5103, 0}, {0x6005, 0x22}, {0xA005, 0x22}});
    EXPECT_EQ(cpuRead(0x6005), 0xAB);
    EXPECT_EQ(cpuRead(0xA005), 0xAB);
    write({{0x5115, 0x84}});
    EXPECT_EQ(cpuRead(0xA005), 4);
    EXPECT_TRUE(copiesMatchWindows());
}

// With CHR ROM, banks 1-4 live in the idle CHR RAM block; bank 0 is the
// battery RAM the save file holds.
TEST_F(Mmc5Test, WorkRamBanksAreApart) {
    insertCartridge(5);
    write({{0x5102, 2}, {0x5103, 1}});
    for (uint8_t bank = 0; bank < 5; ++bank) write({{0x5113, bank}, {0x6100, static_cast<uint8_t>(0xA0 + bank)}});
    EXPECT_EQ(machine.bus.BatteryRam[0x100], 0xA0);
    for (uint8_t bank = 0; bank < 5; ++bank) {
        write({{0x5113, bank}});
        EXPECT_EQ(cpuRead(0x6100), 0xA0 + bank) << int(bank);
        EXPECT_EQ(machine.bus.ReadPages[0x61][0], 0xA0 + bank) << "the read shortcut follows";
    }
    write({{0x5113, 6}});
    EXPECT_EQ(cpuRead(0x6100), 0xA2) << "banks 5-7 repeat 1-3";
    write({{0x5116, 0x03}, {0xC100, 0x55}});
    EXPECT_EQ(cpuRead(0xC100), 0x55);
    write({{0x5113, 3}});
    EXPECT_EQ(cpuRead(0x6100), 0x55) << "the window wrote bank 3";
}

// A program running from a work RAM bank that switches its own bank goes on
// in the new bank at the next instruction: bank 0 switches to bank 1, whose
// LDX #$22 stands where bank 0 has LDX #$11.
TEST_F(Mmc5Test, CodeRunningFromARamBankGoesOnInTheBankItSwitchesTo) {
    insertCartridge(5);
    const uint8_t loop[] = {0x4C, 0x07, 0x60};  // $6007: JMP $6007
    const uint8_t bank0[] = {0xA9, 0x01, 0x8D, 0x13, 0x51, 0xA2, 0x11};  // LDA #1, STA $5113, LDX #$11
    std::vector<BusWrite> writes = {{0x5102, 2}, {0x5103, 1}, {0x5113, 1}, {0x6005, 0xA2}, {0x6006, 0x22}};
    for (int i = 0; i < 3; ++i) writes.push_back({static_cast<uint16_t>(0x6007 + i), loop[i]});
    writes.push_back({0x5113, 0});
    for (int i = 0; i < 7; ++i) writes.push_back({static_cast<uint16_t>(0x6000 + i), bank0[i]});
    for (int i = 0; i < 3; ++i) writes.push_back({static_cast<uint16_t>(0x6007 + i), loop[i]});
    write(writes);
    machine.cpu.PC = 0x6000;
    machine.run.cyclesLeft = 40;
    runScanlineInstructions();
    EXPECT_EQ(machine.cpu.X, 0x22);
    EXPECT_EQ(machine.cpu.PC, 0x6007);
}

// The map of $6000-$7FFF is no part of a state: a loaded one shows its own bank.
TEST_F(Mmc5Test, ALoadedStateShowsItsOwnRamBank) {
    insertCartridge(5);
    write({{0x5102, 2}, {0x5103, 1}, {0x5113, 3}, {0x6000, 0x33}, {0x5113, 0}, {0x6000, 0x10}, {0x5113, 3}});
    std::vector<uint8_t> snapshot(SnapshotSize);
    takeSnapshot(snapshot.data());
    write({{0x5113, 0}});
    restoreSnapshot(snapshot.data());
    EXPECT_EQ(cpuRead(0x6000), 0x33);
    EXPECT_EQ(machine.bus.ReadPages[0x60][0], 0x33);
}

// With 8x16 sprites the sprites read set A and the background set B; with
// 8x8 sprites the set written last serves both.
TEST_F(Mmc5Test, EachLayerShowsItsRegisterSet) {
    insertCartridge(5);
    write({{0x5101, 3}, {0x5120, 10}, {0x5121, 11}, {0x5122, 12}, {0x5123, 13}, {0x5124, 14}, {0x5125, 15},
           {0x5126, 16}, {0x5127, 17}, {0x5128, 20}, {0x5129, 21}, {0x512A, 22}, {0x512B, 23}});
    machine.ppu.tallSprites = 1;
    EXPECT_FALSE(machine.boardHooks.layerFetched(PatternLayer::Sprites));
    EXPECT_EQ(chrSelects(), (ChrPages{10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_FALSE(machine.boardHooks.layerFetched(PatternLayer::Background)) << "no extended attributes";
    EXPECT_EQ(chrSelects(), (ChrPages{20, 21, 22, 23, 20, 21, 22, 23}));
    machine.ppu.tallSprites = 0;
    machine.boardHooks.layerFetched(PatternLayer::Sprites);
    EXPECT_EQ(chrSelects(), (ChrPages{20, 21, 22, 23, 20, 21, 22, 23}));
    write({{0x5120, 30}});
    machine.boardHooks.layerFetched(PatternLayer::Background);
    EXPECT_EQ(chrSelects(), (ChrPages{30, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_TRUE(copiesMatchWindows());
}

// In ExRAM mode 1 each background tile's ExRAM byte gives its 4 KB CHR bank
// (bits 0-5, $5130 above) and its palette (bits 6-7).
TEST_F(Mmc5Test, ExtendedAttributesGiveEachTileItsBankAndPalette) {
    insertCartridge(5);
    write({{0x5104, 2}, {0x5C00 + 70, 0x85}, {0x5104, 1}});
    EXPECT_TRUE(machine.boardHooks.layerFetched(PatternLayer::Background));
    const BoardTile tile = machine.boardHooks.backgroundTile(70, 7);
    EXPECT_EQ(tile.pattern, machine.ChrImage + 5 * 4096 + 7 * 16);
    EXPECT_EQ(tile.palette, 2);
    write({{0x5130, 1}, {0x5104, 2}, {0x5C00 + 70, 0x02}, {0x5104, 1}});
    EXPECT_EQ(machine.boardHooks.backgroundTile(70, 0).pattern, machine.ChrImage + ((4 * 66) & 127) * 1024);
}

// Drawn through the renderer: every tile's ExRAM byte $41 takes 4 KB bank 1
// (CHR pages 4-7, each byte 4: one pixel of colour 3 a row) and palette 1,
// whatever the name table's attributes say; in mode 0 the line shows CHR
// page 0 (all transparent).
TEST_F(Mmc5Test, RendererDrawsExtendedAttributeTiles) {
    insertCartridge(5);
    write({{0x5104, 2}});
    for (uint16_t a = 0x5C00; a < 0x6000; ++a) write({{a, 0x41}});
    machine.ppuMemory.PaletteMemory[0] = 0x0F;
    machine.ppuMemory.PaletteMemory[7] = 0x21;
    machine.ppu.showBackground = 1;
    machine.frame.frameSkip = 0;
    machine.frame.scanline = 10;
    const auto colour21 = [] { return std::count(pictureColours(10), pictureColours(10) + 256, 0x21); };
    write({{0x5104, 0}});
    fillBackdrop();
    renderScanline();
    EXPECT_EQ(colour21(), 0);
    write({{0x5104, 1}});
    renderScanline();
    EXPECT_EQ(colour21(), 32) << "one pixel in each of the 32 tiles";
}

// ExRAM as RAM in mode 2, read-only in mode 3; in the name-table modes 0
// and 1 a write outside the drawn picture stores $00 and reads give 0.
TEST_F(Mmc5Test, ExramWritesFollowItsMode) {
    insertCartridge(5);
    write({{0x5104, 2}, {0x5C10, 0x5A}, {0x5FFF, 0xA5}});
    EXPECT_EQ(cpuRead(0x5C10), 0x5A);
    EXPECT_EQ(cpuRead(0x5FFF), 0xA5);
    write({{0x5104, 3}, {0x5C10, 0x00}});
    EXPECT_EQ(cpuRead(0x5C10), 0x5A);
    write({{0x5104, 0}, {0x5C10, 0x77}});
    EXPECT_EQ(cpuRead(0x5C10), 0);
    EXPECT_EQ(machine.ppuMemory.nameTables.TileBytes[2 * TilesPerPage + 0x10], 0);
    mmc5().inFrame = 1;
    write({{0x5FFF, 0x77}});
    EXPECT_EQ(machine.ppuMemory.nameTables.AttributeBytes[2 * AttributesPerPage + 63], 0x77);
}

TEST_F(Mmc5Test, FillModeTableHoldsTheTileAndAttribute) {
    insertCartridge(5);
    write({{0x5106, 0x42}, {0x5107, 3}, {0x5105, 0xC0}});
    EXPECT_EQ(*machine.ppuMemory.PpuAddressMap[0x2C00], 0x42);
    EXPECT_EQ(*machine.ppuMemory.PpuAddressMap[0x2FBF], 0x42);
    EXPECT_EQ(*machine.ppuMemory.PpuAddressMap[0x2FC0], 0xFF);
    write({{0x5107, 1}});
    EXPECT_EQ(*machine.ppuMemory.PpuAddressMap[0x2FFF], 0x55);
}

TEST_F(Mmc5Test, MultiplierGivesTheSixteenBitProduct) {
    insertCartridge(5);
    EXPECT_EQ(cpuRead(0x5205), 0x01) << "$FF x $FF at power-on";
    EXPECT_EQ(cpuRead(0x5206), 0xFE);
    write({{0x5205, 200}, {0x5206, 150}});
    EXPECT_EQ(cpuRead(0x5205), 0x30);
    EXPECT_EQ(cpuRead(0x5206), 0x75);
}

// The first drawn line starts the frame; the count reaching $5203 raises the
// interrupt, held (and taken again each line) until $5204 is read.
TEST_F(Mmc5Test, ScanlineInterruptAndItsFlags) {
    insertCartridge(5);
    write({{0x5203, 3}, {0x5204, 0x80}});
    machine.ppu.showBackground = 1;
    machine.ppu.vblankPeriod = 0;
    machine.cpu.P &= static_cast<uint8_t>(~FlagInterrupt);
    machine.cpu.PC = 0x1234;
    for (int line = 0; line < 3; ++line) {
        machine.frame.scanline = static_cast<uint16_t>(line);
        mapperScanline();
    }
    EXPECT_EQ(machine.cpu.PC, 0x1234) << "not before line 3";
    EXPECT_EQ(cpuRead(0x5204), 0x40) << "in frame, nothing pending";
    machine.frame.scanline = 3;
    mapperScanline();
    EXPECT_EQ(machine.cpu.PC, 0x0F0F) << "the IRQ vector of bank 15";
    EXPECT_EQ(cpuRead(0x5204), 0xC0);
    EXPECT_EQ(cpuRead(0x5204), 0x40) << "the read acknowledged it";
    machine.frame.scanline = 240;
    mapperScanline();
    EXPECT_EQ(cpuRead(0x5204), 0x00) << "out of the picture";
}

// $5015 reports the length counters, which the chip's own 240 Hz clock
// counts down (length index 0: 10 clocks).
TEST_F(Mmc5Test, LengthCountersRunOnTheChipsOwnClock) {
    insertCartridge(5);
    write({{0x5015, 0x03}, {0x5000, 0x10}, {0x5003, 0x00}, {0x5004, 0x30}, {0x5007, 0x00}});
    EXPECT_EQ(cpuRead(0x5015), 0x03);
    const uint64_t clock = 1789773 / 240 + 1;
    machine.run.cyclesExecuted += 9 * clock;
    EXPECT_EQ(cpuRead(0x5015), 0x03);
    machine.run.cyclesExecuted += 2 * clock;
    EXPECT_EQ(cpuRead(0x5015), 0x02) << "pulse 2's counter is halted";
    write({{0x5015, 0x00}});
    EXPECT_EQ(cpuRead(0x5015), 0x00);
}

}  // namespace
}  // namespace varkel::test
