#include "core/cpu/cpu_bus.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_row.h"
#include "core/mappers/sunsoft.h"
#include "core/state/machine_sections.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

// FME-7: $8000 picks the command, $A000 writes its parameter.
std::vector<BusWrite> fme7(uint8_t command, uint8_t value) { return {{0x8000, command}, {0xA000, value}}; }

const ChrPages PowerOnChr{0, 1, 2, 3, 4, 5, 6, 7};

// A power-on shows PRG 0, 1, N-2, N-1 and CHR pages 0-7.
const RegisterCase SunsoftCases[] = {
    {.name = "Fme7Chr1k", .mapper = 69,
     .writes = fme7(0, 10) + fme7(1, 11) + fme7(2, 12) + fme7(3, 13) + fme7(4, 20) + fme7(5, 21) + fme7(6, 22) +
               fme7(7, 0x87),
     .chr = ChrPages{10, 11, 12, 13, 20, 21, 22, 7}},
    {.name = "Fme7Prg8kUnderAFixedLastBank", .mapper = 69, .writes = fme7(9, 3) + fme7(10, 0x45) + fme7(11, 7),
     .prg = PrgBanks{3, 5, 7, 15}},
    {.name = "Fme7PortsFillTheirWholeRanges", .mapper = 69, .writes = {{0x9FFF, 9}, {0xBFFF, 4}},
     .prg = PrgBanks{4, 1, 14, 15}},
    {.name = "Fme7CommandHasFourBits", .mapper = 69, .writes = fme7(0xF9, 6), .prg = PrgBanks{6, 1, 14, 15}},
    {.name = "Fme7MirroringVertical", .mapper = 69, .writes = fme7(12, 0), .mirror = Vertical},
    {.name = "Fme7MirroringHorizontal", .mapper = 69, .writes = fme7(12, 1), .mirror = Horizontal},
    {.name = "Fme7MirroringPage0", .mapper = 69, .writes = fme7(12, 2), .mirror = SinglePage0},
    {.name = "Fme7MirroringPage1", .mapper = 69, .writes = fme7(12, 0xFF), .mirror = SinglePage1},
    {.name = "Fme7SoundPortsLeaveTheBanks", .mapper = 69,
     .writes = {{0x8000, 9}, {0xC000, 0x07}, {0xE000, 0x38}, {0xDFFF, 0}, {0xFFFF, 0x55}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = PowerOnChr},
    {.name = "Sunsoft3Prg16k", .mapper = 67, .writes = {{0xF800, 3}}, .prg = PrgBanks{6, 7, 14, 15}},
    {.name = "Sunsoft3Chr2k", .mapper = 67, .writes = {{0x8800, 1}, {0x9800, 2}, {0xA800, 3}, {0xB800, 4}},
     .chr = ChrPages{2, 3, 4, 5, 6, 7, 8, 9}},
    {.name = "Sunsoft3RegistersFillTheUpperHalf", .mapper = 67, .writes = {{0x8FFF, 5}, {0xFFFF, 2}},
     .prg = PrgBanks{4, 5, 14, 15}, .chr = ChrPages{10, 11, 2, 3, 4, 5, 6, 7}},
    {.name = "Sunsoft3LowerHalvesIgnored", .mapper = 67,
     .writes = {{0x8000, 5}, {0x9000, 5}, {0xE7FF, 1}, {0xF000, 3}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = PowerOnChr},
    {.name = "Sunsoft3MirroringVertical", .mapper = 67, .writes = {{0xE800, 0}}, .mirror = Vertical},
    {.name = "Sunsoft3MirroringHorizontal", .mapper = 67, .writes = {{0xE800, 1}}, .mirror = Horizontal},
    {.name = "Sunsoft3MirroringPage0", .mapper = 67, .writes = {{0xE800, 2}}, .mirror = SinglePage0},
    {.name = "Sunsoft3MirroringPage1", .mapper = 67, .writes = {{0xE800, 7}}, .mirror = SinglePage1},
};
BOARD_REGISTER_TABLE(Sunsoft, SunsoftCases);

bool fme7CounterIs(int counter) { return boardState<boards::Fme7State>().irqCounter == counter; }
bool sunsoft3Stopped() {
    const auto& s = boardState<boards::Sunsoft3State>();
    return s.irqCounter == 0xFFFF && !s.irqEnabled;
}

// A step is 113 CPU cycles; both counters count down from 300 and fire as
// they pass $0000, in the third step.
const std::vector<BusWrite> Fme7From300 = fme7(14, 0x2C) + fme7(15, 0x01);
const CounterCase SunsoftCounters[] = {
    {.name = "Fme7CountsOnAfterFiring", .mapper = 69, .writes = Fme7From300 + fme7(13, 0x81), .irqSteps = {3},
     .steps = 6, .settled = [] { return fme7CounterIs(0x10000 + 300 - 3 * 113); }},
    {.name = "Fme7CountsWithoutFiring", .mapper = 69, .writes = Fme7From300 + fme7(13, 0x80), .irqSteps = {},
     .steps = 5, .settled = [] { return fme7CounterIs(0x10000 + 300 - 5 * 113); }},
    {.name = "Fme7StoppedCounterNeverFires", .mapper = 69, .writes = Fme7From300 + fme7(13, 0x01), .irqSteps = {},
     .steps = 5, .settled = [] { return fme7CounterIs(300); }},
    {.name = "Sunsoft3HighByteFirstStopsAfterFiring", .mapper = 67,
     .writes = {{0xC800, 0x01}, {0xC800, 0x2C}, {0xD800, 0x10}}, .irqSteps = {3}, .steps = 10,
     .settled = sunsoft3Stopped},
    {.name = "Sunsoft3EnableWriteRestartsTheByteOrder", .mapper = 67,
     .writes = {{0xC800, 0x07}, {0xD800, 0x00}, {0xC800, 0x01}, {0xC800, 0x2C}, {0xD800, 0x10}}, .irqSteps = {3},
     .steps = 10, .settled = sunsoft3Stopped},
    {.name = "Sunsoft3DisabledNeverFires", .mapper = 67, .writes = {{0xC800, 0x00}, {0xC800, 0x10}, {0xD800, 0xEF}},
     .irqSteps = {}, .steps = 5, .settled = [] { return boardState<boards::Sunsoft3State>().irqCounter == 0x10; }},
};
BOARD_COUNTER_TABLE(Sunsoft, SunsoftCounters);

// --- FME-7's $6000 window: ROM, the work RAM, or nothing ---

class Fme7WindowTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        insertCartridge(69);
        machine.bus.BatteryRam[0x0123] = 0xA5;
    }
};

