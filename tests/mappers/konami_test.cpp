#include "core/mappers/board_row.h"
#include "core/mappers/konami.h"
#include "tests/mappers/board_fixture.h"

namespace varkel::test {
namespace {

// The Konami resets select CHR pages 0-7 without copying them (VRC2) or leave
// the CHR selects alone (VRC6: 99 after a power-on).
constexpr int Unloaded = NoBank;

const RegisterCase KonamiCases[] = {
    {.name = "Vrc2ChrNibbles", .mapper = 23, .writes = {{0xB000, 0x05}, {0xB001, 0x01}},
     .chr = ChrPages{0x15, 1, 2, 3, 4, 5, 6, 7}},
    {.name = "Vrc2LowNibbleRewritten", .mapper = 23, .writes = {{0xB001, 0x01}, {0xB000, 0x05}, {0xB000, 0x02}},
     .chr = ChrPages{0x12, 1, 2, 3, 4, 5, 6, 7}},
    {.name = "Vrc2HighNibbleTakesTheLowFourBits", .mapper = 23, .writes = {{0xB001, 0x12}},
     .chr = ChrPages{0x20, 1, 2, 3, 4, 5, 6, 7}},
    {.name = "Vrc2RegisterDecode", .mapper = 23,
     .writes = {{0xB002, 11}, {0xC000, 12}, {0xC003, 1}, {0xD000, 14}, {0xD002, 15}, {0xE000, 16}, {0xE002, 17}},
     .chr = ChrPages{0, 11, 12, 16, 14, 15, 16, 17}},
    {.name = "Vrc2F000ActsAsB000AndB004AsB000", .mapper = 23, .writes = {{0xF000, 3}, {0xB004, 7}, {0xF002, 9}},
     .chr = ChrPages{7, 9, 2, 3, 4, 5, 6, 7}},
    {.name = "Vrc2Prg", .mapper = 23, .writes = {{0x8000, 200}, {0xAFFF, 7}}, .prg = PrgBanks{200, 7, 14, 15}},
    {.name = "Vrc2MirroringVertical", .mapper = 23, .writes = {{0x9000, 0}}, .mirror = Vertical},
    {.name = "Vrc2MirroringHorizontal", .mapper = 23, .writes = {{0x9000, 1}}, .mirror = Horizontal},
    {.name = "Vrc2MirroringPage1", .mapper = 23, .writes = {{0x9000, 2}}, .mirror = SinglePage1},
    {.name = "Vrc2MirroringPage0", .mapper = 23, .writes = {{0x9FFF, 3}}, .mirror = SinglePage0},
    {.name = "Vrc2MirroringOtherValues", .mapper = 23, .writes = {{0x9000, 4}}, .mirror = LoadMirroring},
    {.name = "Vrc2BatteryRangeIsNoRegister", .mapper = 23, .writes = {{0x6000, 5}, {0x7000, 1}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = ChrPages{0, 1, 2, 3, 4, 5, 6, 7}},
    {.name = "Vrc6Prg16k", .mapper = 24, .writes = {{0x8000, 3}}, .prg = PrgBanks{6, 7, 14, 15}},
    {.name = "Vrc6Prg8kMasked", .mapper = 24, .writes = {{0xC000, 0x25}}, .prg = PrgBanks{0, 1, 5, 15}},
    {.name = "Vrc6ChrUnmasked", .mapper = 24, .writes = {{0xD000, 200}, {0xE003, 7}},
     .chr = ChrPages{200, Unloaded, Unloaded, Unloaded, Unloaded, Unloaded, Unloaded, 7}},
    {.name = "Vrc6MirroringPage1", .mapper = 24, .writes = {{0xB003, 0x0C}}, .mirror = SinglePage1},
    {.name = "Vrc6MirroringPage0", .mapper = 24, .writes = {{0xB003, 0x08}}, .mirror = SinglePage0},
    {.name = "Vrc6MirroringHorizontal", .mapper = 24, .writes = {{0xB003, 0xF4}}, .mirror = Horizontal},
    {.name = "Vrc6MirroringVertical", .mapper = 24, .writes = {{0xB003, 0x0C}, {0xB003, 0x03}}, .mirror = Vertical},
    {.name = "Vrc6SoundRegistersIgnored", .mapper = 24,
     .writes = {{0xB000, 0x0C}, {0xB001, 0x0C}, {0xB002, 0x0C}, {0x9000, 1}, {0xC001, 3}, {0xD004, 3}},
     .prg = PrgBanks{0, 1, 14, 15}, .chr = ChrPages{Unloaded, Unloaded, Unloaded, Unloaded, Unloaded, Unloaded,
                                                    Unloaded, Unloaded}},
};
BOARD_REGISTER_TABLE(Konami, KonamiCases);

// VRC6b is VRC6a with A0 and A1 crossed; the other lines still decode exactly.
const RegisterCase Vrc6bCases[] = {
    {.name = "ChrSlotsCrossed", .mapper = 26, .writes = {{0xD001, 9}, {0xD002, 7}, {0xE003, 5}},
     .chr = ChrPages{Unloaded, 7, 9, Unloaded, Unloaded, Unloaded, Unloaded, 5}},
    {.name = "MirroringAtB003", .mapper = 26, .writes = {{0xB003, 0x0C}}, .mirror = SinglePage1},
    {.name = "SoundAndUnusedAddressesIgnored", .mapper = 26, .writes = {{0xB001, 0x0C}, {0xB002, 0x0C}, {0xD004, 3}},
     .prg = PrgBanks{0, 1, 14, 15}},
    {.name = "Prg", .mapper = 26, .writes = {{0x8000, 3}, {0xC000, 9}}, .prg = PrgBanks{6, 7, 9, 15}},
};
BOARD_REGISTER_TABLE(Vrc6b, Vrc6bCases);

bool vrc6CounterIs(int counter) { return boardState<boards::Vrc6State>().irq.counter == counter; }

// Latch $F000, control $F001, acknowledge $F002 (mapper 26: $F000, $F002,
// $F001). A scanline step is 113 CPU cycles.
const CounterCase Vrc6Counters[] = {
    {.name = "ScanlineModeFiresEachLatchPeriod", .mapper = 24, .writes = {{0xF000, 0xF0}, {0xF001, 2}},
     .irqSteps = {16, 32}, .steps = 40, .settled = [] { return vrc6CounterIs(0xF0); }},
    {.name = "CycleModeCountsCpuCycles", .mapper = 24, .writes = {{0xF000, 0}, {0xF001, 6}}, .irqSteps = {3, 5, 7},
     .steps = 7, .settled = [] { return vrc6CounterIs(3 * 113 - 256); }},
    {.name = "AcknowledgeStopsWithoutBitA", .mapper = 24, .writes = {{0xF000, 0xF0}, {0xF001, 2}, {0xF002, 0}},
     .irqSteps = {}, .steps = 20, .settled = [] { return vrc6CounterIs(0xF0); }},
    {.name = "DisabledCounterStands", .mapper = 24, .writes = {{0xF000, 0xF0}, {0xF001, 4}}, .irqSteps = {},
     .steps = 300, .settled = [] { return vrc6CounterIs(0); }},
    {.name = "Vrc6bCrossedLines", .mapper = 26, .writes = {{0xF000, 0xF0}, {0xF002, 3}, {0xF001, 0}},
     .irqSteps = {16}, .steps = 20, .settled = [] { return vrc6CounterIs(0xF0); }},
};
BOARD_COUNTER_TABLE(Vrc6, Vrc6Counters);

}  // namespace
}  // namespace varkel::test
