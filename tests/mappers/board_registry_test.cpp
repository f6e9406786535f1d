#include <gtest/gtest.h>

#include "core/cpu/cpu_bus.h"
#include "core/mappers/board_registry.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

// What the rest of the core takes from every row without asking again.
TEST(BoardRegistryTest, EveryBoardsRowIsWhole) {
    int boards = 0;
    for (int n = 0; n < 256; ++n) {
        if (!isMapperSupported(static_cast<uint8_t>(n))) continue;
        ++boards;
        const BoardRow& row = boardRow(static_cast<uint8_t>(n));
        SCOPED_TRACE(row.name);
        for (const RegisterRange& range : row.registers) {
            if (range.last == 0) continue;
            EXPECT_GE(range.first, 0x4018) << "below $4018 the console's own registers answer";
            EXPECT_LE(range.first, range.last);
        }
        EXPECT_EQ(row.record.start == nullptr, row.record.size == 0);
        EXPECT_EQ(row.recordHolds != nullptr, row.record.size != 0) << "a board with a record checks it";
        if (row.record.start && row.recordHolds) {
            BoardState slot;
            row.record.start(slot);
            EXPECT_TRUE(row.recordHolds(slot.bytes)) << "a fresh record passes its own check";
        }
        EXPECT_EQ(row.keepsRecordOverPowerOn, row.powerCycle != nullptr);
    }
    EXPECT_EQ(boards, 73);
    EXPECT_FALSE(isMapperSupported(255));
}

using BoardTrapTest = BoardTest;

// A board's write ranges replace the last board's; the cartridge RAM stays trapped on all.
TEST_F(BoardTrapTest, EachCartridgeBringsItsBoardsRanges) {
    struct TrapCase {
        uint8_t mapper;
        uint16_t trapped, untrapped;
    };
    const TrapCase cases[] = {{17, 0x4501, 0x8000}, {4, 0x8000, 0x4501}, {0, 0x6000, 0xFFFF}, {71, 0xC000, 0xBFFF},
                              {113, 0x4100, 0x8000}};
    for (const TrapCase& c : cases) {
        insertCartridge(c.mapper);
        EXPECT_EQ(machine.bus.WriteTraps[c.trapped], WriteMapper) << int(c.mapper);
        EXPECT_EQ(machine.bus.WriteTraps[c.untrapped], WritePlain) << int(c.mapper);
        EXPECT_EQ(machine.bus.WriteTraps[0x7FFF], WriteMapper) << int(c.mapper);
    }
}

}  // namespace
}  // namespace varkel::test
