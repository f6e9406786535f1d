#include "core/mappers/board_row.h"
#include "core/mappers/vrc1_vrc3_vrc7.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

// A power-on shows PRG 0, 1, N-2, N-1 and CHR pages 0-7.
const RegisterCase OtherVrcCases[] = {
    {.name = "Vrc1Prg", .mapper = 75, .writes = {{0x8000, 3}, {0xAFFF, 0x15}, {0xC000, 7}},
     .prg = PrgBanks{3, 5, 7, 15}},
    {.name = "Vrc1NoRegisterAtB000AndD000", .mapper = 75, .writes = {{0xB000, 3}, {0xD000, 3}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
    {.name = "Vrc1Chr4k", .mapper = 75, .writes = {{0xE000, 3}, {0xFFFF, 9}},
     .chr = ChrPages{12, 13, 14, 15, 36, 37, 38, 39}},
    {.name = "Vrc1ChrFifthBitsFrom9000", .mapper = 75, .writes = {{0x9000, 6}, {0xE000, 1}, {0xF000, 2}},
     .chr = ChrPages{68, 69, 70, 71, 72, 73, 74, 75}, .mirror = Vertical, .chrPages = 32},
    {.name = "Vrc1MirroringHorizontal", .mapper = 75, .writes = {{0x9000, 1}},
     .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}, .mirror = Horizontal},
    {.name = "Vrc3Prg16k", .mapper = 73, .writes = {{0xF000, 0x0B}}, .prg = PrgBanks{6, 7, 14, 15}},
    {.name = "Vrc3CounterRegistersLeaveTheBanks", .mapper = 73,
     .writes = {{0x8000, 1}, {0x9000, 2}, {0xA000, 3}, {0xB000, 4}, {0xC000, 0}, {0xD000, 0}, {0xE000, 5}},
     .prg = PrgBanks{0, 1, 14, 15}},
    {.name = "Vrc7Prg", .mapper = 85, .writes = {{0x8000, 0x43}, {0x8010, 5}, {0x9000, 7}},
     .prg = PrgBanks{3, 5, 7, 15}},
    {.name = "Vrc7bPrg", .mapper = 85, .writes = {{0x8008, 5}}, .prg = PrgBanks{0, 5, 14, 15}},
    {.name = "Vrc7Chr", .mapper = 85, .writes = {{0xA000, 10}, {0xA010, 11}, {0xB008, 12}, {0xD010, 17}},
     .chr = ChrPages{10, 11, 2, 12, 4, 5, 6, 17}},
    {.name = "Vrc7MirroringPage0", .mapper = 85, .writes = {{0xE000, 2}}, .mirror = SinglePage0},
    {.name = "Vrc7MirroringPage1", .mapper = 85, .writes = {{0xE000, 0xC3}}, .mirror = SinglePage1},
    {.name = "Vrc7MirroringHorizontal", .mapper = 85, .writes = {{0xE000, 1}}, .mirror = Horizontal},
    {.name = "Vrc7SoundRegistersIgnored", .mapper = 85, .writes = {{0x9010, 1}, {0x9030, 2}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
};
BOARD_REGISTER_TABLE(OtherVrc, OtherVrcCases);

bool vrc3CounterIs(int counter) { return boardState<boards::Vrc3State>().counter == counter; }
bool vrc7CounterIs(int counter) { return boardState<boards::Vrc7State>().irq.counter == counter; }

// A step is 113 CPU cycles. VRC3: latch $8000-$B000 (a nibble each, low
// first), control $C000, acknowledge $D000. VRC7: latch $E010 (or $E008),
// control $F000, acknowledge $F010 (or $F008).
const CounterCase OtherVrcCounters[] = {
    {.name = "Vrc3SixteenBits", .mapper = 73,
     .writes = {{0x8000, 0}, {0x9000, 0}, {0xA000, 0xF}, {0xB000, 0xF}, {0xC000, 2}}, .irqSteps = {3, 5},
     .steps = 5, .settled = [] { return vrc3CounterIs(0xFF00 + 3 * 113 - 256); }},
    {.name = "Vrc3EightBitsKeepTheHighByte", .mapper = 73,
     .writes = {{0xA000, 2}, {0xB000, 1}, {0xC000, 6}}, .irqSteps = {3, 5}, .steps = 5,
     .settled = [] { return vrc3CounterIs(0x1200 + 3 * 113 - 256); }},
    {.name = "Vrc3AcknowledgeStopsWithoutBitA", .mapper = 73,
     .writes = {{0xA000, 0xF}, {0xB000, 0xF}, {0xC000, 2}, {0xD000, 0}}, .irqSteps = {}, .steps = 10,
     .settled = [] { return vrc3CounterIs(0xFF00); }},
    {.name = "Vrc3AcknowledgeGoesOnWithBitA", .mapper = 73,
     .writes = {{0xA000, 0xF}, {0xB000, 0xF}, {0xC000, 3}, {0xD000, 0}}, .irqSteps = {3, 5}, .steps = 5,
     .settled = [] { return vrc3CounterIs(0xFF00 + 3 * 113 - 256); }},
    {.name = "Vrc7ScanlineMode", .mapper = 85, .writes = {{0xE010, 0xF0}, {0xF000, 2}}, .irqSteps = {16, 32},
     .steps = 40, .settled = [] { return vrc7CounterIs(0xF0); }},
    {.name = "Vrc7bCycleMode", .mapper = 85, .writes = {{0xE008, 0x00}, {0xF000, 6}}, .irqSteps = {3, 5, 7},
     .steps = 7, .settled = [] { return vrc7CounterIs(3 * 113 - 256); }},
    {.name = "Vrc7Acknowledge", .mapper = 85, .writes = {{0xE010, 0xF0}, {0xF000, 2}, {0xF010, 0}},
     .irqSteps = {}, .steps = 20, .settled = [] { return vrc7CounterIs(0xF0); }},
};
BOARD_COUNTER_TABLE(OtherVrc, OtherVrcCounters);

}  // namespace
}  // namespace varkel::test
