#include <cstring>

#include "core/cpu/cpu_bus.h"
#include "core/machine/run_control.h"
#include "core/mappers/board_row.h"
#include "core/mappers/mmc3.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

// 128 KB PRG (16 banks: N - 2 = 14) and 128 KB CHR unless a row says otherwise.
const RegisterCase Mmc3Cases[] = {
    {.name = "SwapMarksSecondLastWithoutCopying", .mapper = 4, .writes = {{0x8000, 0x46}},
     .prg = PrgBanks{14, 1, 14, 15}, .prgPending = true},
    {.name = "SwapThenBank6", .mapper = 4, .writes = {{0x8000, 0x46}, {0x8001, 5}}, .prg = PrgBanks{14, 1, 5, 15}},
    {.name = "Bank7", .mapper = 4, .writes = {{0x8000, 7}, {0x8001, 0x19}}, .prg = PrgBanks{0, 9, 14, 15}},
    {.name = "RegistersRepeatOnOddAndEven", .mapper = 4, .writes = {{0x9FFE, 6}, {0x9FFF, 3}},
     .prg = PrgBanks{3, 1, 14, 15}},
    {.name = "Chr2kBanksDropBit0", .mapper = 4, .writes = {{0x8000, 0}, {0x8001, 0x21}, {0x8000, 1}, {0x8001, 0x45}},
     .chr = ChrPages{32, 33, 68, 69, 4, 5, 6, 7}},
    {.name = "Chr1kBanks", .mapper = 4, .writes = {{0x8000, 2}, {0x8001, 0x30}, {0x8000, 5}, {0x8001, 0x7F}},
     .chr = ChrPages{0, 1, 2, 3, 48, 5, 6, 127}},
    {.name = "ChrInvertMoves2kBanksUp", .mapper = 4, .writes = {{0x8000, 0x80}, {0x8001, 9}},
     .chr = ChrPages{0, 1, 2, 3, 8, 9, 6, 7}},
    {.name = "ChrInvertMoves1kBanksDown", .mapper = 4, .writes = {{0x8000, 0x82}, {0x8001, 0x20}},
     .chr = ChrPages{32, 1, 2, 3, 4, 5, 6, 7}},
    // 8 KB of CHR RAM: the selects name its 1 KB pages modulo eight.
    {.name = "ChrRamPagesModuloItsSize", .mapper = 4,
     .writes = {{0x8000, 0}, {0x8001, 0x0B}, {0x8000, 2}, {0x8001, 0x0D}},
     .chr = ChrPages{2, 3, 2, 3, 5, 5, 6, 7}, .chrPages = 0},
    {.name = "MirroringBit0Set", .mapper = 4, .writes = {{0xA000, 1}}, .mirror = Horizontal},
    {.name = "MirroringBit0Clear", .mapper = 4, .writes = {{0xA000, 1}, {0xBFFE, 0}}, .mirror = Vertical},
    {.name = "Rambo1Bank6", .mapper = 64, .writes = {{0x8000, 6}, {0x8001, 5}}, .prg = PrgBanks{5, NoBank, 15, 15}},
    {.name = "Rambo1Bank15Swapped", .mapper = 64, .writes = {{0x8000, 0x4F}, {0x8001, 3}},
     .prg = PrgBanks{3, NoBank, 15, 15}},
    {.name = "Rambo1Bank7Swapped", .mapper = 64, .writes = {{0x8000, 0x47}, {0x8001, 4}},
     .prg = PrgBanks{15, NoBank, 4, 15}},
    {.name = "Rambo1Bank15", .mapper = 64, .writes = {{0x8000, 0x0F}, {0x8001, 0x13}},
     .prg = PrgBanks{15, NoBank, 3, 15}},
    {.name = "Rambo1Bank8OverwritesHalfOfBank0", .mapper = 64,
     .writes = {{0x8000, 0}, {0x8001, 0x20}, {0x8000, 8}, {0x8001, 5}, {0x8000, 9}, {0x8001, 7}},
     .chr = ChrPages{32, 5, 2, 7, 4, 5, 6, 7}},
    {.name = "Rambo1ExactAddressesOnly", .mapper = 64,
     .writes = {{0x8000, 6}, {0x9001, 5}, {0x8002, 6}, {0xC000, 1}, {0xE001, 1}, {0xA001, 1}},
     .prg = PrgBanks{15, NoBank, 15, 15}},
    {.name = "Rambo1Mirroring", .mapper = 64, .writes = {{0xA000, 1}}, .mirror = Horizontal},
};
BOARD_REGISTER_TABLE(Mmc3, Mmc3Cases);