TEST_F(Fme7WindowTest, PowerOnShowsTheWorkRam) {
    EXPECT_EQ(cpuRead(0x6123), 0xA5);
    cpuWrite(0x6123, 0x5A);
    EXPECT_EQ(cpuRead(0x6123), 0x5A);
}

TEST_F(Fme7WindowTest, RomBankReadsThroughAndWritesLeaveTheRamAlone) {
    write(fme7(8, 0x03));
    EXPECT_EQ(cpuRead(0x6000), 3);
    EXPECT_EQ(cpuRead(0x7FFF), 3);
    cpuWrite(0x6123, 0x77);
    write(fme7(8, 0x3F));  // past the cartridge's 16 banks: wraps inside it
    EXPECT_EQ(cpuRead(0x6000), 15);
    write(fme7(8, 0xC0));
    EXPECT_EQ(cpuRead(0x6123), 0xA5) << "the RAM kept its byte while ROM was shown";
}

TEST_F(Fme7WindowTest, DisabledRamReadsNothingAndTakesNoWrites) {
    write(fme7(8, 0x40));
    EXPECT_EQ(cpuRead(0x6123), 0);
    cpuWrite(0x6123, 0x77);
    write(fme7(8, 0xC0));
    EXPECT_EQ(cpuRead(0x6123), 0xA5);
}

TEST_F(Fme7WindowTest, StateLoadPutsTheWindowBack) {
    write(fme7(8, 0x05));
    std::vector<uint8_t> snapshot(SnapshotSize);
    takeSnapshot(snapshot.data());
    write(fme7(8, 0xC0));
    restoreSnapshot(snapshot.data());
    EXPECT_EQ(cpuRead(0x6000), 5);
}

TEST_F(Fme7WindowTest, AnotherCartridgeSeesItsRamAgain) {
    write(fme7(8, 0x05));
    insertCartridge(0);
    EXPECT_EQ(cpuRead(0x6123), machine.bus.BatteryRam[0x0123]);
    EXPECT_TRUE(cartridgeRamShown());
}

}  // namespace
}  // namespace varkel::test
