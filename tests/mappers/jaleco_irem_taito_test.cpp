#include "core/cpu/cpu_bus.h"
#include "core/mappers/board_registry.h"
#include "core/mappers/board_row.h"
#include "core/mappers/jaleco_irem_taito.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

using boards::IremH3001State;
using boards::JalecoSs88006State;
using boards::TaitoTc0190State;

// A power-on shows PRG 0, 1, N-2, N-1 and CHR pages 0-7 (128 KB PRG: N = 16).
const RegisterCase AsicCases[] = {
    // Jaleco SS88006 (18): A0 picks the nibble, A1 and A12 the register; A2 is not wired.
    {.name = "Ss88006PrgNibbles", .mapper = 18,
     .writes = {{0x8000, 5}, {0x8001, 0}, {0x8002, 0xA}, {0x8003, 0}, {0x9000, 3}, {0x9001, 0}},
     .prg = PrgBanks{5, 10, 3, 15}},
    {.name = "Ss88006PrgHighNibble", .mapper = 18, .writes = {{0x8001, 1}, {0x9000, 0xF5}},
     .prg = PrgBanks{0x10, 1, 0x35, 0x3F}, .prgPages = 32},
    {.name = "Ss88006ChrNibbles", .mapper = 18,
     .writes = {{0xA000, 5}, {0xA001, 1}, {0xA002, 6}, {0xA003, 2}, {0xD002, 0xF}, {0xD003, 7}},
     .chr = ChrPages{0x15, 0x26, 2, 3, 4, 5, 6, 0x7F}},
    {.name = "Ss88006A2Unwired", .mapper = 18, .writes = {{0xB004, 5}, {0xB0F5, 3}},
     .chr = ChrPages{0, 1, 0x35, 3, 4, 5, 6, 7}},
    {.name = "Ss88006MirroringHorizontal", .mapper = 18, .writes = {{0xF002, 0}}, .mirror = Horizontal},
    {.name = "Ss88006MirroringVertical", .mapper = 18, .writes = {{0xF002, 1}}, .mirror = Vertical},
    {.name = "Ss88006MirroringPage0", .mapper = 18, .writes = {{0xF002, 2}}, .mirror = SinglePage0},
    {.name = "Ss88006MirroringPage1", .mapper = 18, .writes = {{0xF002, 0xFB}}, .mirror = SinglePage1},
    {.name = "Ss88006SamplePlayerSilent", .mapper = 18, .writes = {{0xF003, 0xFF}, {0x9003, 0xFF}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
    // Irem G-101 (32).
    {.name = "G101Prg", .mapper = 32, .writes = {{0x8000, 3}, {0xA000, 5}}, .prg = PrgBanks{3, 5, 14, 15}},
    {.name = "G101SwapMovesTheFirstRegister", .mapper = 32, .writes = {{0x8000, 3}, {0x9000, 2}},
     .prg = PrgBanks{14, 1, 3, 15}, .mirror = Vertical},
    {.name = "G101PrgHasFiveBits", .mapper = 32, .writes = {{0x8000, 0xFF}}, .prg = PrgBanks{31, 1, 62, 63},
     .prgPages = 32},
    {.name = "G101Chr", .mapper = 32, .writes = {{0xB000, 9}, {0xB007, 0x44}},
     .chr = ChrPages{9, 1, 2, 3, 4, 5, 6, 0x44}},
    {.name = "G101MirroringHorizontal", .mapper = 32, .writes = {{0x9000, 1}}, .mirror = Horizontal},
    // Taito TC0190 (33): A13, A1 and A0 decode; the 2 KB registers count in 2 KB.
    {.name = "Tc0190PrgAndMirroring", .mapper = 33, .writes = {{0x8000, 0x45}}, .prg = PrgBanks{5, 1, 14, 15},
     .mirror = Horizontal},
    {.name = "Tc0190Bit6ClearIsVertical", .mapper = 33, .writes = {{0x8000, 0x05}}, .mirror = Vertical},
    {.name = "Tc0190TwoKbBanks", .mapper = 33, .writes = {{0x8002, 3}, {0x8003, 0x3F}},
     .chr = ChrPages{6, 7, 0x7E, 0x7F, 4, 5, 6, 7}},
    {.name = "Tc0190TwoKbEighthBit", .mapper = 33, .writes = {{0x8002, 0x80}},
     .chr = ChrPages{256, 257, 2, 3, 4, 5, 6, 7}, .chrPages = 64},
    {.name = "Tc0190OneKbPages", .mapper = 33, .writes = {{0xA000, 9}, {0xA003, 0x20}},
     .chr = ChrPages{0, 1, 2, 3, 9, 5, 6, 0x20}},
    {.name = "Tc0190UpperHalfRepeatsRegisters", .mapper = 33, .writes = {{0xC001, 7}, {0xFFFE, 0x11}},
     .prg = PrgBanks{0, 7, 14, 15}, .chr = ChrPages{0, 1, 2, 3, 4, 5, 0x11, 7}},
    // Taito TC0690 (48): $8000 is PRG alone, the mirroring moved to $E000.
    {.name = "Tc0690PrgWithoutMirroring", .mapper = 48, .writes = {{0x8000, 0x45}}, .prg = PrgBanks{5, 1, 14, 15}},
    {.name = "Tc0690MirroringAtE000", .mapper = 48, .writes = {{0xE000, 0x40}}, .mirror = Horizontal},
    {.name = "Tc0690CounterIsNoBank", .mapper = 48, .writes = {{0xC000, 5}, {0xC003, 5}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
    // Irem H3001 (65).
    {.name = "H3001Prg", .mapper = 65, .writes = {{0x8000, 3}, {0xA000, 5}}, .prg = PrgBanks{3, 5, 14, 15}},
    {.name = "H3001SwapMovesTheFirstRegister", .mapper = 65, .writes = {{0x8000, 3}, {0x9000, 0x80}},
     .prg = PrgBanks{14, 1, 3, 15}},
    {.name = "H3001C000IsFixed", .mapper = 65, .writes = {{0xC000, 3}}, .prg = PrgBanks{0, 1, 14, 15}},
    {.name = "H3001Chr", .mapper = 65, .writes = {{0xB003, 0x33}}, .chr = ChrPages{0, 1, 2, 0x33, 4, 5, 6, 7}},
    {.name = "H3001MirroringVertical", .mapper = 65, .writes = {{0x9001, 0x00}}, .mirror = Vertical},
    {.name = "H3001MirroringHorizontal", .mapper = 65, .writes = {{0x9001, 0x80}}, .mirror = Horizontal},
    {.name = "H3001MirroringOnePage", .mapper = 65, .writes = {{0x9001, 0xC0}}, .mirror = SinglePage0},
    // Taito X1-005 (80), and 207 whose 2 KB registers' bit 7 picks name tables.
    {.name = "X1005PrgPairs", .mapper = 80, .writes = {{0x7EFA, 3}, {0x7EFD, 5}, {0x7EFE, 7}},
     .prg = PrgBanks{3, 5, 7, 15}},
    {.name = "X1005Chr", .mapper = 80, .writes = {{0x7EF0, 0x0B}, {0x7EF1, 0x21}, {0x7EF5, 0x40}},
     .chr = ChrPages{0x0A, 0x0B, 0x20, 0x21, 4, 5, 6, 0x40}},
    {.name = "X1005MirroringVertical", .mapper = 80, .writes = {{0x7EF6, 1}}, .mirror = Vertical},
    {.name = "X1005MirroringHorizontal", .mapper = 80, .writes = {{0x7EF7, 0}}, .mirror = Horizontal},
    {.name = "Mapper207NameTablesFromBit7", .mapper = 207, .writes = {{0x7EF0, 0x80}, {0x7EF1, 0x02}},
     .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}, .mirror = NameTablePages{1, 1, 0, 0}},
    {.name = "Mapper207HasNoMirroringRegister", .mapper = 207, .writes = {{0x7EF6, 1}}},
    // Taito X1-017 (82): PRG registers shifted by two, the inversion bit.
    {.name = "X1017Prg", .mapper = 82, .writes = {{0x7EFA, 0x0C}, {0x7EFB, 0x14}, {0x7EFC, 0x1F}},
     .prg = PrgBanks{3, 5, 7, 15}},
    {.name = "X1017Chr", .mapper = 82, .writes = {{0x7EF0, 0x0B}, {0x7EF1, 0x21}, {0x7EF2, 9}},
     .chr = ChrPages{0x0A, 0x0B, 0x20, 0x21, 9, 5, 6, 7}},
    {.name = "X1017ChrInverted", .mapper = 82, .writes = {{0x7EF0, 0x0B}, {0x7EF1, 0x21}, {0x7EF2, 9}, {0x7EF6, 2}},
     .chr = ChrPages{9, 5, 6, 7, 0x0A, 0x0B, 0x20, 0x21}, .mirror = Horizontal},
    {.name = "X1017MirroringVertical", .mapper = 82, .writes = {{0x7EF6, 1}}, .mirror = Vertical},
    {.name = "X1017CounterRegistersIgnored", .mapper = 82, .writes = {{0x7EFD, 9}, {0x7EFE, 9}, {0x7EFF, 9}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
};
BOARD_REGISTER_TABLE(Asic, AsicCases);

bool ss88006CounterIs(int value) { return boardState<JalecoSs88006State>().irqCounter == value; }
bool h3001CounterIs(int value) { return boardState<IremH3001State>().irqCounter == value; }
bool tc0690CounterIs(int value) { return boardState<TaitoTc0190State>().irq.counter == value; }

// A step is one line of 113 CPU cycles.
const CounterCase AsicCounters[] = {
    // SS88006: reload nibbles at $E000-$E003, $F000 reloads, $F001 enables and sets the width.
    {.name = "Ss88006SixteenBits", .mapper = 18, .writes = {{0xE001, 0xE}, {0xF000, 0}, {0xF001, 1}},
     .irqSteps = {2}, .steps = 4, .settled = [] { return ss88006CounterIs(0xFFFE); }},
    {.name = "Ss88006TwelveBitsKeepTheTop", .mapper = 18,
     .writes = {{0xE001, 1}, {0xE003, 5}, {0xF000, 0}, {0xF001, 3}}, .irqSteps = {1}, .steps = 3,
     .settled = [] { return ss88006CounterIs(0x5F9F); }},
    {.name = "Ss88006EightBits", .mapper = 18, .writes = {{0xE001, 5}, {0xE002, 1}, {0xF000, 0}, {0xF001, 5}},
     .irqSteps = {1, 3}, .steps = 3, .settled = [] { return ss88006CounterIs(0x01DF); }},
    {.name = "Ss88006FourBitsFireEachLine", .mapper = 18,
     .writes = {{0xE000, 2}, {0xE001, 3}, {0xE002, 2}, {0xE003, 1}, {0xF000, 0}, {0xF001, 9}},
     .irqSteps = {1, 2, 3}, .steps = 3, .settled = [] { return ss88006CounterIs(0x1231); }},
    {.name = "Ss88006PausedCounterStands", .mapper = 18, .writes = {{0xE000, 5}, {0xF000, 0}, {0xF001, 0}},
     .irqSteps = {}, .steps = 10, .settled = [] { return ss88006CounterIs(5); }},
    // H3001: reload $9005 (high) and $9006, $9004 loads, $9003 bit 7 enables; it stops at zero.
    {.name = "H3001CountsDownAndStops", .mapper = 65, .writes = {{0x9006, 0xE0}, {0x9004, 0}, {0x9003, 0x80}},
     .irqSteps = {2}, .steps = 10, .settled = [] { return h3001CounterIs(0); }},
    {.name = "H3001HighByteAt9005", .mapper = 65, .writes = {{0x9005, 1}, {0x9004, 0}, {0x9003, 0x80}},
     .irqSteps = {3}, .steps = 5, .settled = [] { return h3001CounterIs(0); }},
    {.name = "H3001DisabledStands", .mapper = 65, .writes = {{0x9006, 5}, {0x9004, 0}, {0x9003, 0x7F}},
     .irqSteps = {}, .steps = 10, .settled = [] { return h3001CounterIs(5); }},
    // TC0690: $C000 = ~latch, $C001 reloads at the next line, $C002 enables, $C003 disables.
    {.name = "Tc0690LatchWrittenInverted", .mapper = 48, .writes = {{0xC000, 0xFD}, {0xC001, 0}, {0xC002, 0}},
     .irqSteps = {3, 6}, .steps = 6, .settled = [] { return tc0690CounterIs(0); }},
    {.name = "Tc0690DisabledByC003", .mapper = 48,
     .writes = {{0xC000, 0xFD}, {0xC001, 0}, {0xC002, 0}, {0xC003, 0}}, .irqSteps = {}, .steps = 5,
     .settled = [] { return tc0690CounterIs(1); }},
    {.name = "Tc0690CountsOnlyRenderedLines", .mapper = 48, .writes = {{0xC000, 0xFD}, {0xC001, 0}, {0xC002, 0}},
     .irqSteps = {}, .steps = 6, .settled = [] { return tc0690CounterIs(0); }, .showBackground = false},
    {.name = "Tc0190HasNoCounter", .mapper = 33, .writes = {{0xC000, 0xFD}, {0xC001, 0}, {0xC002, 0}},
     .irqSteps = {}, .steps = 6, .settled = [] { return true; }},
};
BOARD_COUNTER_TABLE(Asic, AsicCounters);

// Which cartridge RAM bytes take a write: the SS88006's enable and write
// bits, the X1-005's 128 bytes (seen twice) behind $A3, the X1-017's three
// parts behind their keys. A refused write leaves the byte at 0.
struct RamCase {
    const char* name;
    uint8_t mapper;
    std::vector<BusWrite> writes;
    uint16_t address;
    bool takes;
};

void PrintTo(const RamCase& row, std::ostream* out) { *out << row.name; }

const RamCase RamCases[] = {
    {"Ss88006OnAtPowerOn", 18, {}, 0x6000, true},
    {"Ss88006ReadOnly", 18, {{0x9002, 1}}, 0x7FFF, false},
    {"Ss88006ChipOff", 18, {{0x9002, 2}}, 0x6000, false},
    {"Ss88006BackOn", 18, {{0x9002, 0}, {0x9002, 3}}, 0x6000, true},
    {"X1005OffAtPowerOn", 80, {}, 0x7F00, false},
    {"X1005On", 80, {{0x7EF8, 0xA3}}, 0x7F00, true},
    {"X1005OnBySecondRegister", 80, {{0x7EF9, 0xA3}}, 0x7FFF, true},
    {"X1005WrongKey", 80, {{0x7EF8, 0xA2}}, 0x7F00, false},
    {"X1005OffAgain", 80, {{0x7EF8, 0xA3}, {0x7EF9, 0}}, 0x7F00, false},
    {"X1005NoRamBelow7F00", 80, {{0x7EF8, 0xA3}}, 0x6000, false},
    {"X1005RegistersAreNoRam", 80, {{0x7EF8, 0xA3}}, 0x7EFB, false},
    {"Mapper207SameRam", 207, {{0x7EF8, 0xA3}}, 0x7F40, true},
    {"X1017OffAtPowerOn", 82, {}, 0x6000, false},
    {"X1017FirstPart", 82, {{0x7EF7, 0xCA}}, 0x67FF, true},
    {"X1017FirstKeyOpensOnlyTheFirst", 82, {{0x7EF7, 0xCA}}, 0x6800, false},
    {"X1017SecondPart", 82, {{0x7EF8, 0x69}}, 0x6800, true},
    {"X1017SecondKeyIsItsOwn", 82, {{0x7EF8, 0xCA}}, 0x6FFF, false},
    {"X1017ThirdPart", 82, {{0x7EF9, 0x84}}, 0x73FF, true},
    {"X1017NoRamPast73FF", 82, {{0x7EF7, 0xCA}, {0x7EF8, 0x69}, {0x7EF9, 0x84}}, 0x7400, false},
    {"X1017ClosedAgain", 82, {{0x7EF9, 0x84}, {0x7EF9, 0x85}}, 0x7000, false},
    {"OtherBoardsTakeEverything", 32, {}, 0x7EF0, true},
};

class AsicRamTest : public BoardTest, public ::testing::WithParamInterface<RamCase> {};

TEST_P(AsicRamTest, RamTakesWritesOnlyWhereEnabled) {
    const RamCase& c = GetParam();
    insertCartridge(c.mapper);
    write(c.writes);
    cpuWrite(c.address, 0x5A);
    EXPECT_EQ(cpuRead(c.address), c.takes ? 0x5A : 0x00);
}

INSTANTIATE_TEST_SUITE_P(Asic, AsicRamTest, ::testing::ValuesIn(RamCases),
                         [](const auto& info) { return std::string(info.param.name); });

using AsicBoardTest = BoardTest;

// The X1-005's RAM answers twice: each half shows what the other was given.
TEST_F(AsicBoardTest, X1005RamHalvesAreOne) {
    insertCartridge(80);
    write({{0x7EF8, 0xA3}, {0x7F05, 0x11}, {0x7FF0, 0x22}});
    EXPECT_EQ(cpuRead(0x7F85), 0x11);
    EXPECT_EQ(cpuRead(0x7F70), 0x22);
    write({{0x7EF8, 0}, {0x7F85, 0x33}});
    EXPECT_EQ(cpuRead(0x7F05), 0x11) << "refused in both halves";
    EXPECT_EQ(cpuRead(0x7F85), 0x11);
}

// The chips never see a reset: the windows come back from their registers.
TEST_F(AsicBoardTest, ResetKeepsTheRegistersWindows) {
    struct ResetCase {
        uint8_t mapper;
        std::vector<BusWrite> writes;
        PrgBanks prg;
        ChrPages chr;
    };
    const ResetCase cases[] = {
        {18, {{0x8000, 5}, {0x9000, 7}, {0xD003, 1}}, {5, 1, 7, 15}, {0, 1, 2, 3, 4, 5, 6, 0x17}},
        {32, {{0x8000, 5}, {0x9000, 2}, {0xB001, 9}}, {14, 1, 5, 15}, {0, 9, 2, 3, 4, 5, 6, 7}},
        {48, {{0x8001, 5}, {0x8003, 4}}, {0, 5, 14, 15}, {0, 1, 8, 9, 4, 5, 6, 7}},
        {65, {{0xA000, 5}, {0xB007, 9}}, {0, 5, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 9}},
        {80, {{0x7EFE, 5}, {0x7EF2, 9}}, {0, 1, 5, 15}, {0, 1, 2, 3, 9, 5, 6, 7}},
        {82, {{0x7EFA, 0x14}, {0x7EF6, 2}}, {5, 1, 14, 15}, {4, 5, 6, 7, 0, 1, 2, 3}},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE("mapper " + std::to_string(c.mapper));
        insertCartridge(c.mapper);
        write(c.writes);
        cartridgeReset();
        EXPECT_EQ(prgSelects(), c.prg);
        EXPECT_EQ(chrSelects(), c.chr);
        EXPECT_TRUE(copiesMatchWindows());
    }
}

// Major League (submapper 1) shows one page whatever $9000 says; its PRG
// swap still works.
TEST_F(AsicBoardTest, MajorLeagueHasOnePage) {
    insertCartridge(32);
    machine.cartridge.submapper = 1;
    cartridgeReset();
    EXPECT_EQ(mirroring(), SinglePage0);
    write({{0x8000, 3}, {0x9000, 3}});
    EXPECT_EQ(mirroring(), SinglePage0);
    EXPECT_EQ(prgSelects(), (PrgBanks{14, 1, 3, 15}));
}

}  // namespace
}  // namespace varkel::test
