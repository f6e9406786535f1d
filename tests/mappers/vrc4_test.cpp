#include "core/mappers/board_registry.h"
#include "core/mappers/board_row.h"
#include "core/mappers/vrc4.h"
#include "core/mappers/vrc_wiring.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

using boards::vrcAddress;
namespace wiring = boards::wiring;

// Each wiring's four register addresses on the bus reach the chip's
// $x000-$x003; the combined wirings take both boards' addresses, and lines
// no wiring uses change nothing.
struct WiringCase {
    const char* name;
    boards::VrcWiring wiring;
    uint16_t bus[4];
};

const WiringCase Wirings[] = {
    {"Vrc2a", wiring::Vrc2a, {0xB000, 0xB002, 0xB001, 0xB003}},
    {"Vrc4a", wiring::Vrc4a, {0xB000, 0xB002, 0xB004, 0xB006}},
    {"Vrc4b", wiring::Vrc4b, {0xB000, 0xB002, 0xB001, 0xB003}},
    {"Vrc4c", wiring::Vrc4c, {0xB000, 0xB040, 0xB080, 0xB0C0}},
    {"Vrc4d", wiring::Vrc4d, {0xB000, 0xB008, 0xB004, 0xB00C}},
    {"Vrc6b", wiring::Vrc6b, {0xB000, 0xB002, 0xB001, 0xB003}},
    {"Mapper21TakesVrc4a", wiring::Mapper21, {0xB000, 0xB002, 0xB004, 0xB006}},
    {"Mapper21TakesVrc4c", wiring::Mapper21, {0xB000, 0xB040, 0xB080, 0xB0C0}},
    {"Mapper25TakesVrc4b", wiring::Mapper25, {0xB000, 0xB002, 0xB001, 0xB003}},
    {"Mapper25TakesVrc4d", wiring::Mapper25, {0xB000, 0xB008, 0xB004, 0xB00C}},
    {"UnusedLinesIgnored", wiring::Vrc4a, {0xB0F9, 0xB0FB, 0xB0FD, 0xB0FF}},
};

class VrcWiringTest : public ::testing::TestWithParam<WiringCase> {};

TEST_P(VrcWiringTest, BusAddressesReachTheChipsFourRegisters) {
    const WiringCase& c = GetParam();
    for (uint16_t chip = 0; chip < 4; ++chip) {
        EXPECT_EQ(vrcAddress(c.bus[chip], c.wiring), 0xB000 + chip) << "bus $" << std::hex << c.bus[chip];
    }
}

INSTANTIATE_TEST_SUITE_P(Vrc, VrcWiringTest, ::testing::ValuesIn(Wirings),
                         [](const auto& info) { return std::string(info.param.name); });