bool mmc3CounterAt(int value) { return boardState<boards::Mmc3State>().irq.counter == value; }

const CounterCase Mmc3Counters[] = {
    {.name = "LatchTenFiresOncePerFrame", .mapper = 4, .writes = {{0xC001, 10}, {0xE000, 0}, {0xE001, 0}},
     .irqSteps = {10}, .steps = 261, .settled = [] { return mmc3CounterAt(255); }},
    {.name = "MirroredAddresses", .mapper = 4, .writes = {{0xDFFF, 3}, {0xFFFE, 0}, {0xFFFF, 0}},
     .irqSteps = {3}, .steps = 20, .settled = [] { return mmc3CounterAt(255); }},
    {.name = "VblankLinesAreNotCounted", .mapper = 4, .writes = {{0xC000, 250}, {0xE001, 0}},
     .irqSteps = {271}, .steps = 280, .settled = [] { return mmc3CounterAt(255); }},
    {.name = "ZeroFiresWithBackgroundOff", .mapper = 4, .writes = {{0xC000, 0}, {0xE001, 0}}, .irqSteps = {1},
     .steps = 300, .settled = [] { return mmc3CounterAt(255); }, .showBackground = false},
    {.name = "BackgroundOffHoldsTheCounter", .mapper = 4, .writes = {{0xC000, 5}, {0xE001, 0}}, .irqSteps = {},
     .steps = 300, .settled = [] { return mmc3CounterAt(5); }, .showBackground = false},
    {.name = "DisabledCounterStillWraps", .mapper = 4, .writes = {{0xC001, 10}, {0xE000, 0}}, .irqSteps = {},
     .steps = 20, .settled = [] { return mmc3CounterAt(245); }},
};
BOARD_COUNTER_TABLE(Mmc3, Mmc3Counters);

using Mmc3Test = BoardTest;

// $A001 bit 7 decides whether the RAM goes to the save file; the RAM itself
// answers either way.
TEST_F(Mmc3Test, A001DecidesOnlyAboutTheSaveFile) {
    insertCartridge(4);
    ASSERT_FALSE(machine.cartridge.sramEnabled);
    cpuWrite(0x6000, 0x11);
    EXPECT_EQ(cpuRead(0x6000), 0x11);
    cpuWrite(0xA001, 0x80);
    EXPECT_TRUE(machine.cartridge.sramEnabled);
    cpuWrite(0x7FFF, 0x22);
    cpuWrite(0xA001, 0x00);
    EXPECT_FALSE(machine.cartridge.sramEnabled);
    EXPECT_EQ(cpuRead(0x7FFF), 0x22);
    cpuWrite(0x7FFF, 0x33);
    EXPECT_EQ(cpuRead(0x7FFF), 0x33);
}

// A program that arms the counter for line 10 and waits, with interrupts
// allowed (CLI) or not (SEI); its handler counts in $00.
class Mmc3ProgramTest : public BoardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Mmc3ProgramTest, CounterInterruptReachesTheHandlerOncePerFrame) {
    const bool allowed = GetParam();
    const uint8_t program[] = {
        allowed ? uint8_t{0x58} : uint8_t{0x78},  // CLI or SEI
        0xA9, 10, 0x8D, 0x01, 0xC0,               // LDA #10, STA $C001
        0x8D, 0x00, 0xE0, 0x8D, 0x01, 0xE0,       // STA $E000, STA $E001
        0x4C, 0x0C, 0xE0,                         // JMP * (at $E00C)
        0xE6, 0x00, 0x40,                         // $E00F: INC $00, RTI
    };
    insertCartridge(4);
    uint8_t* lastBank = machine.PrgImage + 15 * PrgBankSize;
    std::memcpy(lastBank, program, sizeof program);
    const uint8_t vectors[] = {0x00, 0xE0, 0x0F, 0xE0};  // reset $E000, IRQ $E00F
    std::memcpy(lastBank + 0x1FFC, vectors, sizeof vectors);
    powerOn();
    machine.ppu.showBackground = 1;

    host.onPump = [] { machine.run.running = 0; };  // stop at the first VBlank line
    toggleRun();
    EXPECT_EQ(machine.frame.framesCompleted, 1u);
    EXPECT_EQ(machine.bus.WorkRam[0], allowed ? 1 : 0);
    EXPECT_EQ(machine.cpu.PC, 0xE00C);
}

INSTANTIATE_TEST_SUITE_P(Mmc3, Mmc3ProgramTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Cli" : "Sei"; });

}  // namespace
}  // namespace varkel::test
