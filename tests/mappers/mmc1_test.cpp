#include "core/machine/machine_state.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

constexpr uint16_t Control = 0x8000, ChrBank0 = 0xA000, ChrBank1 = 0xC000, PrgBank = 0xE000;

// 256 KB PRG (32 banks: the reset puts 30 and 31 at $C000) unless a row says otherwise.
const RegisterCase Mmc1Cases[] = {
    {.name = "FirstWriteIsBit0", .mapper = 1,
     .writes = {{PrgBank, 1}, {PrgBank, 0}, {PrgBank, 1}, {PrgBank, 1}, {PrgBank, 0}},
     .prg = PrgBanks{26, 27, 28, 29}, .prgPages = 16},
    {.name = "Bit7RestartsThePort", .mapper = 1,
     .writes = BusWrite{PrgBank, 1} * 4 + std::vector<BusWrite>{{0x9000, 0x80}} + mmc1Commit(PrgBank, 1),
     .prg = PrgBanks{2, 3, 4, 5}, .prgPages = 16},
    {.name = "BatteryRangeNeverReachesThePort", .mapper = 1,
     .writes = BusWrite{0x6000, 1} * 3 + mmc1Commit(PrgBank, 1), .prg = PrgBanks{2, 3, 4, 5}, .prgPages = 16},
    {.name = "OnlyTheFifthAddressCounts", .mapper = 1,
     .writes = BusWrite{Control, 1} * 4 + std::vector<BusWrite>{{0xFFFF, 0}}, .prg = PrgBanks{30, 31, 32, 33},
     .prgPages = 16},
    {.name = "Prg16kAt8000", .mapper = 1, .writes = mmc1Commit(Control, 0x0C) + mmc1Commit(PrgBank, 3),
     .prg = PrgBanks{6, 7, 30, 31}, .mirror = SinglePage0, .prgPages = 16},
    {.name = "Prg16kAtC000", .mapper = 1, .writes = mmc1Commit(Control, 0x08) + mmc1Commit(PrgBank, 3),
     .prg = PrgBanks{0, 1, 6, 7}, .mirror = SinglePage0, .prgPages = 16},
    {.name = "Prg32kStartsAtA16kBank", .mapper = 1, .writes = mmc1Commit(Control, 0x02) + mmc1Commit(PrgBank, 1),
     .prg = PrgBanks{2, 3, 4, 5}, .mirror = Vertical, .prgPages = 16},
    {.name = "ChrBank0BitFourSelectsTheUpperHalf", .mapper = 1,
     .writes = mmc1Commit(ChrBank0, 0x11) + mmc1Commit(PrgBank, 1), .prg = PrgBanks{34, 35, 36, 37},
     .chr = ChrPages{4, 5, 6, 7, 8, 9, 10, 11}, .prgPages = 32},
    {.name = "ChrBank0AloneLeavesPrgAlone", .mapper = 1, .writes = mmc1Commit(ChrBank0, 0x11),
     .prg = PrgBanks{0, 1, 62, 63}, .prgPages = 32},
    {.name = "ControlAloneSwitchesNoBank", .mapper = 1, .writes = mmc1Commit(Control, 0x11),
     .prg = PrgBanks{0, 1, 14, 15}, .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}, .mirror = SinglePage1},
    {.name = "Chr4kBanks", .mapper = 1,
     .writes = mmc1Commit(Control, 0x13) + mmc1Commit(ChrBank0, 2) + mmc1Commit(ChrBank1, 3),
     .chr = ChrPages{8, 9, 10, 11, 12, 13, 14, 15}, .mirror = Horizontal},
    {.name = "ChrBank1IgnoredIn8kMode", .mapper = 1, .writes = mmc1Commit(ChrBank1, 3),
     .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
    {.name = "ChrBankMasked", .mapper = 1, .writes = mmc1Commit(ChrBank0, 0x0F),
     .chr = ChrPages{28, 29, 30, 31, 32, 33, 34, 35}, .chrPages = 4},
};
BOARD_REGISTER_TABLE(Mmc1, Mmc1Cases);

using Mmc1Test = BoardTest;

// On CHR RAM the first upper-bank commit reloads $1000-$1FFF from the empty
// image; a second commit of the same bank copies nothing.
TEST_F(Mmc1Test, ChrRamUpperHalfIsClearedOnceByTheFirstCommit) {
    insertCartridge(1, 8, 0);
    write(mmc1Commit(Control, 0x10));
    uint8_t* pattern = machine.ppuMemory.PatternMemory;
    pattern[0x0100] = pattern[0x1100] = 0xAB;
    write(mmc1Commit(ChrBank1, 1));
    EXPECT_EQ(chrSelects(), (ChrPages{0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(pattern[0x1100], 0);
    EXPECT_EQ(pattern[0x0100], 0xAB);
    pattern[0x1100] = 0xCD;
    write(mmc1Commit(ChrBank1, 1));
    EXPECT_EQ(pattern[0x1100], 0xCD);
}

}  // namespace
}  // namespace varkel::test
