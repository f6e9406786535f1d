#include <algorithm>
#include <iterator>

#include "core/machine/frame_loop.h"
#include "core/machine/run_control.h"
#include "core/mappers/board_row.h"
#include "core/mappers/mmc3.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

using BoardLifecycleTest = BoardTest;

// A power-on starts the board's record fresh (MMC1 in PRG mode 3, as the
// console's does), whatever this board or the one before it left there.
TEST_F(BoardLifecycleTest, PowerOnStartsTheBoardsRecordFresh) {
    struct FreshCase {
        const char* board;
        uint8_t mapper;
        std::vector<BusWrite> writes;
    };
    const FreshCase cases[] = {
        {"MMC1", 1, {{0x8000, 1}, {0x8000, 1}}},  // two bits into the serial port
        {"MMC3", 4, {{0x8000, 0xC3}, {0xC001, 9}, {0xE001, 0}}},
        {"VRC2", 23, {{0xB001, 3}}},
        {"VRC6", 24, {{0xF000, 7}, {0xF001, 1}}},
        {"Bandai", 16, {{0x800B, 0x34}, {0x800C, 0x12}, {0x800A, 1}}},
        {"FFE F8xxx", 17, {{0x4502, 0x21}, {0x4503, 0x43}}},
        {"Board 90", 90, {{0xC000, 1}, {0xC001, 2}, {0xC003, 0}}},
    };
    for (const FreshCase& c : cases) {
        SCOPED_TRACE(c.board);
        insertCartridge(c.mapper);  // over the record the case before left
        const BoardState fresh = machine.boards;
        write(c.writes);
        EXPECT_FALSE(std::equal(fresh.bytes, std::end(fresh.bytes), machine.boards.bytes)) << "the writes reach the record";
        powerOn();
        EXPECT_TRUE(std::equal(fresh.bytes, std::end(fresh.bytes), machine.boards.bytes));
        EXPECT_EQ(machine.boards.mapper, c.mapper);
    }
}

TEST_F(BoardLifecycleTest, WarmResetKeepsTheMmc3CounterCounting) {
    insertCartridge(4);
    write({{0xC000, 3}, {0xE001, 0}, {0x8000, 0x80}});
    machine.ppu.showBackground = 1;
    nextScanline();
    warmReset();
    const boards::Mmc3State& mmc3 = boardState<boards::Mmc3State>();
    EXPECT_EQ(mmc3.irq.counter, 2);
    EXPECT_EQ(mmc3.irq.enabled, 1);
    EXPECT_EQ(mmc3.chrInvert, 1);
}

// The VRC2 reset selects pages 0-7 but keeps both halves of each register.
TEST_F(BoardLifecycleTest, Vrc2HalvesSurviveAReset) {
    insertCartridge(23);
    write({{0xB001, 1}, {0xB000, 4}});
    warmReset();
    EXPECT_EQ(chrSelects()[0], 0);
    write({{0xB000, 5}});
    EXPECT_EQ(chrSelects()[0], 0x15);
}

TEST_F(BoardLifecycleTest, Vrc6ResetLeavesTheChrSelects) {
    insertCartridge(24);
    write({{0xD000, 9}, {0x8000, 3}});
    warmReset();
    EXPECT_EQ(chrSelects()[0], 9);
    EXPECT_EQ(prgSelects(), (PrgBanks{0, 1, 14, 15}));
    EXPECT_TRUE(copiesMatchWindows());
}

// What board tests do to tell the boards apart: a marker in $2000 and one in
// $2C00 under vertical mirroring, then the switch to horizontal. The console
// has only two pages of name-table RAM, so the markers must come back in the
// windows of the page they were written to.
TEST_F(BoardLifecycleTest, SwitchingToHorizontalShowsTheSameTwoPages) {
    struct SwitchCase {
        const char* board;
        uint8_t mapper;
        std::vector<BusWrite> vertical, horizontal;
    };
    const SwitchCase cases[] = {
        {"MMC1", 1, mmc1Commit(0x8000, 0x0E), mmc1Commit(0x8000, 0x0F)},
        {"MMC2", 9, {{0xF000, 0}}, {{0xF000, 1}}},
        {"MMC3", 4, {{0xA000, 0}}, {{0xA000, 1}}},
        {"VRC2", 23, {{0x9000, 0}}, {{0x9000, 1}}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.board);
        insertCartridge(c.mapper);
        write(c.vertical);
        *machine.ppuMemory.PpuAddressMap[0x2000] = 0xA1;
        *machine.ppuMemory.PpuAddressMap[0x2C00] = 0xB2;
        write(c.horizontal);
        EXPECT_EQ(mirroring(), Horizontal);
        const uint8_t expected[4] = {0xA1, 0xA1, 0xB2, 0xB2};
        for (int w = 0; w < 4; ++w) EXPECT_EQ(*machine.ppuMemory.PpuAddressMap[0x2000 + w * 0x400], expected[w]) << "window " << w;
    }
}

}  // namespace
}  // namespace varkel::test
