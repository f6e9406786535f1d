#include "core/cpu/cpu_bus.h"
#include "core/mappers/latch_boards.h"
#include "core/machine/run_control.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

constexpr ChrPages Chr8k(int bank) {
    return {8 * bank, 8 * bank + 1, 8 * bank + 2, 8 * bank + 3, 8 * bank + 4, 8 * bank + 5, 8 * bank + 6, 8 * bank + 7};
}
constexpr ChrPages FirstChr = Chr8k(0);

// Cartridges of 128 KB PRG (16 8 KB banks) and 128 KB CHR (16 8 KB banks)
// unless a row says otherwise.
const RegisterCase LatchCases[] = {
    // 70: PPPP CCCC, the last 16 KB fixed, the header's mirroring kept.
    {.name = "Bandai70PrgHighNibbleChrLow", .mapper = 70, .writes = {{0x8000, 0x35}}, .prg = PrgBanks{6, 7, 14, 15},
     .chr = Chr8k(5)},
    {.name = "Bandai70MasksPastTheCartridge", .mapper = 70, .writes = {{0xFFFF, 0xFF}},
     .prg = PrgBanks{14, 15, 14, 15}, .chr = Chr8k(15)},
    // 152: MPPP CCCC, bit 7 picks the one name-table page.
    {.name = "Bandai152Page1", .mapper = 152, .writes = {{0x8000, 0xA3}}, .prg = PrgBanks{4, 5, 14, 15},
     .chr = Chr8k(3), .mirror = SinglePage1},
    {.name = "Bandai152Page0", .mapper = 152, .writes = {{0x8000, 0x80}, {0xC000, 0x71}},
     .prg = PrgBanks{14, 15, 14, 15}, .chr = Chr8k(1), .mirror = SinglePage0},
    // 78 without the four-screen flag: Cosmo Carrier, CCCC MPPP, one page each.
    {.name = "Irem78CosmoCarrierPage1", .mapper = 78, .writes = {{0x8000, 0x5A}}, .prg = PrgBanks{4, 5, 14, 15},
     .chr = Chr8k(5), .mirror = SinglePage1},
    {.name = "Irem78CosmoCarrierPage0", .mapper = 78, .writes = {{0x8000, 0x08}, {0x8000, 0x07}},
     .prg = PrgBanks{14, 15, 14, 15}, .chr = FirstChr, .mirror = SinglePage0},
    // 89: CPPP MCCC, the CHR bank's bit 3 in bit 7.
    {.name = "Sunsoft89ChrHighBitFromBit7", .mapper = 89, .writes = {{0x8000, 0xA2}},
     .prg = PrgBanks{4, 5, 14, 15}, .chr = Chr8k(10), .mirror = SinglePage0},
    {.name = "Sunsoft89Page1", .mapper = 89, .writes = {{0x8000, 0x0F}}, .prg = PrgBanks{0, 1, 14, 15},
     .chr = Chr8k(7), .mirror = SinglePage1},
    // 93: .PPP ...E on CHR RAM; the enable bit changes nothing here.
    {.name = "Sunsoft93PrgFromBits4To6", .mapper = 93, .writes = {{0x8000, 0xF1}}, .prg = PrgBanks{14, 15, 14, 15},
     .chr = FirstChr, .chrPages = 0},
    {.name = "Sunsoft93IgnoresLowBits", .mapper = 93, .writes = {{0x8000, 0x2E}}, .prg = PrgBanks{4, 5, 14, 15},
     .chrPages = 0},
    // 184: .HHH .LLL at $6000-$7FFF, the upper half's top bit always set.
    {.name = "Sunsoft184TwoHalves", .mapper = 184, .writes = {{0x6000, 0x12}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = ChrPages{8, 9, 10, 11, 20, 21, 22, 23}},
    {.name = "Sunsoft184UpperTopBitForced", .mapper = 184, .writes = {{0x7FFF, 0x07}},
     .chr = ChrPages{28, 29, 30, 31, 16, 17, 18, 19}},
    {.name = "Sunsoft184IgnoresTheRom", .mapper = 184, .writes = {{0x8000, 0x35}}, .chr = FirstChr},
    // 72: the latches load on a rising bit 7 (PRG) or bit 6 (CHR) only.
    {.name = "Jaleco72PrgOnBit7", .mapper = 72, .writes = {{0x8000, 0x83}}, .prg = PrgBanks{6, 7, 14, 15},
     .chr = FirstChr},
    {.name = "Jaleco72ChrOnBit6", .mapper = 72, .writes = {{0x8000, 0x45}}, .prg = PrgBanks{0, 1, 14, 15},
     .chr = Chr8k(5)},
    {.name = "Jaleco72HeldBitLoadsNothing", .mapper = 72, .writes = {{0x8000, 0xC2}, {0x8000, 0xC5}},
     .prg = PrgBanks{4, 5, 14, 15}, .chr = Chr8k(2)},
    {.name = "Jaleco72LoadsAgainAfterAClearBit", .mapper = 72,
     .writes = {{0x8000, 0xC2}, {0x8000, 0x05}, {0x8000, 0x85}}, .prg = PrgBanks{10, 11, 14, 15}, .chr = Chr8k(2)},
    {.name = "Jaleco72SoundBitsLoadNothing", .mapper = 72, .writes = {{0x8000, 0x37}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = FirstChr},
    // 92: the same latches, the bank at $C000 and the first 16 KB fixed.
    {.name = "Jaleco92PrgAtC000", .mapper = 92, .writes = {{0x8000, 0x85}}, .prg = PrgBanks{0, 1, 10, 11}},
    {.name = "Jaleco92ChrOnBit6", .mapper = 92, .writes = {{0xC000, 0x4B}}, .chr = Chr8k(11)},
    // 86: .CPP ..CC at $6000-$6FFF; $7000 is the sample player.
    {.name = "Jaleco86PrgAndChr", .mapper = 86, .writes = {{0x6000, 0x63}}, .prg = PrgBanks{8, 9, 10, 11},
     .chr = Chr8k(7)},
    {.name = "Jaleco86Ignores7000", .mapper = 86, .writes = {{0x7000, 0x63}}, .prg = PrgBanks{0, 1, 2, 3},
     .chr = FirstChr},
    // 87: the two CHR bits swapped.
    {.name = "Jaleco87LowBitIsBankBit1", .mapper = 87, .writes = {{0x6000, 0x01}}, .chr = Chr8k(2),
     .prgPages = 2},
    {.name = "Jaleco87HighBitIsBankBit0", .mapper = 87, .writes = {{0x7FFF, 0x02}}, .chr = Chr8k(1),
     .prgPages = 2},
    {.name = "Jaleco87IgnoresTheRom", .mapper = 87, .writes = {{0x8000, 0x03}}, .chr = FirstChr, .prgPages = 2},
    // 140: ..PP CCCC at $6000-$7FFF.
    {.name = "Jaleco140PrgAndChr", .mapper = 140, .writes = {{0x6000, 0x2C}}, .prg = PrgBanks{8, 9, 10, 11},
     .chr = Chr8k(12)},
    // 94: ...P PP.. at $8000.
    {.name = "Un1rom94PrgFromBits2To4", .mapper = 94, .writes = {{0x8000, 0x1C}}, .prg = PrgBanks{14, 15, 14, 15},
     .chrPages = 0},
    {.name = "Un1rom94IgnoresBits0And1", .mapper = 94, .writes = {{0x8000, 0x07}}, .prg = PrgBanks{2, 3, 14, 15},
     .chrPages = 0},
    // 97: the last 16 KB at $8000, the bank at $C000, MM.. from bits 6-7.
    {.name = "Irem97BankAtC000Page0", .mapper = 97, .writes = {{0x8000, 0x03}}, .prg = PrgBanks{14, 15, 6, 7},
     .mirror = SinglePage0, .chrPages = 0},
    {.name = "Irem97Horizontal", .mapper = 97, .writes = {{0xBFFF, 0x41}}, .prg = PrgBanks{14, 15, 2, 3},
     .mirror = Horizontal, .chrPages = 0},
    {.name = "Irem97Vertical", .mapper = 97, .writes = {{0x8000, 0x80}}, .prg = PrgBanks{14, 15, 0, 1},
     .mirror = Vertical, .chrPages = 0},
    {.name = "Irem97Page1", .mapper = 97, .writes = {{0x8000, 0xC0}}, .mirror = SinglePage1, .chrPages = 0},
    {.name = "Irem97IgnoresC000Up", .mapper = 97, .writes = {{0xC000, 0xC5}}, .prg = PrgBanks{14, 15, 0, 1},
     .chrPages = 0},
    // 180: the first 16 KB fixed, the bank at $C000.
    {.name = "CrazyClimber180BankAtC000", .mapper = 180, .writes = {{0x8000, 0x03}}, .prg = PrgBanks{0, 1, 6, 7},
     .chrPages = 0},
    // 113: MCPP PCCC wherever A8 is set from $4100 to $5FFF.
    {.name = "Nina113At4100Vertical", .mapper = 113, .writes = {{0x4100, 0xC9}}, .prg = PrgBanks{4, 5, 6, 7},
     .chr = Chr8k(9), .mirror = Vertical},
    {.name = "Nina113At5FFFHorizontal", .mapper = 113, .writes = {{0x5FFF, 0x12}}, .prg = PrgBanks{8, 9, 10, 11},
     .chr = Chr8k(2), .mirror = Horizontal},
    {.name = "Nina113IgnoresA8Clear", .mapper = 113, .writes = {{0x4200, 0xC9}, {0x8000, 0xC9}},
     .prg = PrgBanks{0, 1, 2, 3}, .chr = FirstChr},
    // 232: the block from $8000-$BFFF, the bank inside it from $C000-$FFFF.
    {.name = "Quattro232StartsInBlock0", .mapper = 232, .writes = {}, .prg = PrgBanks{0, 1, 6, 7}, .chrPages = 0},
    {.name = "Quattro232BlockAndBank", .mapper = 232, .writes = {{0x8000, 0x10}, {0xC000, 0x01}},
     .prg = PrgBanks{18, 19, 22, 23}, .prgPages = 16, .chrPages = 0},
    {.name = "Quattro232BankThenBlock", .mapper = 232, .writes = {{0xC000, 0x02}, {0xBFFF, 0x08}},
     .prg = PrgBanks{12, 13, 14, 15}, .prgPages = 16, .chrPages = 0},
};
BOARD_REGISTER_TABLE(Latch, LatchCases);

using LatchBoardTest = BoardTest;

// Holy Diver (bit 3: horizontal 0, vertical 1) or Cosmo Carrier (bit 3: one
// page or the other), as the header names the variant: an NES 2.0 submapper,
// or on old headers the four-screen flag.
TEST_F(LatchBoardTest, Irem78TakesItsVariantFromTheHeader) {
    const struct {
        const char* name;
        uint8_t submapper, fourScreenFlag;
        bool holyDiver;
    } variants[] = {{"old header, four-screen", 0, 1, true},
                    {"old header", 0, 0, false},
                    {"submapper 3", 3, 0, true},
                    {"submapper 1 beside the flag", 1, 1, false}};
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        machine.cartridge.submapper = v.submapper;
        machine.cartridge.fourScreenFlag = v.fourScreenFlag;
        insertCartridge(78);
        const struct {
            uint8_t value;
            NameTablePages holyDiver, cosmoCarrier;
        } cases[] = {{0x08, Vertical, SinglePage1}, {0x00, Horizontal, SinglePage0}, {0x1F, Vertical, SinglePage1}};
        for (const auto& c : cases) {
            cpuWrite(0x8000, c.value);
            EXPECT_EQ(mirroring(), v.holyDiver ? c.holyDiver : c.cosmoCarrier) << "value " << int(c.value);
        }
    }
    machine.cartridge.submapper = 0;
    machine.cartridge.fourScreenFlag = 0;
}

// 185: the pattern tables show the CHR ROM only while the value enables it;
// each row writes once after a disabling write.
TEST_F(LatchBoardTest, Cnrom185ShowsItsChrOnlyWhenEnabled) {
    const struct {
        uint8_t value;
        bool enabled;
    } cases[] = {{0x00, false}, {0x13, false}, {0xF0, false}, {0x20, false}, {0x0F, true},
                 {0x11, true},  {0x21, true},  {0x22, true},  {0x33, true},  {0xFF, true}};
    insertCartridge(185, 2, 1);
    for (const auto& c : cases) {
        cpuWrite(0x8000, 0x00);
        cpuWrite(0x8000, c.value);
        const uint8_t* patterns = machine.ppuMemory.PatternMemory;
        EXPECT_EQ(patterns[0x0000], c.enabled ? 0 : 0xFF) << "value " << int(c.value);
        EXPECT_EQ(patterns[0x1FF0], c.enabled ? 7 : 0xFF) << "value " << int(c.value);
        EXPECT_TRUE(copiesMatchWindows());
    }
}

// The Quattro's two registers outlive a reset.
TEST_F(LatchBoardTest, Quattro232KeepsItsBanksOverAReset) {
    insertCartridge(232, 16, 0);
    write({{0x8000, 0x18}, {0xC000, 0x02}});
    warmReset();
    EXPECT_EQ(prgSelects(), (PrgBanks{28, 29, 30, 31}));
    EXPECT_TRUE(copiesMatchWindows());
}

}  // namespace
}  // namespace varkel::test
