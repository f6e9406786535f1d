#include <cmath>

#include "core/cpu/cpu_bus.h"
#include "core/mappers/board_row.h"
#include "core/mappers/namco163.h"
#include "core/mappers/namco163_sound.h"
#include "core/mappers/sunsoft4.h"
#include "core/record/board_state.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

using boards::Namco163State;
using varkel::boardState;

// Cartridges of 128 KB PRG (16 8 KB banks) and 128 KB CHR (128 1 KB pages)
// unless a row says otherwise.
const RegisterCase NamcoSunsoftCases[] = {
    // 19: three 8 KB selects of six bits, the last bank fixed.
    {.name = "Namco163PrgSelects", .mapper = 19, .writes = {{0xE000, 0x05}, {0xE800, 0x06}, {0xF000, 0x07}},
     .prg = PrgBanks{5, 6, 7, 15}},
    {.name = "Namco163PrgSixBitsMasked", .mapper = 19, .writes = {{0xE7FF, 0x7F}}, .prg = PrgBanks{15, 1, 14, 15}},
    // One register per $800: $87FF is the first, $8800 the second.
    {.name = "Namco163ChrSelectsBy800", .mapper = 19, .writes = {{0x87FF, 0x10}, {0x8800, 0x11}, {0xBFFF, 0x7F}},
     .chr = ChrPages{16, 17, 2, 3, 4, 5, 6, 127}},
    // $E800 bits 6 and 7 keep each half on CHR ROM for values from $E0.
    {.name = "Namco163E800KeepsChrRom", .mapper = 19, .writes = {{0xE800, 0xC0}, {0x8000, 0xE0}, {0xB800, 0xE1}},
     .prg = PrgBanks{0, 0, 14, 15}, .chr = ChrPages{0x60, 1, 2, 3, 4, 5, 6, 0x61}},
    {.name = "Namco163RegistersBelow8000MoveNoBank", .mapper = 19,
     .writes = {{0x4800, 0x12}, {0x5000, 0x34}, {0x5800, 0x00}, {0x6000, 0x56}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
    // 210 without a submapper: $E000's top bits, once seen, set the mirroring.
    {.name = "Namco210PrgAndChr", .mapper = 210, .writes = {{0xE000, 0x03}, {0xF000, 0x09}, {0x9800, 0xE0}},
     .prg = PrgBanks{3, 1, 9, 15}, .chr = ChrPages{0, 1, 2, 0x60, 4, 5, 6, 7}},
    {.name = "Namco210Vertical", .mapper = 210, .writes = {{0xE000, 0x40}}, .mirror = Vertical},
    {.name = "Namco210Page1", .mapper = 210, .writes = {{0xE000, 0x80}}, .mirror = SinglePage1},
    {.name = "Namco210Horizontal", .mapper = 210, .writes = {{0xE000, 0xC0}}, .mirror = Horizontal},
    {.name = "Namco210Page0AfterA340Write", .mapper = 210, .writes = {{0xE000, 0xC0}, {0xE000, 0x00}},
     .mirror = SinglePage0},
    // 68: 2 KB CHR, 16 KB PRG with the last fixed, the mirroring in $E000 bits 0-1.
    {.name = "Sunsoft4Chr2k", .mapper = 68, .writes = {{0x8000, 0x03}, {0xBFFF, 0x05}},
     .chr = ChrPages{6, 7, 2, 3, 4, 5, 10, 11}},
    {.name = "Sunsoft4Prg16k", .mapper = 68, .writes = {{0xF000, 0x13}}, .prg = PrgBanks{6, 7, 14, 15}},
    {.name = "Sunsoft4Vertical", .mapper = 68, .writes = {{0xE000, 0x00}}, .mirror = Vertical},
    {.name = "Sunsoft4Horizontal", .mapper = 68, .writes = {{0xE000, 0x01}}, .mirror = Horizontal},
    {.name = "Sunsoft4Page0", .mapper = 68, .writes = {{0xE000, 0x02}}, .mirror = SinglePage0},
    {.name = "Sunsoft4Page1", .mapper = 68, .writes = {{0xEFFF, 0x03}}, .mirror = SinglePage1},
};
BOARD_REGISTER_TABLE(NamcoSunsoft, NamcoSunsoftCases);

// The counter runs the line's 113 cycles a step and holds the line at $7FFF
// until acknowledged.
constexpr int StartThreeLinesFromTop = 0x7FFF - 2 * 113 - 50;
const CounterCase Namco163Counters[] = {
    {"ReachesTheTopAndHolds", 19,
     {{0x5000, StartThreeLinesFromTop & 0xFF}, {0x5800, 0x80 | StartThreeLinesFromTop >> 8}}, {3, 4, 5}, 5,
     [] { return boardState<Namco163State>().irqCounter == 0x7FFF; }},
    {"StandsWhileDisabled", 19, {{0x5000, StartThreeLinesFromTop & 0xFF}, {0x5800, StartThreeLinesFromTop >> 8}}, {},
     5, [] { return boardState<Namco163State>().irqCounter == StartThreeLinesFromTop; }},
};
BOARD_COUNTER_TABLE(Namco163, Namco163Counters);

class NamcoSunsoftTest : public BoardTest {
protected:
    void TearDown() override { machine.cartridge.submapper = 0; }

    static void ppuWrite(uint16_t address, uint8_t value) {
        cpuWrite(0x2006, static_cast<uint8_t>(address >> 8));
        cpuWrite(0x2006, static_cast<uint8_t>(address));
        cpuWrite(0x2007, value);
    }
    static const uint8_t* windowStart(int window) { return machine.ppuMemory.PpuAddressMap[0x2000 + 0x400 * window]; }
    static const uint8_t* chrPage(int page) { return machine.ChrImage + page * ChrBankSize; }
    static const uint8_t* consolePage(int page) { return machine.ppuMemory.nameTables.TileBytes + page * TilesPerPage; }
};

// Values below $E0 show that CHR ROM page as the window's name table, which
// the program can read but not write; values from $E0 the console's pages.
TEST_F(NamcoSunsoftTest, Namco163NameTablesFromChrRomOrTheConsole) {
    insertCartridge(19);
    write({{0xC000, 0x05}, {0xC800, 0xE1}, {0xD000, 0xE0}, {0xD800, 0x7F}});
    EXPECT_EQ(windowStart(0), chrPage(5));
    EXPECT_EQ(windowStart(1), consolePage(1));
    EXPECT_EQ(windowStart(2), consolePage(0));
    EXPECT_EQ(windowStart(3), chrPage(0x7F));
    EXPECT_EQ(machine.ppuMemory.PpuAddressMap[0x33FF], chrPage(5) + 0x3FF) << "the mirror at $3000";
    ppuWrite(0x2010, 0xAA);
    EXPECT_EQ(machine.ChrImage[5 * ChrBankSize + 0x10], 5) << "CHR ROM takes no writes";
    ppuWrite(0x2410, 0xBB);
    EXPECT_EQ(machine.ppuMemory.nameTables.TileBytes[TilesPerPage + 0x10], 0xBB);
}

// A pattern slot showing a console page shows every byte written to it,
// through the name tables or through the pattern table.
TEST_F(NamcoSunsoftTest, Namco163PatternSlotShowsTheConsolePage) {
    insertCartridge(19);
    ppuWrite(0x2410, 0xAB);  // window 1 shows console page 1 (four-screen at load)
    cpuWrite(0x8800, 0xE1);
    EXPECT_EQ(machine.banks.chrWindows[1], ConsoleNameTablePage + 1);
    EXPECT_EQ(machine.ppuMemory.PatternMemory[0x410], 0xAB);
    ppuWrite(0x0420, 0xCD);
    EXPECT_EQ(machine.ppuMemory.nameTables.TileBytes[TilesPerPage + 0x20], 0xCD);
    EXPECT_EQ(machine.ppuMemory.PatternMemory[0x420], 0xCD);
    ppuWrite(0x27C1, 0xEF);  // an attribute byte: offset 961 of the page
    EXPECT_EQ(machine.ppuMemory.PatternMemory[0x400 + 961], 0xEF);
    ppuWrite(0x2020, 0x11);  // page 0: no slot shows it
    EXPECT_EQ(machine.ppuMemory.PatternMemory[0x420], 0xCD);
    cpuWrite(0xE800, 0x40);  // bit 6: $0000-$0FFF back on CHR ROM
    EXPECT_EQ(machine.banks.chrWindows[1], 0x61);
    EXPECT_EQ(machine.ppuMemory.PatternMemory[0x410], 0x61);
}

// $F800 sets the address; with bit 7 each access steps it, wrapping at $7F.
TEST_F(NamcoSunsoftTest, Namco163RamPortStepsOnlyWhenAsked) {
    insertCartridge(19);
    write({{0xF800, 0x80 | 0x7E}, {0x4800, 0xA1}, {0x4FFF, 0xA2}, {0x4800, 0xA3}});
    const Namco163State& s = boardState<Namco163State>();
    EXPECT_EQ(s.ram[0x7E], 0xA1);
    EXPECT_EQ(s.ram[0x7F], 0xA2);
    EXPECT_EQ(s.ram[0x00], 0xA3);
    cpuWrite(0xF800, 0x7E);
    EXPECT_EQ(cpuRead(0x4800), 0xA1);
    EXPECT_EQ(cpuRead(0x4800), 0xA1) << "no step without bit 7";
    cpuWrite(0xF800, 0xFF);
    EXPECT_EQ(cpuRead(0x4800), 0xA2);
    EXPECT_EQ(cpuRead(0x4800), 0xA3);
}

// Work RAM takes writes only while $F800's top nibble is 0100 and the 2 KB
// quarter's bit is clear.
TEST_F(NamcoSunsoftTest, Namco163WorkRamProtection) {
    const struct {
        uint8_t protect;
        uint16_t address;
        bool writable;
    } cases[] = {{0x40, 0x6000, true},  {0x41, 0x6000, false}, {0x41, 0x6800, true}, {0x42, 0x6FFF, false},
                 {0x44, 0x7000, false}, {0x48, 0x7FFF, false}, {0x47, 0x7800, true}, {0x00, 0x6000, false},
                 {0x50, 0x6000, false}, {0xC0, 0x6000, false}};
    insertCartridge(19);
    for (const auto& c : cases) {
        machine.bus.BatteryRam[c.address - 0x6000] = 0;
        cpuWrite(0xF800, c.protect);
        cpuWrite(c.address, 0x5A);
        EXPECT_EQ(cpuRead(c.address), c.writable ? 0x5A : 0) << std::hex << int(c.protect) << " " << c.address;
    }
}

TEST_F(NamcoSunsoftTest, Namco163CounterReadsBackAndAWriteAcknowledges) {
    insertCartridge(19);
    write({{0x5000, 0xFE}, {0x5800, 0xFF}});
    EXPECT_EQ(cpuRead(0x5000), 0xFE);
    EXPECT_EQ(cpuRead(0x5800), 0xFF);
    machine.boardHooks.cpuCycles(1);
    EXPECT_EQ(boardState<Namco163State>().irqAsserted, 1);
    cpuWrite(0x5000, 0xFF);
    EXPECT_EQ(boardState<Namco163State>().irqAsserted, 0);
    machine.boardHooks.cpuCycles(100);
    EXPECT_EQ(boardState<Namco163State>().irqAsserted, 0) << "at the top the counter stands";
}

// One channel's update: phase + frequency, wrapped at the wave's length, the
// sample (low nibble first) at the phase's whole part plus the wave address.
TEST(Namco163SoundTest, ChannelUpdates) {
    const struct {
        const char* name;
        uint8_t registers[8];  // $78-$7F
        uint32_t phaseAfter;
        int output;
    } cases[] = {
        {"StepsByTheFrequency", {0x00, 0x00, 0x80, 0x00, 0xF0, 0x00, 0x00, 0x0F}, 0x008000, (0x1 - 8) * 15},
        {"WholeSampleStep", {0x00, 0x00, 0x00, 0x00, 0xF1, 0x00, 0x00, 0x0F}, 0x010000, (0x2 - 8) * 15},
        {"WrapsAtTheLength", {0x00, 0x00, 0x00, 0x00, 0xF1, 0x0F, 0x00, 0x0F}, 0x000000, (0x1 - 8) * 15},
        {"WaveAddressOffsets", {0x00, 0x00, 0x00, 0x00, 0xF0, 0x00, 0x03, 0x08}, 0x000000, (0xF - 8) * 8},
        {"VolumeZeroIsSilent", {0xFF, 0x00, 0xFF, 0x00, 0xF3, 0x00, 0x00, 0x30}, 0x03FFFF % (16 << 16), 0},
    };
    for (const auto& c : cases) {
        uint8_t ram[128] = {0x21, 0xF3};  // samples 1, 2, 3, 15
        std::copy(std::begin(c.registers), std::end(c.registers), ram + 0x78);
        EXPECT_EQ(boards::namco163UpdateChannel(ram, 7), c.output) << c.name;
        EXPECT_EQ(ram[0x79] | ram[0x7B] << 8 | ram[0x7D] << 16, c.phaseAfter) << c.name;
    }
}

TEST(Namco163SoundTest, LevelFollowsTheSubmappersResistor) {
    const float pulse = 0.25f;
    const struct {
        uint8_t submapper;
        float decibels;
    } cases[] = {{0, 16.5f}, {3, 12.0f}, {4, 16.5f}, {5, 18.75f}};
    for (const auto& c : cases) {
        const float fullSquare = boards::namco163LevelUnit(c.submapper, pulse) * 15 * 15;
        EXPECT_NEAR(20 * std::log10(fullSquare / pulse), c.decibels, 0.01) << int(c.submapper);
    }
    EXPECT_EQ(boards::namco163LevelUnit(1, pulse), 0);
    EXPECT_EQ(boards::namco163LevelUnit(2, pulse), 0);
}

// 175 (submapper 1): hard-wired mirroring, work RAM behind $C000 bit 0.
TEST_F(NamcoSunsoftTest, Namco175GatesItsRamAndKeepsItsMirroring) {
    machine.cartridge.submapper = 1;
    insertCartridge(210);
    write({{0xE000, 0xC0}, {0x6000, 0x77}});
    EXPECT_EQ(mirroring(), LoadMirroring);
    EXPECT_EQ(cpuRead(0x6000), 0x60) << "RAM off: the bus keeps the address's high byte";
    write({{0xC000, 0x01}, {0x6000, 0x77}});
    EXPECT_EQ(cpuRead(0x6000), 0x77);
    cpuWrite(0xC7FF, 0x00);
    EXPECT_EQ(cpuRead(0x6000), 0x60);
}

// 340 (submapper 2): mirroring from every $E000 write, no work RAM.
TEST_F(NamcoSunsoftTest, Namco340SwitchesMirroringAndHasNoRam) {
    machine.cartridge.submapper = 2;
    insertCartridge(210);
    cpuWrite(0xE000, 0x00);
    EXPECT_EQ(mirroring(), SinglePage0);
    write({{0xC000, 0x01}, {0x7000, 0x77}});
    EXPECT_EQ(cpuRead(0x7000), 0x70);
}

// $C000/$D000 pick pages of the last 128 KB; $E000 bit 4 puts them in the
// windows in the arrangement of bits 0-1.
TEST_F(NamcoSunsoftTest, Sunsoft4NameTablesFromChrRom) {
    insertCartridge(68, 8, 32);
    write({{0xC000, 0x05}, {0xD000, 0x06}, {0xE000, 0x11}});
    EXPECT_EQ(windowStart(0), chrPage(0x85));
    EXPECT_EQ(windowStart(1), chrPage(0x85));
    EXPECT_EQ(windowStart(2), chrPage(0x86));
    EXPECT_EQ(windowStart(3), chrPage(0x86));
    cpuWrite(0xE000, 0x13);
    for (int w = 0; w < 4; ++w) EXPECT_EQ(windowStart(w), chrPage(0x86)) << w;
    cpuWrite(0xC000, 0x07);  // the other page changes nothing shown
    EXPECT_EQ(windowStart(0), chrPage(0x86));
    cpuWrite(0xE000, 0x00);
    EXPECT_EQ(mirroring(), Vertical);
}

TEST_F(NamcoSunsoftTest, Sunsoft4RamEnable) {
    insertCartridge(68);
    write({{0x6000, 0x77}});
    EXPECT_EQ(cpuRead(0x6000), 0x60);
    write({{0xF000, 0x10}, {0x6000, 0x77}});
    EXPECT_EQ(cpuRead(0x6000), 0x77);
}

}  // namespace
}  // namespace varkel::test
