#include "core/cpu/cpu_bus.h"
#include "core/mappers/board_row.h"
#include "core/mappers/boards_90_91.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

const RegisterCase Boards90And91Cases[] = {
    {.name = "Mapper90PrgWindows", .mapper = 90, .writes = {{0x8000, 3}, {0x8003, 0x12}, {0x8004, 5}},
     .prg = PrgBanks{3, 1, 14, 2}},
    {.name = "Mapper90NinthBitInTwoParts", .mapper = 90, .writes = {{0x9000, 0x85}, {0xB000, 1}, {0x9001, 0x10}},
     .chr = ChrPages{148, 0x10, 22, 23, 4, 5, 6, 7}},
    {.name = "Mapper90HighBitsReachPage511", .mapper = 90, .writes = {{0xB002, 3}, {0x9002, 0xFF}},
     .chr = ChrPages{0, 1, 0x1FF, 3, 4, 5, 6, 7}, .chrPages = 64},
    {.name = "Mapper90UpperGroup", .mapper = 90, .writes = {{0x9004, 2}, {0x9007, 0x40}, {0xB005, 2}},
     .chr = ChrPages{0, 1, 2, 3, 8, 9 + 0x100, 10, 0x40}},
    {.name = "Mapper90HasNoMirroringRegister", .mapper = 90, .writes = {{0xA000, 1}, {0xD000, 1}, {0x9008, 1}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
    {.name = "Mapper91ChrPairs", .mapper = 91, .writes = {{0x6000, 3}, {0x6005, 3}},
     .chr = ChrPages{6, 7, 6, 7, 4, 5, 6, 7}},
    {.name = "Mapper91WideChr", .mapper = 91, .writes = {{0x6003, 0xFF}, {0x6FFE, 0x81}},
     .chr = ChrPages{0, 1, 2, 3, 258, 259, 510, 511}, .chrPages = 64},
    {.name = "Mapper91PrgUnmasked", .mapper = 91, .writes = {{0x7FFE, 5}, {0x7001, 200}},
     .prg = PrgBanks{5, 200, 14, 15}},
};
BOARD_REGISTER_TABLE(Boards90And91, Boards90And91Cases);

bool mapper90Is(int counter, bool enabled) {
    const boards::ScanlineIrqCounter& irq = boardState<boards::Mapper90State>().irq;
    return irq.counter == counter && irq.enabled == enabled;
}

const CounterCase Mapper90Counters[] = {
    {.name = "FiresOnceAndStops", .mapper = 90, .writes = {{0xC000, 5}, {0xC003, 0}}, .irqSteps = {5},
     .steps = 300, .settled = [] { return mapper90Is(0, false); }},
    {.name = "LatchLoadsWhileDisabled", .mapper = 90, .writes = {{0xC001, 8}, {0xC002, 0}}, .irqSteps = {},
     .steps = 20, .settled = [] { return mapper90Is(8, false); }},
    {.name = "LatchThenEnable", .mapper = 90, .writes = {{0xC001, 8}, {0xC002, 0}, {0xC003, 0}}, .irqSteps = {8},
     .steps = 20, .settled = [] { return mapper90Is(0, false); }},
};
BOARD_COUNTER_TABLE(Mapper90, Mapper90Counters);

using Mapper91Test = BoardTest;

TEST_F(Mapper91Test, WritesAboveTheRegistersShowTheAddress) {
    insertCartridge(91);
    const PrgBanks before = prgSelects();
    write({{0x8000, 1}, {0xFFFF, 2}, {0x42FE, 3}, {0x4510, 4}});
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, "8000");
    EXPECT_EQ(host.messages[0].caption, "Debug");
    EXPECT_EQ(host.messages[1].text, "FFFF");
    EXPECT_EQ(prgSelects(), before);
}

// Registers inside $6000-$7FFF are also battery RAM while it is enabled.
TEST_F(Mapper91Test, RegisterWritesInTheBatteryRangeAreAlsoStored) {
    const struct {
        uint8_t mapper;
        uint16_t address;
    } registers[] = {{91, 0x6001}, {91, 0x7000}, {16, 0x6008}, {16, 0x7FF3}, {34, 0x7FFD}, {34, 0x7FFF}};
    for (const auto& r : registers) {
        insertCartridge(r.mapper);
        const PrgBanks prgBefore = prgSelects();
        const ChrPages chrBefore = chrSelects();
        machine.cartridge.sramEnabled = 1;
        cpuWrite(r.address, 2);
        EXPECT_EQ(cpuRead(r.address), 2) << "mapper " << int(r.mapper);
        EXPECT_TRUE(prgSelects() != prgBefore || chrSelects() != chrBefore) << "mapper " << int(r.mapper);
    }
}

}  // namespace
}  // namespace varkel::test
