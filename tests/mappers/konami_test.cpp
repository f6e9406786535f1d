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

bool vrc6Is(int counter, bool enabled) {
    const boards::Vrc6State& s = boardState<boards::Vrc6State>();
    return s.irqCounter == counter && s.irqEnabled == enabled;
}

const CounterCase Vrc6Counters[] = {
    {.name = "FiresOnceAt255", .mapper = 24, .writes = {{0xF000, 0xF0}, {0xF001, 1}}, .irqSteps = {15},
     .steps = 600, .settled = [] { return vrc6Is(0, false); }},
    {.name = "F002RestartsFromZero", .mapper = 24, .writes = {{0xF000, 0xF0}, {0xF001, 1}, {0xF002, 0}},
     .irqSteps = {255}, .steps = 300, .settled = [] { return vrc6Is(0, false); }},
    {.name = "DisabledCounterCountsAndWraps", .mapper = 24, .writes = {{0xF000, 0xFE}, {0xF001, 0}},
     .irqSteps = {}, .steps = 2, .settled = [] { return vrc6Is(0, false); }},
};
BOARD_COUNTER_TABLE(Vrc6, Vrc6Counters);

}  // namespace
}  // namespace varkel::test
