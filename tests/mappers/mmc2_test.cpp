#include "core/machine/run_control.h"
#include "core/mappers/board_row.h"
#include "core/mappers/mmc2.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

boards::Mmc2State& mmc2() { return boardState<boards::Mmc2State>(); }

// After a reset both latches hold $FE. 128 KB PRG (reset 0, 13, 14, 15) and
// 128 KB CHR. Each half ($0000 and $1000) shows 4 KB from the register its
// latch names.
const RegisterCase Mmc2Cases[] = {
    {.name = "FeRegisterOfLatch0", .mapper = 9, .writes = {{0xC000, 3}}, .chr = ChrPages{12, 13, 14, 15, 4, 5, 6, 7}},
    {.name = "FdRegistersWaitForTheirLatch", .mapper = 9, .writes = {{0xB000, 3}, {0xD000, 3}},
     .chr = ChrPages{0, 1, 2, 3, 0, 1, 2, 3}},
    {.name = "Latch1FeedsTheUpperHalf", .mapper = 9, .writes = {{0xE000, 2}},
     .chr = ChrPages{0, 1, 2, 3, 8, 9, 10, 11}},
    {.name = "ChrMasked", .mapper = 9, .writes = {{0xCFFF, 0x45}}, .chr = ChrPages{20, 21, 22, 23, 4, 5, 6, 7},
     .chrPages = 4},
    {.name = "Prg8kAt8000", .mapper = 9, .writes = {{0xA000, 0x25}}, .prg = PrgBanks{5, 13, 14, 15}},
    {.name = "MirroringHorizontal", .mapper = 9, .writes = {{0xF000, 2}}, .mirror = Horizontal},
    {.name = "MirroringVertical", .mapper = 9, .writes = {{0xF000, 2}, {0xFFFF, 0}}, .mirror = Vertical},
    {.name = "BelowA000Ignored", .mapper = 9, .writes = {{0x9000, 1}, {0x8000, 1}}, .prg = PrgBanks{0, 13, 14, 15},
     .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
    {.name = "Mmc4Prg16kAt8000", .mapper = 10, .writes = {{0xA000, 3}}, .prg = PrgBanks{6, 7, 14, 15}},
    {.name = "Mmc4ChrHalves", .mapper = 10, .writes = {{0xC000, 5}, {0xE000, 6}},
     .chr = ChrPages{20, 21, 22, 23, 24, 25, 26, 27}},
};
BOARD_REGISTER_TABLE(Mmc2, Mmc2Cases);

using Mmc2Test = BoardTest;

// A latch change alone switches its half to the other register's bank.
TEST_F(Mmc2Test, BackgroundTableBitPicksTheLatchATileMoves) {
    insertCartridge(9);
    write({{0xB000, 1}, {0xC000, 7}, {0xD000, 3}, {0xE000, 6}});
    EXPECT_EQ(chrSelects(), (ChrPages{28, 29, 30, 31, 24, 25, 26, 27}));
    machine.boardHooks.tileFetched(0xFD);  // background table low: latch 0
    EXPECT_EQ(mmc2().latch[0], 0xFD);
    EXPECT_EQ(mmc2().latch[1], 0xFE);
    EXPECT_EQ(chrSelects(), (ChrPages{4, 5, 6, 7, 24, 25, 26, 27}));

    machine.ppu.backgroundTableHigh = 1;
    machine.boardHooks.tileFetched(0xFD);
    machine.boardHooks.tileFetched(0x20);  // other tiles leave the latches alone
    EXPECT_EQ(chrSelects(), (ChrPages{4, 5, 6, 7, 12, 13, 14, 15}));
    machine.boardHooks.tileFetched(0xFE);
    EXPECT_EQ(mmc2().latch[1], 0xFE);
    EXPECT_EQ(mmc2().latch[0], 0xFD);
    EXPECT_EQ(chrSelects(), (ChrPages{4, 5, 6, 7, 24, 25, 26, 27}));
    EXPECT_TRUE(copiesMatchWindows());
}

TEST_F(Mmc2Test, ResetSetsBothLatchesToFe) {
    insertCartridge(9);
    mmc2().latch[0] = mmc2().latch[1] = 0xFD;
    warmReset();
    EXPECT_EQ(mmc2().latch[0], 0xFE);
    EXPECT_EQ(mmc2().latch[1], 0xFE);
}

}  // namespace
}  // namespace varkel::test
