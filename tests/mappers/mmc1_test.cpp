#include "core/cpu/cpu_bus.h"
#include "core/record/machine_state.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

constexpr uint16_t Control = 0x8000, ChrBank0 = 0xA000, ChrBank1 = 0xC000, PrgBank = 0xE000;

// 256 KB PRG (32 banks, the last two 30 and 31) unless a row says otherwise.
// The board starts in PRG mode 3: 16 KB switched at $8000, the last fixed at
// $C000. The banks follow the registers at once, as on the console.
const RegisterCase Mmc1Cases[] = {
    {.name = "FirstWriteIsBit0", .mapper = 1,
     .writes = {{PrgBank, 1}, {PrgBank, 0}, {PrgBank, 1}, {PrgBank, 1}, {PrgBank, 0}},
     .prg = PrgBanks{26, 27, 30, 31}, .prgPages = 16},
    {.name = "Bit7RestartsThePort", .mapper = 1,
     .writes = BusWrite{PrgBank, 1} * 4 + std::vector<BusWrite>{{0x9000, 0x80}} + mmc1Commit(PrgBank, 1),
     .prg = PrgBanks{2, 3, 30, 31}, .prgPages = 16},
    {.name = "BatteryRangeNeverReachesThePort", .mapper = 1,
     .writes = BusWrite{0x6000, 1} * 3 + mmc1Commit(PrgBank, 1), .prg = PrgBanks{2, 3, 30, 31}, .prgPages = 16},
    {.name = "OnlyTheFifthAddressCounts", .mapper = 1,
     .writes = BusWrite{Control, 1} * 4 + std::vector<BusWrite>{{0xFFFF, 0}}, .prg = PrgBanks{30, 31, 30, 31},
     .prgPages = 16},
    {.name = "Prg16kAt8000", .mapper = 1, .writes = mmc1Commit(Control, 0x0C) + mmc1Commit(PrgBank, 3),
     .prg = PrgBanks{6, 7, 30, 31}, .mirror = SinglePage0, .prgPages = 16},
    {.name = "Prg16kAtC000WithTheFirstFixedAt8000", .mapper = 1,
     .writes = mmc1Commit(PrgBank, 3) + mmc1Commit(Control, 0x08), .prg = PrgBanks{0, 1, 6, 7},
     .mirror = SinglePage0, .prgPages = 16},
    {.name = "ModeChangeBringsTheLastBankBack", .mapper = 1,
     .writes = mmc1Commit(Control, 0x08) + mmc1Commit(PrgBank, 3) + mmc1Commit(Control, 0x0C),
     .prg = PrgBanks{6, 7, 30, 31}, .mirror = SinglePage0, .prgPages = 16},
    {.name = "ResetWriteRestoresPrgMode3", .mapper = 1,
     .writes = mmc1Commit(Control, 0x02) + mmc1Commit(PrgBank, 2) + std::vector<BusWrite>{{0x8000, 0x80}},
     .prg = PrgBanks{4, 5, 30, 31}, .mirror = Vertical, .prgPages = 16},
    {.name = "ResetWriteKeepsMirroringAndChrMode", .mapper = 1,
     .writes = mmc1Commit(Control, 0x13) + mmc1Commit(ChrBank1, 3) + std::vector<BusWrite>{{0xE000, 0xFF}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = ChrPages{0, 1, 2, 3, 12, 13, 14, 15}, .mirror = Horizontal},
    {.name = "Prg32kIgnoresTheLowBit", .mapper = 1, .writes = mmc1Commit(Control, 0x02) + mmc1Commit(PrgBank, 3),
     .prg = PrgBanks{4, 5, 6, 7}, .mirror = Vertical, .prgPages = 16},
    {.name = "ChrBank0BitFourSelectsTheUpperHalfAtOnce", .mapper = 1, .writes = mmc1Commit(ChrBank0, 0x10),
     .prg = PrgBanks{32, 33, 62, 63}, .prgPages = 32, .chrPages = 1},
    {.name = "PrgBankInTheUpperHalf", .mapper = 1, .writes = mmc1Commit(ChrBank0, 0x11) + mmc1Commit(PrgBank, 1),
     .prg = PrgBanks{34, 35, 62, 63}, .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}, .prgPages = 32, .chrPages = 1},
    {.name = "ControlAppliesItsModesAtOnce", .mapper = 1, .writes = mmc1Commit(Control, 0x11),
     .prg = PrgBanks{0, 1, 2, 3}, .chr = ChrPages{0, 1, 2, 3, 0, 1, 2, 3}, .mirror = SinglePage1},
    {.name = "Chr4kBanks", .mapper = 1,
     .writes = mmc1Commit(Control, 0x13) + mmc1Commit(ChrBank0, 2) + mmc1Commit(ChrBank1, 3),
     .chr = ChrPages{8, 9, 10, 11, 12, 13, 14, 15}, .mirror = Horizontal},
    {.name = "Chr4kBanksReachAll128k", .mapper = 1, .writes = mmc1Commit(Control, 0x1F) + mmc1Commit(ChrBank1, 0x1F),
     .chr = ChrPages{0, 1, 2, 3, 124, 125, 126, 127}, .mirror = Horizontal},
    {.name = "ChrBank1IgnoredIn8kMode", .mapper = 1, .writes = mmc1Commit(ChrBank1, 3),
     .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
    {.name = "Chr8kIgnoresTheLowBit", .mapper = 1, .writes = mmc1Commit(ChrBank0, 0x0F),
     .chr = ChrPages{24, 25, 26, 27, 28, 29, 30, 31}, .chrPages = 4},
};
BOARD_REGISTER_TABLE(Mmc1, Mmc1Cases);

using Mmc1Test = BoardTest;

// CHR RAM is RAM the selects bank: tiles written through $2007 stay when
// another page is selected and come back with their page, also in the other
// 4 KB half.
TEST_F(Mmc1Test, ChrRamKeepsWhatTheGameWroteThroughSelectChanges) {
    insertCartridge(1, 8, 0);
    auto writePattern = [](uint16_t address, uint8_t value) {
        cpuWrite(0x2006, address >> 8);
        cpuWrite(0x2006, address & 0xFF);
        cpuWrite(0x2007, value);
    };
    machine.ppu.vblankPeriod = 1;
    writePattern(0x0100, 0xAB);
    writePattern(0x1100, 0xCD);
    const uint8_t* pattern = machine.ppuMemory.PatternMemory;
    write(mmc1Commit(Control, 0x10));
    EXPECT_EQ(chrSelects(), (ChrPages{0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(pattern[0x1100], 0xAB) << "page 0 now shows in both halves";
    writePattern(0x1101, 0xEF);
    EXPECT_EQ(pattern[0x0101], 0xEF) << "a write reaches every slot of its page";
    write(mmc1Commit(ChrBank1, 1));
    EXPECT_EQ(pattern[0x1100], 0xCD) << "page 4 kept its tile";
    EXPECT_TRUE(copiesMatchWindows());
}

}  // namespace
}  // namespace varkel::test