// A power-on shows PRG 0, 1, N-2, N-1 and CHR pages 0-7 (VRC2a halves them).
const RegisterCase Vrc4Cases[] = {
    {.name = "Vrc4aChrNibbles", .mapper = 21, .writes = {{0xB000, 0x35}, {0xB002, 1}, {0xB004, 6}, {0xB006, 2}},
     .chr = ChrPages{0x15, 0x26, 2, 3, 4, 5, 6, 7}},
    {.name = "Vrc4cChrNibbles", .mapper = 21, .writes = {{0xC000, 5}, {0xC040, 1}, {0xC080, 6}, {0xC0C0, 2}},
     .chr = ChrPages{0, 1, 0x15, 0x26, 4, 5, 6, 7}},
    {.name = "Vrc4bChrNibbles", .mapper = 25, .writes = {{0xD000, 5}, {0xD002, 1}, {0xD001, 6}, {0xD003, 2}},
     .chr = ChrPages{0, 1, 2, 3, 0x15, 0x26, 6, 7}},
    {.name = "Vrc4dChrNibbles", .mapper = 25, .writes = {{0xE000, 5}, {0xE008, 1}, {0xE004, 6}, {0xE00C, 2}},
     .chr = ChrPages{0, 1, 2, 3, 4, 5, 0x15, 0x26}},
    {.name = "Vrc4HighHalfHasFiveBits", .mapper = 21, .writes = {{0xB002, 0xFF}},
     .chr = ChrPages{0x1F0, 1, 2, 3, 4, 5, 6, 7}, .chrPages = 64},
    {.name = "Vrc4PagesMaskedToTheCartridge", .mapper = 21, .writes = {{0xB002, 0x1F}},
     .chr = ChrPages{0x70, 1, 2, 3, 4, 5, 6, 7}},
    {.name = "Vrc2aHalvesPagesAndTakesFourHighBits", .mapper = 22, .writes = {{0xB000, 5}, {0xB002, 0x1F}, {0xB001, 8}},
     .chr = ChrPages{0x7A, 4, 1, 1, 2, 2, 3, 3}},
    {.name = "Vrc4Prg", .mapper = 21, .writes = {{0x8000, 0xE3}, {0xA006, 9}}, .prg = PrgBanks{3, 9, 14, 15}},
    {.name = "Vrc4SwapMovesThe8000Register", .mapper = 21, .writes = {{0x8000, 3}, {0x9004, 2}},
     .prg = PrgBanks{14, 1, 3, 15}},
    {.name = "Vrc4SwapBack", .mapper = 25, .writes = {{0x9001, 2}, {0x8000, 3}, {0x9001, 0}},
     .prg = PrgBanks{3, 1, 14, 15}},
    {.name = "Vrc4cSwap", .mapper = 21, .writes = {{0x8000, 3}, {0x9080, 2}}, .prg = PrgBanks{14, 1, 3, 15}},
    {.name = "Vrc4dSwap", .mapper = 25, .writes = {{0x8000, 3}, {0x9004, 2}}, .prg = PrgBanks{14, 1, 3, 15}},
    {.name = "Vrc2aHasNoSwap", .mapper = 22, .writes = {{0x8000, 3}, {0x9001, 2}}, .prg = PrgBanks{3, 1, 14, 15}},
    {.name = "Vrc4MirroringVertical", .mapper = 21, .writes = {{0x9000, 0}}, .mirror = Vertical},
    {.name = "Vrc4MirroringHorizontal", .mapper = 25, .writes = {{0x9002, 1}}, .mirror = Horizontal},
    {.name = "Vrc4MirroringPage0", .mapper = 21, .writes = {{0x9002, 2}}, .mirror = SinglePage0},
    {.name = "Vrc4MirroringPage1", .mapper = 25, .writes = {{0x9000, 0xFF}}, .mirror = SinglePage1},
    {.name = "Vrc2aMirroringHasOneBit", .mapper = 22, .writes = {{0x9000, 3}}, .mirror = Horizontal},
    {.name = "BatteryRangeIsNoRegister", .mapper = 25, .writes = {{0x6000, 5}, {0x7003, 1}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
};
BOARD_REGISTER_TABLE(Vrc4, Vrc4Cases);

bool counterIs(int counter) { return boardState<boards::Vrc4State>().irq.counter == counter; }

// Mapper 21 through VRC4a lines: latch $F000 (low) and $F002 (high), control
// $F004, acknowledge $F006. A scanline step is 113 CPU cycles.
const CounterCase Vrc4Counters[] = {
    {.name = "ScanlineModeFiresEachLatchPeriod", .mapper = 21, .writes = {{0xF000, 0}, {0xF002, 0xF}, {0xF004, 2}},
     .irqSteps = {16, 32}, .steps = 40, .settled = [] { return counterIs(0xF0); }},
    {.name = "CycleModeCountsCpuCycles", .mapper = 21, .writes = {{0xF004, 6}}, .irqSteps = {3, 5, 7}, .steps = 7,
     .settled = [] { return counterIs(3 * 113 - 256); }},
    {.name = "DisabledCounterStands", .mapper = 21, .writes = {{0xF002, 0xF}, {0xF004, 4}}, .irqSteps = {},
     .steps = 20, .settled = [] { return counterIs(0); }},
    {.name = "AcknowledgeStopsWithoutBitA", .mapper = 21, .writes = {{0xF002, 0xF}, {0xF004, 2}, {0xF006, 0}},
     .irqSteps = {}, .steps = 20, .settled = [] { return counterIs(0xF0); }},
    {.name = "AcknowledgeGoesOnWithBitA", .mapper = 21, .writes = {{0xF002, 0xF}, {0xF004, 3}, {0xF006, 0}},
     .irqSteps = {16}, .steps = 20, .settled = [] { return counterIs(0xF0); }},
    {.name = "EnableReloadsFromLatch", .mapper = 21,
     .writes = {{0xF002, 0xF}, {0xF004, 2}, {0xF002, 0xE}, {0xF004, 2}}, .irqSteps = {32}, .steps = 33,
     .settled = [] { return counterIs(0xE0); }},
    {.name = "Vrc4cLines", .mapper = 21, .writes = {{0xF040, 0xF}, {0xF080, 2}}, .irqSteps = {16}, .steps = 20,
     .settled = [] { return counterIs(0xF0); }},
    {.name = "Vrc4bLines", .mapper = 25, .writes = {{0xF002, 0xF}, {0xF001, 2}}, .irqSteps = {16}, .steps = 20,
     .settled = [] { return counterIs(0xF0); }},
    {.name = "Vrc4dLines", .mapper = 25, .writes = {{0xF008, 0xF}, {0xF004, 2}}, .irqSteps = {16}, .steps = 20,
     .settled = [] { return counterIs(0xF0); }},
    {.name = "Vrc2aHasNoCounter", .mapper = 22, .writes = {{0xF000, 0xF}, {0xF001, 2}, {0xF002, 2}, {0xF003, 2}},
     .irqSteps = {}, .steps = 300, .settled = [] { return counterIs(0); }},
};
BOARD_COUNTER_TABLE(Vrc4, Vrc4Counters);

using Vrc4ResetTest = BoardTest;

// The chip's registers outlive a reset: the windows come back as they were,
// only $E000 is set (to the last bank, which it always shows).
TEST_F(Vrc4ResetTest, ResetKeepsTheRegistersWindows) {
    insertCartridge(21);
    write({{0x8000, 5}, {0xA000, 6}, {0x9004, 2}, {0xB000, 9}, {0xE006, 1}});
    cartridgeReset();
    EXPECT_EQ(prgSelects(), (PrgBanks{14, 6, 5, 15}));
    EXPECT_EQ(chrSelects(), (ChrPages{9, 1, 2, 3, 4, 5, 6, 0x17}));
    EXPECT_TRUE(copiesMatchWindows());
}

// An NES 2.0 submapper names the wiring: the other wiring's lines then do
// nothing, and VRC2c (25, submapper 3) lacks VRC4's registers.
TEST_F(Vrc4ResetTest, SubmapperNamesTheWiring) {
    struct SubmapperCase {
        uint8_t mapper, submapper;
        std::vector<BusWrite> writes;
        PrgBanks prg;
        int chrSlot0;
    };
    const SubmapperCase cases[] = {
        {21, 0, {{0xB040, 5}}, {0, 1, 14, 15}, 0x50},
        {21, 1, {{0xB040, 5}}, {0, 1, 14, 15}, 5},
        {21, 2, {{0xB002, 5}}, {0, 1, 14, 15}, 5},
        {25, 2, {{0xB001, 5}}, {0, 1, 14, 15}, 5},
        {25, 0, {{0x8000, 3}, {0x9001, 2}}, {14, 1, 3, 15}, 0},
        {25, 3, {{0x8000, 3}, {0x9001, 2}, {0xB002, 0x1F}}, {3, 1, 14, 15}, 0xF0},
        {25, 9, {{0xB008, 5}}, {0, 1, 14, 15}, 0x50},
    };
    for (const SubmapperCase& c : cases) {
        SCOPED_TRACE("mapper " + std::to_string(c.mapper) + " submapper " + std::to_string(c.submapper));
        insertCartridge(c.mapper, 8, 32);
        machine.cartridge.submapper = c.submapper;
        write(c.writes);
        EXPECT_EQ(prgSelects(), c.prg);
        EXPECT_EQ(chrSelects()[0], c.chrSlot0);
    }
}

}  // namespace
}  // namespace varkel::test
