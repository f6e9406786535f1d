#include "core/machine/run_control.h"
#include "core/mappers/bank_switching.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

// After a reset both latches hold $FE. 128 KB PRG (reset 0, 13, 14, 15) and
// 128 KB CHR.
const RegisterCase Mmc2Cases[] = {
    {.name = "FeRegisterOfLatch0", .mapper = 9, .writes = {{0xC000, 3}}, .chr = ChrPages{12, 13, 2, 3, 4, 5, 6, 7}},
    {.name = "FdRegisterDroppedAfterReset", .mapper = 9, .writes = {{0xB000, 3}, {0xD000, 3}},
     .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
    {.name = "Latch1FeedsSlots2And3Only", .mapper = 9, .writes = {{0xE000, 2}},
     .chr = ChrPages{0, 1, 8, 9, 4, 5, 6, 7}},
    {.name = "ChrMasked", .mapper = 9, .writes = {{0xCFFF, 0x45}}, .chr = ChrPages{20, 21, 2, 3, 4, 5, 6, 7},
     .chrPages = 4},
    {.name = "Prg8kAt8000", .mapper = 9, .writes = {{0xA000, 0x25}}, .prg = PrgBanks{5, 13, 14, 15}},
    {.name = "MirroringHorizontal", .mapper = 9, .writes = {{0xF000, 2}}, .mirror = Horizontal},
    {.name = "MirroringVertical", .mapper = 9, .writes = {{0xF000, 2}, {0xFFFF, 0}}, .mirror = Vertical},
    {.name = "BelowA000Ignored", .mapper = 9, .writes = {{0x9000, 1}, {0x8000, 1}}, .prg = PrgBanks{0, 13, 14, 15},
     .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
};
BOARD_REGISTER_TABLE(Mmc2, Mmc2Cases);

using Mmc2Test = BoardTest;

TEST_F(Mmc2Test, BackgroundTableBitPicksTheLatchATileMoves) {
    insertCartridge(9);
    mmc2TileFetched(0xFD);  // background table low: latch 0
    EXPECT_EQ(machine.boards.mmc2.latch[0], 0xFD);
    EXPECT_EQ(machine.boards.mmc2.latch[1], 0xFE);
    EXPECT_EQ(chrSelects(), (ChrPages{0, 1, 2, 3, 4, 5, 6, 7})) << "a latch change alone switches nothing";
    write({{0xB000, 1}, {0xC000, 7}});
    EXPECT_EQ(chrSelects(), (ChrPages{4, 5, 2, 3, 4, 5, 6, 7}));

    machine.ppu.backgroundTableHigh = 1;
    mmc2TileFetched(0xFD);
    mmc2TileFetched(0x20);  // other tiles leave the latches alone
    write({{0xD000, 3}, {0xE000, 6}});
    EXPECT_EQ(chrSelects(), (ChrPages{4, 5, 12, 13, 4, 5, 6, 7}));
    mmc2TileFetched(0xFE);
    EXPECT_EQ(machine.boards.mmc2.latch[1], 0xFE);
    EXPECT_EQ(machine.boards.mmc2.latch[0], 0xFD);
    EXPECT_TRUE(copiesMatchWindows());
}

TEST_F(Mmc2Test, ResetSetsBothLatchesToFe) {
    insertCartridge(9);
    machine.boards.mmc2.latch[0] = machine.boards.mmc2.latch[1] = 0xFD;
    warmReset();
    EXPECT_EQ(machine.boards.mmc2.latch[0], 0xFE);
    EXPECT_EQ(machine.boards.mmc2.latch[1], 0xFE);
}

}  // namespace
}  // namespace varkel::test
